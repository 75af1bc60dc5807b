/*
 * Keeps the voice in step with the player's settings and the window's focus. choose opens or
 * closes it, focus and the background choice decide whether it is listening, and say passes text
 * on only while it is listening.
 */
#include "a11y/voice_control.h"

#include "common/log.h"
#include "common/utf8.h"

#include <algorithm>

namespace vaun::client {

bool VoiceControl::choose(const VoiceChoice& choice) {
  const bool was_listening = listening();
  // Read before the overwrite, so a changed rate can be sent to an open voice.
  const int rate_before = choice_.rate;
  choice_ = choice;
  choice_.rate = std::clamp(choice.rate, kVoiceRateLeast, kVoiceRateMost);
  if (!choice_.on) {
    voice_.reset();
    // Clearing the failure lets the next turning on try again.
    failure_.clear();
    return false;
  }
  if (!voice_) {
    // Trying again on every change of another setting would only repeat the failure.
    if (!failure_.empty()) return false;
    std::string error;
    voice_ = open_(error);
    if (!voice_) {
      failure_ = error.empty() ? "no reason given" : error;
      log_line("the built-in voice could not start: %s", failure_.c_str());
      // True only on the call that failed; later calls return false at the check above.
      return true;
    }
    voice_->set_rate(choice_.rate);
    return false;
  }
  if (choice_.rate != rate_before) voice_->set_rate(choice_.rate);
  // Turning off background speech while the window is unfocused stops what is being said.
  if (was_listening && !listening()) voice_->stop();
  return false;
}

void VoiceControl::focus(bool focused) {
  const bool was_listening = listening();
  focused_ = focused;
  if (was_listening && !listening()) voice_->stop();
}

void VoiceControl::say(std::string_view text, bool interrupt) {
  // Speech services refuse malformed text, and speech-dispatcher everything after it.
  if (listening() && !text.empty()) voice_->speak(utf8_whole(text), interrupt);
}

void VoiceControl::quiet() {
  if (voice_) voice_->stop();
}

}  // namespace vaun::client
