// The real server's world check: a world that can be played passes, a broken one
// is named and the server will not start on it.
#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vaun::client::read_file;
using vaun::client::write_file_atomic;

namespace {

const fs::path kServer = fs::path(VAUN_BINARY_DIR) / "bin" / "vaun_server";

// The exit code of the server run with these arguments, its output in `log`.
int run_server(const std::string& args, const fs::path& log) {
  const std::string command = "'" + kServer.string() + "' " + args + " >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WorldCheck, TheShippedWorldPassesAndABrokenOneIsNamedAndNotServed) {
  vaun::test::TempDir dir;
  const fs::path log = dir / "log.txt";
  const fs::path shipped = fs::path(VAUN_SOURCE_DIR) / "data";
  EXPECT_EQ(run_server("--check-world --data '" + shipped.string() + "'", log), 0);
  EXPECT_NE(read_file(log).value_or("").find("every road leads somewhere"), std::string::npos);
  EXPECT_NE(read_file(log).value_or("").find("every quest can be finished"), std::string::npos);

  ASSERT_TRUE(write_file_atomic(dir / "data" / "world" / "world.json",
                                R"({"places": [{"id": "a", "name": "A", "called": ["a"], "exits": {"up": "moon"},
                                    "person": {"id": "p", "name": "P", "called": ["p"],
                                               "topics": [{"words": ["x"], "line": "y"}]}}]})"));
  const std::string broken = "--data '" + (dir / "data").string() + "' --state-dir '" + (dir / "state").string() + "'";
  EXPECT_EQ(run_server("--check-world " + broken, log), 1);
  EXPECT_NE(read_file(log).value_or("").find("leads to no place (moon)"), std::string::npos)
      << read_file(log).value_or("");

  EXPECT_EQ(run_server("--port 0 " + broken, log), 1) << "no game is served on a broken world";
  EXPECT_NE(read_file(log).value_or("").find("cannot be played"), std::string::npos);
}

}  // namespace
