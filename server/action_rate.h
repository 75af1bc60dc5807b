#pragma once

#include <chrono>

namespace vaun::server {

// How many actions an account may send: a burst, then a steady rate. A player typing,
// or a client sending the words it held while the connection was down, stays far
// below it; a script flooding the server does not.
struct ActionRate {
  using Clock = std::chrono::steady_clock;
  static constexpr double kBurst = 60;
  static constexpr double kPerSecond = 10;

  double tokens = kBurst;
  Clock::time_point last{};
};

// True, and one action counted, when the account may act at `now`.
bool allow_action(ActionRate& rate, ActionRate::Clock::time_point now);

}  // namespace vaun::server
