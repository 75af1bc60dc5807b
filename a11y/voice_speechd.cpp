// The built-in voice on Linux: speech-dispatcher, which queues what it is handed
// and speaks it through whatever synthesiser the desktop has set up.

#include "a11y/voice.h"

#include "common/log.h"

#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vaun::client {
namespace {

class SpeechDispatcherVoice final : public Voice {
 public:
  explicit SpeechDispatcherVoice(SPDConnection* connection) : connection_(connection) {}
  ~SpeechDispatcherVoice() override { spd_close(connection_); }
  SpeechDispatcherVoice(const SpeechDispatcherVoice&) = delete;
  SpeechDispatcherVoice& operator=(const SpeechDispatcherVoice&) = delete;

  void speak(std::string_view text, bool interrupt) override {
    if (interrupt) stop();
    const std::string line(text);
    if (spd_say(connection_, SPD_TEXT, line.c_str()) < 0) failed("it did not take the words to say");
  }
  void stop() override {
    if (spd_cancel(connection_) != 0) failed("it did not stop speaking");
  }
  void set_rate(int rate) override {
    if (spd_set_voice_rate(connection_, std::clamp(rate, kVoiceRateLeast, kVoiceRateMost)) != 0) {
      failed("it did not take the rate");
    }
  }

 private:
  // Once: a service gone away stays so, and the story goes on without it.
  void failed(const char* what) {
    if (!failed_) log_line("speech-dispatcher: %s", what);
    failed_ = true;
  }

  SPDConnection* connection_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Voice> open_system_voice(std::string& error) {
  char* why = nullptr;
  // The desktop's own address; the service is started if it is installed but not running.
  SPDConnection* connection = spd_open2("vaun", "story", nullptr, SPD_MODE_SINGLE, nullptr, 1, &why);
  if (!connection) {
    error = why && *why ? std::string("speech-dispatcher: ") + why : "speech-dispatcher did not answer";
    std::free(why);
    return nullptr;
  }
  std::free(why);
  return std::make_unique<SpeechDispatcherVoice>(connection);
}

}  // namespace vaun::client
