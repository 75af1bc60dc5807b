/*
 * A token bucket: each call first refills tokens at kPerSecond for the time since the previous
 * call, capped at kBurst, and each allowed action then spends one token.
 */
#include "server/action_rate.h"

#include <algorithm>

namespace vaun::server {

bool allow_action(ActionRate& rate, ActionRate::Clock::time_point now) {
  // On the first call last is still unset, so nothing is refilled.
  if (rate.last != ActionRate::Clock::time_point{}) {
    const double seconds = std::chrono::duration<double>(now - rate.last).count();
    rate.tokens = std::min(ActionRate::kBurst, rate.tokens + std::max(0.0, seconds) * ActionRate::kPerSecond);
  }
  rate.last = now;
  if (rate.tokens < 1) return false;
  rate.tokens -= 1;
  return true;
}

}  // namespace vaun::server
