// A program written against an argument vector, run on the arguments as UTF-8.
#include "common/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by record with every word the run hands over, so the test can compare them once
// run_on_utf8_arguments has returned.
std::vector<std::string> g_seen;
bool g_ends_in_null = false;

int record(int argc, char** argv) {
  g_seen.assign(argv, argv + argc);
  // A C main's argument vector ends in a null at argv[argc], and the wrapped program must see the
  // same.
  g_ends_in_null = argv[argc] == nullptr;
  // The test expects this value back unchanged as the run's own result.
  return 7;
}

TEST(Arguments, AProgramSeesEveryWordAndTheNullAfterThemAndItsResultIsTheRunsResult) {
  char program[] = "vaun_server";
  char option[] = "--state-dir";
  // A UTF-8 name with a space, and an empty word after it, must arrive byte for byte.
  char folder[] = "/home/Zo\xC3\xAB/state dir";
  char empty[] = "";
  char* argv[] = {program, option, folder, empty, nullptr};
  EXPECT_EQ(vaun::client::run_on_utf8_arguments(4, argv, record), 7);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"vaun_server", "--state-dir", "/home/Zo\xC3\xAB/state dir", ""}));
  EXPECT_TRUE(g_ends_in_null);
}

}  // namespace
