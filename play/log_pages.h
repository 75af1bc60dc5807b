#pragma once

// Reading the player's log back off the main loop: a worker thread indexes the file,
// reads the page asked for and searches it, and hands the answers back to be taken
// by the next frame. A frame never waits on the file.

#include "play/log_reader.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vaun::client {

// Entries read back at a time.
inline constexpr std::size_t kLogPage = 100;

// Stands for the log's entry that the story kept in memory starts with.
inline constexpr std::size_t kStoryStart = static_cast<std::size_t>(-1);

struct LogAsk {
  enum class Kind { page, find };
  Kind kind = Kind::page;
  std::filesystem::path path;
  uint64_t upto = 0;      // the file's length when asked: entries written later are not counted
  std::size_t in_story = 0;  // how many of those are the kept story's
  std::size_t dropped = 0;   // the model's count of entries let go, when asked
  std::size_t replays = 0;   // the model's count of stories replaced whole, when asked
  // Entries [from, to) for a page: `to` kStoryStart for the story's start, `from`
  // kStoryStart for a page before `to`. A find looks at the entries before `to`.
  std::size_t from = 0;
  std::size_t to = 0;
  std::string query;
};

struct LogAnswer {
  LogAsk ask;
  std::size_t story_start = 0;  // the log's entry the kept story started with, when asked
  std::size_t from = 0;         // the first entry of `entries`
  std::vector<LogEntry> entries;
  std::vector<std::size_t> hits;  // a find's entries, oldest first
  std::string problem;            // why the log could not be read back; empty when it could
};

class LogPages {
 public:
  LogPages() = default;
  ~LogPages();
  LogPages(const LogPages&) = delete;
  LogPages& operator=(const LogPages&) = delete;

  // Called on the worker when an answer is ready, so a sleeping loop draws it.
  void set_wake(std::function<void()> wake);
  // A newer ask of the same kind replaces one not yet started.
  void ask(LogAsk ask);
  std::optional<LogAnswer> take();
  // An ask of this kind is waiting or being answered.
  bool busy(LogAsk::Kind kind) const;

 private:
  void run();
  LogAnswer answer(const LogAsk& ask);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<LogAsk> asks_;
  std::deque<LogAnswer> answers_;
  std::optional<LogAsk::Kind> working_;
  std::function<void()> wake_;
  bool stop_ = false;
  LogIndex index_;  // the worker's only
  std::thread thread_;
};

}  // namespace vaun::client
