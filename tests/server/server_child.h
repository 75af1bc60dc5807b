// The real local server as a child process of the test, with its log in a file and,
// when asked, fewer file descriptors than usual.
#pragma once

#include "tests/support/eventually.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vaun::test {

class ServerChild {
 public:
  // Starts bin/vaun_server on a port it picks itself (read from its "listening on"
  // line), with its state in `state` and `extra` added to its command line; false
  // when it does not listen within the wait of `eventually`.
  bool start(const std::filesystem::path& state, rlim_t descriptors = 0, const std::vector<std::string>& extra = {}) {
    log = state / "server.log";
    std::filesystem::create_directories(state);
    const std::string exe = (std::filesystem::path(VAUN_BINARY_DIR) / "bin" / "vaun_server").string();
    std::vector<std::string> words = {exe, "--port", "0", "--state-dir", (state / "state").string(),
                                      "--data", (std::filesystem::path(VAUN_SOURCE_DIR) / "data").string(),
                                      "--seed", "7"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string log_path = log.string();
    pid = fork();
    if (pid == 0) {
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
    return pid > 0 && eventually([&] { return read_port(); });
  }

  ~ServerChild() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 40 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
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

  // How many lines of the log hold `text`.
  int log_lines_with(const std::string& text) const {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
  }

  // The port of the "listening on ADDR:PORT" line, once the server has printed it.
  bool read_port() {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("listening on ", 0) != 0 || in.eof()) continue;  // eof: the line is not whole yet
      port = static_cast<std::uint16_t>(std::stoul(line.substr(line.rfind(':') + 1)));
      return port != 0;
    }
    return false;
  }

  pid_t pid = -1;
  std::uint16_t port = 0;
  std::filesystem::path log;
};

}  // namespace vaun::test
