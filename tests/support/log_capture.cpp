/*
 * Routes the client log into one process-wide list guarded by a mutex. LogCapture empties that
 * list and installs a collector that appends to it. LogSilence installs a sink that drops every
 * line. Each destructor passes nullptr to set_log_sink.
 */
#include "tests/support/log_capture.h"

#include "common/log.h"

#include <mutex>

namespace vaun::test {

namespace {

// The log sink is a plain function, so what it collects lives here.
std::mutex g_lock;
std::vector<std::string> g_lines;

void collect(const char* line) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.emplace_back(line);
}

}  // namespace

// Clearing before installing the sink means lines kept from an earlier capture never show up in
// this one.
LogCapture::LogCapture() {
  clear();
  vaun::client::set_log_sink(collect);
}

LogCapture::~LogCapture() { vaun::client::set_log_sink(nullptr); }

// Returns a copy taken under the lock, so a caller can look through it while other threads keep
// logging.
std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_lines;
}

// Searches that copy, so the lock is not held during the search.
bool LogCapture::saw(std::string_view part) const {
  for (const std::string& line : lines()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_lines.clear();
}

LogSilence::LogSilence() {
  vaun::client::set_log_sink([](const char*) {});
}

LogSilence::~LogSilence() { vaun::client::set_log_sink(nullptr); }

}  // namespace vaun::test
