// The built-in voice on Linux: speech-dispatcher, which queues what it is handed
// and speaks it through whatever synthesiser the desktop has set up.

#include "a11y/voice.h"

#include "common/log.h"

#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vaun::client {
namespace {

// The library writes to the service's socket without sparing the writer SIGPIPE, so
// a service that went away would end the client at the next word. The signal is held
// back on this thread for the call and dropped if the call raised it; the call then
// fails as any other.
class HoldBackPipeSignal {
 public:
  HoldBackPipeSignal() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    already_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~HoldBackPipeSignal() {
    sigset_t pending;
    sigpending(&pending);
    if (!already_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  HoldBackPipeSignal(const HoldBackPipeSignal&) = delete;
  HoldBackPipeSignal& operator=(const HoldBackPipeSignal&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t before_{};
  bool already_ = false;
};

class SpeechDispatcherVoice final : public Voice {
 public:
  explicit SpeechDispatcherVoice(SPDConnection* connection) : connection_(connection) {}
  ~SpeechDispatcherVoice() override {
    const HoldBackPipeSignal held;
    spd_close(connection_);
  }
  SpeechDispatcherVoice(const SpeechDispatcherVoice&) = delete;
  SpeechDispatcherVoice& operator=(const SpeechDispatcherVoice&) = delete;

  void speak(std::string_view text, bool interrupt) override {
    if (interrupt) stop();
    // Empty text is refused with a reply the library leaves unread, and the next
    // call would wait for ever.
    if (text.empty()) return;
    const std::string line(text);
    const HoldBackPipeSignal held;
    if (spd_say(connection_, SPD_TEXT, line.c_str()) < 0) failed("it did not take the words to say");
  }
  void stop() override {
    const HoldBackPipeSignal held;
    if (spd_cancel(connection_) != 0) failed("it did not stop speaking");
  }
  void set_rate(int rate) override {
    const HoldBackPipeSignal held;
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
  const HoldBackPipeSignal held;  // opening writes to the service too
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
