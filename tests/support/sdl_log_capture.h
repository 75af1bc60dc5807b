#pragma once

// Collects what SDL_Log writes while it lives, for tests of code that reports through
// the windowing library's log. Header only, so the support library needs no SDL; a
// test that includes it links SDL already.

#include <SDL3/SDL_log.h>

#include <string>
#include <vector>

namespace vaun::test {

class SdlLogCapture {
 public:
  SdlLogCapture() {
    SDL_GetLogOutputFunction(&old_fn_, &old_data_);
    SDL_SetLogOutputFunction(&SdlLogCapture::collect, this);
  }
  ~SdlLogCapture() { SDL_SetLogOutputFunction(old_fn_, old_data_); }
  SdlLogCapture(const SdlLogCapture&) = delete;
  SdlLogCapture& operator=(const SdlLogCapture&) = delete;

  // Main thread only: SDL logs on the calling thread.
  std::vector<std::string> lines;

 private:
  static void collect(void* self, int, SDL_LogPriority, const char* message) {
    static_cast<SdlLogCapture*>(self)->lines.emplace_back(message);
  }
  SDL_LogOutputFunction old_fn_ = nullptr;
  void* old_data_ = nullptr;
};

}  // namespace vaun::test
