#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vaun::test {

// Collects every line the code under test logs (common/log.h) while it lives, for
// tests that assert what was reported; restores standard error when it goes. One at
// a time; lines may come from any thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // Some line contains `part`.
  bool saw(std::string_view part) const;
  void clear();
};

// Drops every logged line while it lives, for tests that flood the log on purpose.
class LogSilence {
 public:
  LogSilence();
  ~LogSilence();
  LogSilence(const LogSilence&) = delete;
  LogSilence& operator=(const LogSilence&) = delete;
};

}  // namespace vaun::test
