// The built-in voice on Windows: SAPI's default voice, which queues what it is handed
// (asynchronously) and speaks it in the voice and language the system is set to.

#include "a11y/voice.h"

#include "common/log.h"

// sapi.h needs the Windows types declared before it.
#include <windows.h>

#include <sapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace vaun::client {
namespace {

std::wstring utf16(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
  return out;
}

class SapiVoice final : public Voice {
 public:
  // `com` when COM was started for the voice and must be ended with it.
  SapiVoice(ISpVoice* voice, bool com) : voice_(voice), com_(com) {}
  ~SapiVoice() override {
    voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
    voice_->Release();
    if (com_) CoUninitialize();
  }
  SapiVoice(const SapiVoice&) = delete;
  SapiVoice& operator=(const SapiVoice&) = delete;

  void speak(std::string_view text, bool interrupt) override {
    const std::wstring words = utf16(text);
    // Plain text: the story's words are never read as SAPI's markup.
    DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    if (interrupt) flags |= SPF_PURGEBEFORESPEAK;
    if (FAILED(voice_->Speak(words.c_str(), flags, nullptr))) failed("it did not take the words to say");
  }
  void stop() override {
    if (FAILED(voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr))) failed("it did not stop speaking");
  }
  void set_rate(int rate) override {
    // SAPI's rates run from -10 to 10.
    const long sapi_rate = std::clamp(rate, kVoiceRateLeast, kVoiceRateMost) / 10;
    if (FAILED(voice_->SetRate(sapi_rate))) failed("it did not take the rate");
  }

 private:
  void failed(const char* what) {
    if (!failed_) log_line("SAPI: %s", what);
    failed_ = true;
  }

  ISpVoice* voice_;
  bool com_;
  bool failed_ = false;
};

// An HRESULT as Windows' documentation writes it: 0x80040154.
std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result) & 0xFFFFFFFFUL);
  return text;
}

}  // namespace

// On the main thread, which keeps the voice: COM is started there as a single-threaded
// apartment, or used as it is when the thread already runs it another way.
std::unique_ptr<Voice> open_system_voice(std::string& error) {
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool com = SUCCEEDED(started);
  if (!com && started != RPC_E_CHANGED_MODE) {
    error = "SAPI: COM did not start (" + hresult_text(started) + ")";
    return nullptr;
  }
  ISpVoice* voice = nullptr;
  const HRESULT made =
      CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&voice));
  if (FAILED(made) || !voice) {
    if (com) CoUninitialize();
    error = "SAPI: no voice could be made (" + hresult_text(made) + ")";
    return nullptr;
  }
  return std::make_unique<SapiVoice>(voice, com);
}

}  // namespace vaun::client
