#pragma once

// The player's own log of the story: every entry the client receives, appended once
// and in order to a Markdown file per character and server in the documents folder,
// with the time it arrived, continued from one session to the next.
//
// The server gives its entries no ids, so each entry written is closed by a
// fingerprint of what it says; a story replayed by a login is laid against the
// newest fingerprints of the file, and only what follows the part the file already
// holds is written.

#include "session/model.h"
#include "play/transcript.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Fingerprints read back from a log when it is opened; enough to find a replayed
// story's place, few enough to lay against one quickly.
inline constexpr std::size_t kLogTailKept = 64;

// What an entry says (kind, text, label, outcome), not when it came or whether it
// waits: the same words replayed give the same fingerprint on every machine.
uint64_t entry_fingerprint(const StoryEntry& entry);

// How many of `story`'s entries, from its start, the log already holds, given the
// fingerprints of the log's newest entries (`kept`, oldest first): the story up to
// the last entry of the longest run it shares in order with them, ending as early
// as such a run can. The log may hold entries a replay lacks (the client's own
// notices); when nothing is shared, none.
std::size_t entries_already_kept(std::span<const uint64_t> kept, std::span<const uint64_t> story);

// "<host>[ <port>]" of a WebSocket address, each label of the host kept to the
// characters a file name may hold; the address itself made safe when it is not one.
std::string log_server_name(std::string_view url);

// "The Vaun - <character> - <server>.md", with nothing from outside that could leave
// the folder or hide what the file is.
std::string story_log_file_name(std::string_view character, std::string_view server_url);

// One log being written; the functions below do the work.
struct StoryLog {
  std::filesystem::path folder;  // where logs go; empty: none is written
  bool enabled = true;
  // The file in use and whose story it holds; empty while none is open.
  std::filesystem::path path;
  // Open while `path` is in use: a flood of entries costs a write each, not an open.
  std::ofstream out;
  std::string character;
  std::string server;
  // The file's length as written so far: what is in it for reading back.
  uint64_t size = 0;
  std::vector<uint64_t> tail;  // fingerprints of the newest entries in the file, oldest first
  // The next entry to write, counted over the model's life (model.story_dropped +
  // its place in the story), and the replays taken into account.
  std::size_t next = 0;
  std::size_t replays_seen = 0;
  bool lay_against_file = true;  // the story is to be laid against the file's tail first
  bool failed = false;           // writing failed: said once in the log, not tried again
};

// Opens the log of `character` on `server_url` in log.folder: the file of that name
// when it is one of this client's logs (its newest fingerprints read back), else a
// new one beside it; a file of any other kind is never written to. False, with a
// log line, when no file could be had.
bool open_story_log(StoryLog& log, const std::string& character, const std::string& server_url);

// Appends one entry with its time of arrival and flushes it to the system, so that
// a crash a moment later loses nothing. False, with a log line, when it failed.
bool append_log_entry(StoryLog& log, const StoryEntry& entry, const Stamp& arrived);

// Brings the log up to the model: opens the character's file once the character is
// known, and writes every entry not yet written, in order, up to the first of the
// player's words still waiting to be sent. After a replayed story only what the file
// lacks is written. Call after every message applied, so no entry is let go from
// the story before it is written.
void sync_story_log(StoryLog& log, const Model& model, const std::string& server_url, const Stamp& now);

}  // namespace vaun::client
