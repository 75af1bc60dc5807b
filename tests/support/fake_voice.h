// A voice that keeps a record of what it was asked, in the order asked, and an opener
// that hands it out (or fails as a machine without speech would).
#pragma once

#include "a11y/voice.h"
#include "a11y/voice_control.h"

#include <memory>
#include <string>
#include <vector>

namespace vaun::test {

struct VoiceRecord {
  std::vector<std::string> calls;
  // Set: opening fails with this reason.
  std::string refuse;
};

class FakeVoice final : public client::Voice {
 public:
  explicit FakeVoice(VoiceRecord& record) : record_(record) { record_.calls.push_back("open"); }
  ~FakeVoice() override { record_.calls.push_back("close"); }
  FakeVoice(const FakeVoice&) = delete;
  FakeVoice& operator=(const FakeVoice&) = delete;
  void speak(std::string_view text, bool interrupt) override {
    record_.calls.push_back((interrupt ? "interrupt: " : "say: ") + std::string(text));
  }
  void stop() override { record_.calls.push_back("stop"); }
  void set_rate(int rate) override { record_.calls.push_back("rate " + std::to_string(rate)); }

 private:
  VoiceRecord& record_;
};

inline client::VoiceOpener fake_voice_opener(VoiceRecord& record) {
  return [&record](std::string& error) -> std::unique_ptr<client::Voice> {
    if (!record.refuse.empty()) {
      error = record.refuse;
      return nullptr;
    }
    return std::make_unique<FakeVoice>(record);
  };
}

// What the voice was asked since the last look, and forgotten.
inline std::vector<std::string> take_calls(VoiceRecord& record) {
  std::vector<std::string> calls;
  calls.swap(record.calls);
  return calls;
}

}  // namespace vaun::test
