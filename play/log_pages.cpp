// The worker that reads the player's log back.
#include "play/log_pages.h"

#include "common/log.h"
#include "play/transcript.h"

#include <algorithm>

namespace vaun::client {

LogPages::~LogPages() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LogPages::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void LogPages::ask(LogAsk ask) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(asks_, [&](const LogAsk& waiting) { return waiting.kind == ask.kind; });
    asks_.push_back(std::move(ask));
    // Started with the first ask: a client that never reads back never has the thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  cv_.notify_all();
}

std::optional<LogAnswer> LogPages::take() {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return std::nullopt;
  LogAnswer out = std::move(answers_.front());
  answers_.pop_front();
  return out;
}

bool LogPages::busy(LogAsk::Kind kind) const {
  std::lock_guard lock(mutex_);
  return working_ == kind || std::any_of(asks_.begin(), asks_.end(), [&](const LogAsk& a) { return a.kind == kind; }) ||
         std::any_of(answers_.begin(), answers_.end(), [&](const LogAnswer& a) { return a.ask.kind == kind; });
}

void LogPages::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    cv_.wait(lock, [&] { return stop_ || !asks_.empty(); });
    if (stop_) return;
    LogAsk next = std::move(asks_.front());
    asks_.pop_front();
    working_ = next.kind;
    lock.unlock();
    LogAnswer done = answer(next);
    lock.lock();
    working_.reset();
    answers_.push_back(std::move(done));
    if (wake_) wake_();
  }
}

LogAnswer LogPages::answer(const LogAsk& ask) {
  LogAnswer out;
  out.ask = ask;
  if (index_.path != ask.path) {
    index_ = LogIndex{};
    index_.path = ask.path;
  }
  // Entries written after the ask are not counted: the kept story's start is where
  // it was when asked.
  if (!index_log(index_, ask.upto)) {
    log_line("story log: %s cannot be read back (%s)", path_text(ask.path).c_str(), index_.problem.c_str());
    out.problem = index_.problem;
    return out;
  }
  // The index may run past the ask when an earlier ask read further.
  const auto count = static_cast<std::size_t>(
      std::lower_bound(index_.starts.begin(), index_.starts.end(), ask.upto) - index_.starts.begin());
  out.story_start = count - std::min(count, ask.in_story);
  const std::size_t to = std::min(ask.to == kStoryStart ? out.story_start : ask.to, out.story_start);
  if (ask.kind == LogAsk::Kind::find) {
    out.hits = find_in_log(index_, ask.query, to);
    return out;
  }
  const std::size_t from = ask.from == kStoryStart ? to - std::min(to, kLogPage) : std::min(ask.from, to);
  out.from = from;
  out.entries = read_log_entries(index_, from, to);
  return out;
}

}  // namespace vaun::client
