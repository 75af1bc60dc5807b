#include "app/server_process.h"

#include "common/log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// How long the server may take to end on SIGTERM before it is killed.
constexpr auto kTermGrace = std::chrono::milliseconds(2000);
// Descriptor numbers swept when the kernel cannot mark them all at once.
constexpr long kMaxSweptFd = 65536;

// Everything the child needs, prepared before fork: after it only async-signal-safe
// calls are allowed (the client has other threads).
struct ChildPlan {
  const char* program;
  char* const* argv;
  const char* folder;
  pid_t parent;
  int report_fd;  // close-on-exec; carries errno back when the start fails
  long max_fd;
};

// What the child tells the owner when it cannot start the server.
struct ChildFailure {
  int step;  // kEnterFolder or kExec
  int error;
};
constexpr int kEnterFolder = 1;
constexpr int kExec = 2;

[[noreturn]] void child_fail(int report_fd, int step) {
  const ChildFailure failure{step, errno};
  [[maybe_unused]] const ssize_t n = write(report_fd, &failure, sizeof failure);
  _exit(127);
}

// Every descriptor past the standard three closes on exec, the report pipe included.
void close_inherited(long max_fd) {
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (long fd = 3; fd < max_fd; ++fd) {
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

[[noreturn]] void run_child(const ChildPlan& plan) {
  setpgid(0, 0);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The owner may have died before the signal was armed; then nobody would send it.
  if (getppid() != plan.parent) _exit(127);
#endif
  const int no_input = open("/dev/null", O_RDONLY);
  if (no_input > 0) {
    dup2(no_input, STDIN_FILENO);
    close(no_input);
  }
  if (chdir(plan.folder) != 0) child_fail(plan.report_fd, kEnterFolder);
  close_inherited(plan.max_fd);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(plan.program, plan.argv);
  child_fail(plan.report_fd, kExec);
}

long highest_fd_bound() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxSweptFd;
  return std::min(static_cast<long>(limit.rlim_cur), kMaxSweptFd);
}

// Forks and execs; the child's pid, or -1 with `failure` saying why it could not start.
pid_t spawn(const ChildPlan& base, ChildFailure& failure) {
  failure = ChildFailure{kExec, 0};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    failure.error = errno;
    return -1;
  }
  ChildPlan plan = base;
  plan.report_fd = report[1];
  // No handler of the client's may run in the child between fork and exec.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t pid = fork();
  if (pid == 0) run_child(plan);
  const int fork_error = errno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    failure.error = fork_error;
    return -1;
  }
  setpgid(pid, pid);  // as the child does, whichever runs first
  ssize_t n;
  do {
    n = read(report[0], &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n <= 0) return pid;  // exec succeeded and closed the pipe
  waitpid(pid, nullptr, 0);
  return -1;
}

// True once the process has exited; it stays a zombie, so its pid (and the group id)
// cannot be taken by another process until it is reaped.
bool has_exited(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == pid;
}

}  // namespace

fs::path server_executable_name() { return "vaun_server"; }

bool ServerProcess::start(const fs::path& executable, const fs::path& working_dir, const std::string& args) {
  if (started_) return false;
  std::error_code ec;
  if (!fs::exists(executable, ec)) return false;
  // Absolute, because the child changes into the working folder before exec.
  const std::string program = fs::absolute(executable, ec).string();
  if (ec) return false;
  std::vector<std::string> words = split_command_words(args);
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folder = working_dir.string();

  ChildFailure failure{};
  const pid_t pid =
      spawn(ChildPlan{program.c_str(), argv.data(), folder.c_str(), getpid(), -1, highest_fd_bound()}, failure);
  if (pid < 0) {
    if (failure.step == kEnterFolder) {
      log_line("local server: cannot enter %s: %s", folder.c_str(), std::strerror(failure.error));
    } else {
      log_line("local server %s could not start: %s", program.c_str(), std::strerror(failure.error));
    }
    return false;
  }
  pid_ = pid;
  started_ = true;
  return true;
}

bool ServerProcess::exited() {
  if (pid_ <= 0 || !has_exited(pid_)) return false;
  // Not yet reaped, so the group id is still ours: end what the server left behind.
  kill(-pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    log_line("local server ended by signal %d", WTERMSIG(status));
  } else {
    log_line("local server exited with code %d", WEXITSTATUS(status));
  }
  pid_ = -1;
  started_ = false;
  return true;
}

ServerProcess::~ServerProcess() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kTermGrace;
  while (!has_exited(pid_) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever is left of the group, the server included when it ignored SIGTERM.
  kill(-pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace vaun::client
