#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vaun::test {

// Polls `done` every 10 ms until it holds or the deadline passes; true when it held.
// Waiting on a condition instead of sleeping a fixed time keeps a test as fast as the
// machine allows, and the generous default deadline means a loaded machine only makes
// a test slower, never wrong.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vaun::test
