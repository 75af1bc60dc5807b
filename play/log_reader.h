#pragma once

// Reading the player's log back: where each entry of the file starts, the entries of
// a stretch of it turned back into story entries, and the entries that hold a word.
// Nothing here holds the file whole; a log of many thousand entries is read a page at
// a time. Any thread: these touch only the file and what they are given.

#include "session/model.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// The most of one entry read back; an entry of the file longer than this (a broken
// or foreign file) is cut, as the model cuts a story text.
inline constexpr std::size_t kLogEntryBytes = 64 * 1024;

// An entry read back, with the arrival time its heading gives ("2026-12-14 08:05";
// empty when the heading gives none).
struct LogEntry {
  StoryEntry entry;
  std::string arrived;
};

// Where the entries of a log start, found by reading it once from the start and then
// only what was appended since.
struct LogIndex {
  std::filesystem::path path;
  std::vector<uint64_t> starts;  // the offset of each entry's heading, in order
  uint64_t scanned = 0;          // bytes read so far
  bool mid_line = false;         // they end inside a line, so what follows starts no heading
  bool ours = false;             // the file opens as one of this client's logs
  std::string problem;           // why the file cannot be read back; empty when it can
};

// Brings the index up to `upto` bytes of the file (or its end when smaller). A file
// that is gone, cannot be read, is not one of this client's logs or became shorter
// than what was read leaves the index empty with `problem` said; false then.
bool index_log(LogIndex& index, uint64_t upto);

// One entry of the file, from its heading up to the next, as the story had it: its
// kind told by the shape the log gave it, its words back in the story's markup, shown
// as read long ago. What is not shaped like an entry reads as narration.
LogEntry parse_log_entry(std::string_view block);

// Entries [from, to) of the indexed file; fewer when the file no longer holds them.
std::vector<LogEntry> read_log_entries(const LogIndex& index, std::size_t from, std::size_t to);

// The indices of the entries before `before` whose words hold `query` (case
// folded as the story's find folds it), oldest first.
std::vector<std::size_t> find_in_log(const LogIndex& index, std::string_view query, std::size_t before);

}  // namespace vaun::client
