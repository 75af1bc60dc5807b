#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define VAUN_GETPID _getpid
#else
#include <unistd.h>
#define VAUN_GETPID getpid
#endif

namespace vaun::test {

namespace {

// The running test as a file-name-safe text: suite and name, "/" of parameterised
// tests and anything else unusual turned into "_".
std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "outside_a_test";
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) c = '_';
  }
  return name;
}

}  // namespace

TempDir::TempDir(std::string_view prefix) {
  namespace fs = std::filesystem;
  static std::mt19937_64 rng{std::random_device{}()};
  const fs::path base = fs::temp_directory_path();
  const std::string stem = std::string(prefix) + "_" + test_name() + "_" + std::to_string(VAUN_GETPID()) + "_";
  // create_directory is false for a folder that already exists, so a name that is
  // taken, however unlikely, is never shared: another one is drawn.
  for (;;) {
    path_ = base / (stem + std::to_string(rng() % 1000000000));
    std::error_code ec;
    if (fs::create_directory(path_, ec)) return;
    if (ec) throw fs::filesystem_error("cannot make a temporary folder", path_, ec);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace vaun::test
