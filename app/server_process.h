#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// The local game server's file name beside the client: "vaun_server.exe" on
// Windows, "vaun_server" elsewhere.
std::filesystem::path server_executable_name();

// The local game server process, tied to the client's lifetime: however the client
// ends, even killed, the server ends with it (a job object on Windows; on POSIX its
// own process group plus a parent-death signal). Main thread only: the parent-death
// signal follows the thread that started the server.
class ServerProcess {
 public:
  ServerProcess() = default;
  // Ends the server and everything it started (POSIX: SIGTERM, a short grace, SIGKILL).
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Runs `executable` in `working_dir` with the argument text after it. False when a
  // server was already started, when the executable does not exist (one file-system
  // test, so retrying every frame stays cheap) or when it cannot be started.
  bool start(const std::filesystem::path& executable, const std::filesystem::path& working_dir,
             const std::string& args);

  // A server was started and has not been seen to end.
  bool started() const { return started_; }

  // True once, when the started server has ended: it is reaped (no zombie is left),
  // whatever it started is ended too, and `start` may run again.
  bool exited();

 private:
  bool started_ = false;
#ifdef _WIN32
  void* job_ = nullptr;      // HANDLE of the job object the server runs in
  void* process_ = nullptr;  // HANDLE of the server process
#else
  int pid_ = -1;  // the server, leader of its own process group
#endif
};

// Argument text split into words the way a shell splits plain words: blanks separate
// them; single quotes, double quotes and backslashes keep blanks (and quotes) inside
// a word. Nothing is expanded and no shell runs, so no text can become a command.
std::vector<std::string> split_command_words(std::string_view text);

}  // namespace vaun::client
