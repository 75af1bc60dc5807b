// The local server process on POSIX, with a stand-in program that reports how it was
// started and then waits to be ended.
#include "app/server_process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vaun::client::ServerProcess;
using vaun::client::split_command_words;
using vaun::test::eventually;
using vaun::test::TempDir;

namespace {

const fs::path kHelper = fs::path(VAUN_BINARY_DIR) / "bin" / "server_process_helper";

// A process counts as gone once it no longer exists or is only a zombie waiting
// for a parent that is not ours to reap it.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

struct Report {
  pid_t pid = 0;
  std::string cwd;
  std::vector<std::string> lines;  // the words, then the "fd" lines
};

Report read_report(const fs::path& file) {
  Report report;
  if (!eventually([&] { return fs::exists(file); })) return report;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  report.pid = static_cast<pid_t>(std::stol(line));
  std::getline(in, report.cwd);
  while (std::getline(in, line)) report.lines.push_back(line);
  return report;
}

class ServerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "work folder"); }

  TempDir dir;
  fs::path report = dir / "report.txt";
};

}  // namespace

TEST(CommandWords, SplitLikeAShellWithoutRunningOne) {
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  --port 7341\t--data\n/x  ", {"--port", "7341", "--data", "/x"}},
      {"--data 'my folder' --name \"Ann Lee\"", {"--data", "my folder", "--name", "Ann Lee"}},
      {"a\\ b \"say \\\"hi\\\" \\n\" 'it'\\''s'", {"a b", "say \"hi\" \\n", "it's"}},
      {"\"\" x''y", {"", "xy"}},
      {"$(reboot); rm -rf / `id` > out", {"$(reboot);", "rm", "-rf", "/", "`id`", ">", "out"}},
      {"'unclosed quote", {"unclosed quote"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_command_words(c.text), c.words);
  }
}

TEST(ServerExecutable, IsNamedForThePlatform) { EXPECT_EQ(vaun::client::server_executable_name(), "vaun_server"); }

TEST_F(ServerProcessTest, StartsWithTheWordsInTheFolderAndEndsWithItsOwner) {
  const int leaked = open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(leaked, 0);
  const std::string fd_check = "--check-fd=" + std::to_string(leaked);
  pid_t pid = 0;
  {
    ServerProcess server;
    EXPECT_FALSE(server.started());
    ASSERT_TRUE(server.start(kHelper, dir / "work folder",
                             "'" + report.string() + "' --port 7341 --data \"my data\" " + fd_check));
    EXPECT_TRUE(server.started());
    const Report got = read_report(report);
    pid = got.pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(fs::path(got.cwd), fs::canonical(dir / "work folder"));
    EXPECT_EQ(got.lines, (std::vector<std::string>{report.string(), "--port", "7341", "--data", "my data",
                                                   fd_check, "fd " + std::to_string(leaked) + " closed"}));
    EXPECT_EQ(getpgid(pid), pid);  // its own group, so the owner can end all of it

    EXPECT_FALSE(server.start(kHelper, dir, report.string()));  // once only
    EXPECT_TRUE(alive(pid));
  }
  close(leaked);
  EXPECT_FALSE(alive(pid));  // ended and reaped by the destructor
}

TEST_F(ServerProcessTest, AServerIgnoringTerminationIsKilledAfterTheGrace) {
  pid_t pid = 0;
  {
    ServerProcess server;
    ASSERT_TRUE(server.start(kHelper, dir, "'" + report.string() + "' --ignore-term"));
    pid = read_report(report).pid;
    ASSERT_GT(pid, 0);
  }
  EXPECT_FALSE(alive(pid));
}

TEST_F(ServerProcessTest, WhatCannotRunIsNotStartedAndLeavesTheWayOpen) {
  const fs::path not_executable = dir / "not_executable";
  std::ofstream(not_executable) << "#!/bin/sh\n";
  chmod(not_executable.c_str(), 0644);
  ServerProcess server;
  for (const fs::path& bad : {dir / "missing_server", not_executable, dir / "work folder"}) {
    SCOPED_TRACE(bad.string());
    EXPECT_FALSE(server.start(bad, dir, ""));
    EXPECT_FALSE(server.started());
  }
  EXPECT_FALSE(server.start(kHelper, dir / "no such folder", "'" + report.string() + "'"));
  EXPECT_TRUE(server.start(kHelper, dir, "'" + report.string() + "'"));
  EXPECT_GT(read_report(report).pid, 0);
}

TEST_F(ServerProcessTest, KillingTheOwnerEndsTheServer) {
  const pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    // The owner: starts the server, then waits to be killed (at most a minute).
    ServerProcess server;
    if (!server.start(kHelper, dir, "'" + report.string() + "'")) _exit(1);
    for (int i = 0; i < 600; ++i) usleep(100 * 1000);
    _exit(0);
  }
  const pid_t server_pid = read_report(report).pid;
  const bool was_alive = server_pid > 0 && alive(server_pid);
  kill(owner, SIGKILL);
  waitpid(owner, nullptr, 0);
  ASSERT_TRUE(was_alive);
  EXPECT_TRUE(eventually([&] { return !alive(server_pid); }));
}
