#pragma once

// A voice of the client's own, for players without a screen reader of theirs: the
// platform's speech (speech-dispatcher on Linux, SAPI on Windows) reads out what the
// screen reader would have been handed. Off unless the player turns it on.

#include <memory>
#include <string>
#include <string_view>

namespace vaun::client {

// The voice's pace, as the player sets it: 0 is the platform's usual pace.
inline constexpr int kVoiceRateLeast = -100;
inline constexpr int kVoiceRateMost = 100;

class Voice {
 public:
  virtual ~Voice() = default;
  // Said after what it is saying and what waits, unless `interrupt`: then at once,
  // in place of both.
  virtual void speak(std::string_view text, bool interrupt) = 0;
  // Stops what it is saying and drops what waits.
  virtual void stop() = 0;
  // kVoiceRateLeast (slowest) to kVoiceRateMost (fastest).
  virtual void set_rate(int rate) = 0;
};

// The platform's voice, opened; null with what failed in `error` when there is none
// (no speech service running, none installed, or a platform without one).
std::unique_ptr<Voice> open_system_voice(std::string& error);

}  // namespace vaun::client
