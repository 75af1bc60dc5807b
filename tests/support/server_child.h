// A game server as a child process of the test: started on a port it picks itself
// (--port 0) and read back from the "listening on ADDR:PORT" line it prints, so no
// other program can take the port between a test choosing it and the server binding
// it. Its output goes to a log file the test can search. POSIX only.
#pragma once

#include "tests/support/eventually.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace vaun::test {

// The bundled server built beside the tests.
inline std::filesystem::path built_server() {
  return std::filesystem::path(VAUN_BINARY_DIR) / "bin" / "vaun_server";
}

// The bundled server's words for a test: on `port` (0: the server picks one), its
// state under `folder`, the shipped data and a fixed seed.
inline std::vector<std::string> server_words(const std::filesystem::path& folder, std::uint16_t port = 0,
                                             const std::string& seed = "5") {
  return {"--port", std::to_string(port), "--state-dir", (folder / "state").string(),
          "--data", (std::filesystem::path(VAUN_SOURCE_DIR) / "data").string(), "--seed", seed};
}

class ServerChild {
 public:
  ServerChild() = default;
  ServerChild(const ServerChild&) = delete;
  ServerChild& operator=(const ServerChild&) = delete;
  ~ServerChild() { stop(); }

  // Runs `program` with `args` in a process group of its own, with at most
  // `descriptors` open files when that is not 0, and waits for the port it listens
  // on; false when it never says, within the wait of `eventually`.
  bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::filesystem::path& log_file, rlim_t descriptors = 0) {
    if (pid > 0) return false;
    log = log_file;
    port = 0;
    std::vector<std::string> words = args;
    words.insert(words.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string log_path = log.string();
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) run_child(argv, log_path, descriptors, parent);
    if (pid < 0) return false;
    setpgid(pid, pid);  // as the child does, whichever runs first
    return eventually([&] { return read_port() || ended(); }) && port != 0;
  }

  // Ends the server and whatever it started (SIGTERM, a short grace, SIGKILL) and
  // reaps it; nothing when none runs.
  void stop() {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  // The most memory the server has held so far, in KiB (VmHWM), or -1.
  long peak_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
      if (word == "VmHWM:") {
        long kib = -1;
        status >> kib;
        return kib;
      }
    }
    return -1;
  }

  // The whole log, for a test's failure message.
  std::string said() const {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // How many lines of the log hold `text`.
  int log_lines_with(const std::string& text) const {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
  }

  pid_t pid = -1;
  std::uint16_t port = 0;
  std::filesystem::path log;

 private:
  // Between fork and exec: the server leads its own group, so stopping it ends what
  // it started too, and dies with the test (Linux), so a crashed test leaves none.
  [[noreturn]] static void run_child(const std::vector<char*>& argv, const std::string& log_path,
                                     rlim_t descriptors, pid_t parent) {
    setpgid(0, 0);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
#else
    (void)parent;
#endif
    if (descriptors > 0) {
      const rlimit limit{descriptors, descriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }

  // The server is gone, so waiting for its port is over (it stays unreaped, for stop).
  bool ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  }

  // The port of the "listening on ADDR:PORT" line, once the server has printed it whole.
  bool read_port() {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("listening on ", 0) != 0 || in.eof()) continue;  // eof: the line is not whole yet
      const std::size_t colon = line.rfind(':');
      const unsigned long value = std::strtoul(line.c_str() + colon + 1, nullptr, 10);
      port = colon != std::string::npos && value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
      return port != 0;
    }
    return false;
  }
};

// The bundled server with its state and log under `folder`, `extra` on its command
// line, on a port it picks; false when it does not start.
inline bool start_built_server(ServerChild& server, const std::filesystem::path& folder,
                               const std::vector<std::string>& extra = {}, rlim_t descriptors = 0) {
  std::vector<std::string> words = server_words(folder);
  words.insert(words.end(), extra.begin(), extra.end());
  return server.start(built_server(), words, folder / "server.log", descriptors);
}

}  // namespace vaun::test
