// The Windows voice: SAPI where the system has it, and a reason where it has not;
// either way COM on the calling thread is left as the voice found it.

#include "a11y/voice.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vaun::client {
namespace {

// Wine's SAPI speaks but has no rate to set; Windows' has.
bool under_wine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(SapiVoice, SpeaksStopsAndTakesTheRateOrSaysWhyItCannot) {
  test::LogCapture log;
  std::string error;
  std::unique_ptr<Voice> voice = open_system_voice(error);
  if (!voice) {
    EXPECT_NE(error.find("SAPI"), std::string::npos) << error;
    return;
  }
  voice->set_rate(-50);
  voice->speak("The lantern gutters.", false);
  voice->speak("Then the door \xE2\x80\x94 opens.", true);
  voice->stop();
  voice.reset();
  // Each call SAPI refuses is logged; it refused none (Wine: none but the rate).
  std::vector<std::string> refused = log.lines();
  if (under_wine()) std::erase(refused, std::string("SAPI: it did not take the rate"));
  EXPECT_TRUE(refused.empty()) << refused.front();
}

// A thread that runs COM its own way (a multithreaded apartment) keeps it: the voice
// neither ends it nor leaves it ended.
TEST(SapiVoice, ComOfAThreadThatAlreadyRunsItIsLeftAsItWas) {
  HRESULT again = E_FAIL;
  std::thread([&again] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    std::string error;
    std::unique_ptr<Voice> voice = open_system_voice(error);
    voice.reset();
    // Still initialised by this thread's own call: a second is only counted.
    again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(again)) CoUninitialize();
    CoUninitialize();
  }).join();
  EXPECT_EQ(again, S_FALSE);
}

}  // namespace
}  // namespace vaun::client
