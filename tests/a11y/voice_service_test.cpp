// The Linux voice against a real speech-dispatcher of the test's own: a private
// configuration whose output module writes no sound, on a socket in a temporary
// folder, so the test needs neither a sound card nor the desktop's service.

#include "a11y/voice.h"
#include "a11y/voice_control.h"

#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;

fs::path find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (size_t at = 0; at <= folders.size();) {
    const size_t end = std::min(folders.find(':', at), folders.size());
    const fs::path candidate = fs::path(folders.substr(at, end - at)) / name;
    if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

// speech-dispatcher run for one test and ended with it.
class PrivateService {
 public:
  PrivateService(const fs::path& program, const fs::path& folder) : socket_(folder / "speechd.sock") {
    const fs::path config = folder / "config";
    fs::create_directories(config);
    fs::create_directories(folder / "log");
    // The dummy module's sound goes nowhere here; one audio output to try keeps the
    // service from giving up when no sound server answers.
    write_file_atomic(config / "speechd.conf",
                      "AddModule \"dummy\" \"sd_dummy\" \"\"\nDefaultModule dummy\nAudioOutputMethod \"libao\"\n");
    std::vector<std::string> words = {program.string(),
                                      "--run-single",
                                      "-c",
                                      "unix_socket",
                                      "-S",
                                      socket_.string(),
                                      "-C",
                                      config.string(),
                                      "-L",
                                      (folder / "log").string(),
                                      "-t",
                                      "0"};
    // Its home is the test's folder, so nothing of it lands in the player's.
    std::vector<std::string> env = {"HOME=" + folder.string(), "XDG_CONFIG_HOME=" + folder.string(),
                                    "XDG_RUNTIME_DIR=" + folder.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~PrivateService() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  PrivateService(const PrivateService&) = delete;
  PrivateService& operator=(const PrivateService&) = delete;

  // Waits for its socket; false when it ends first.
  // Ends it at once, as a crash or the desktop's restart of it would.
  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool listening() {
    return pid_ > 0 && test::eventually([this] { return fs::exists(socket_) || ended(); }) && !ended();
  }
  std::string address() const { return "unix_socket:" + socket_.string(); }

 private:
  bool ended() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }

  fs::path socket_;
  pid_t pid_ = -1;
};

// A speech-dispatcher of the test's own, which the voice finds through the address
// the environment gives; skipped where the service is not installed.
class VoiceService : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path program = find_program("speech-dispatcher");
    if (program.empty()) GTEST_SKIP() << "speech-dispatcher is not installed";
    service = std::make_unique<PrivateService>(program, dir.path());
    ASSERT_TRUE(service->listening());
    setenv("SPEECHD_ADDRESS", service->address().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SPEECHD_ADDRESS");
    service.reset();
  }
  test::TempDir dir;
  std::unique_ptr<PrivateService> service;
};

TEST_F(VoiceService, SpeechDispatcherTakesTheWordsTheRateAndTheStop) {

  test::LogCapture log;
  std::string error;
  std::unique_ptr<Voice> voice = open_system_voice(error);
  ASSERT_NE(voice, nullptr) << error;
  voice->set_rate(-30);
  voice->speak("The lantern gutters.", false);
  voice->speak("Then the door opens.", true);
  voice->stop();
  voice.reset();
  // Each call the service refuses is logged; it refused none.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// What the story may hold, handed over as the client hands it: nothing the service
// refuses (it refuses all after malformed text), nothing that stalls it (empty text
// leaves its reply unread and the next call waiting for ever).
TEST_F(VoiceService, TornTextAndEmptyTextLeaveTheVoiceSpeaking) {
  test::LogCapture log;
  VoiceControl control;
  ASSERT_FALSE(control.choose(VoiceChoice{.on = true})) << control.failure();
  control.say("A torn \xFF page.", false);
  control.say("Then whole words.", false);
  std::string error;
  std::unique_ptr<Voice> voice = open_system_voice(error);
  ASSERT_NE(voice, nullptr) << error;
  voice->speak("", false);
  voice->speak("", true);
  voice->speak("After nothing.", false);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The service may go away while the client runs (a crash, the desktop restarting
// it): the client is told once and goes on, never ended by the broken socket.
TEST_F(VoiceService, AServiceThatGoesAwayIsLoggedOnceAndEndsNothing) {
  test::LogCapture log;
  std::string error;
  std::unique_ptr<Voice> voice = open_system_voice(error);
  ASSERT_NE(voice, nullptr) << error;
  voice->speak("Before.", false);
  service->end();
  voice->speak("After.", false);
  voice->set_rate(10);
  voice->stop();
  voice.reset();
  EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
  EXPECT_TRUE(log.saw("speech-dispatcher:"));
}

// As on a machine without the service: nothing listens, and the program that would
// be started in its place is not there.
TEST(NoVoiceService, IsAReasonNotACrash) {
  test::TempDir dir;
  const std::string address = "unix_socket:" + (dir.path() / "nobody.sock").string();
  setenv("SPEECHD_ADDRESS", address.c_str(), 1);
  setenv("SPEECHD_CMD", (dir.path() / "no-speech-dispatcher").c_str(), 1);
  std::string error;
  EXPECT_EQ(open_system_voice(error), nullptr);
  EXPECT_NE(error.find("speech-dispatcher"), std::string::npos) << error;
  unsetenv("SPEECHD_ADDRESS");
  unsetenv("SPEECHD_CMD");
}

}  // namespace
}  // namespace vaun::client
