#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vaun::client::testing {

// Polls `done` until it holds or the deadline passes. Deadlines are generous, so a
// loaded machine only makes a test slower, never wrong.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vaun::client::testing
