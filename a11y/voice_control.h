#pragma once

// The player's built-in voice as the settings ask for it: opened when turned on,
// closed when turned off, quiet while the window is in the background unless the
// player asked for it to go on.

#include "a11y/voice.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vaun::client {

struct VoiceChoice {
  bool on = false;
  int rate = 0;             // kVoiceRateLeast..kVoiceRateMost
  bool background = false;  // goes on speaking while another window has the keyboard
};

// Opens the voice; null with the reason in `error` when it cannot.
using VoiceOpener = std::function<std::unique_ptr<Voice>(std::string& error)>;

class VoiceControl {
 public:
  explicit VoiceControl(VoiceOpener open = open_system_voice) : open_(std::move(open)) {}

  // Follows the player's choice. A voice that could not start is not tried again
  // until the player turns it off and on; true when it has just failed, so the
  // player is told once.
  bool choose(const VoiceChoice& choice);
  // Whether the window has the keyboard; without it, and unless the player asked
  // for speech in the background, the voice stops and stays quiet.
  void focus(bool focused);
  void say(std::string_view text, bool interrupt);
  // Stops what is being said and drops what waits.
  void quiet();

  bool on() const { return voice_ != nullptr; }
  // Why the voice the player turned on could not start; empty when it did (or is off).
  const std::string& failure() const { return failure_; }

 private:
  bool listening() const { return voice_ && (focused_ || choice_.background); }

  VoiceOpener open_;
  std::unique_ptr<Voice> voice_;
  VoiceChoice choice_;
  std::string failure_;
  bool focused_ = true;
};

}  // namespace vaun::client
