#pragma once

// The hand-written fixture rules folder and scratch copies of it.

#include "rules/rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace vaun::client::test {

inline const std::filesystem::path kFixture = std::filesystem::path(VAUN_TEST_DIR) / "fixture";

// The fixture rules, loaded once per test program and shared read-only.
inline const Rules& fixture_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(kFixture, error);
    if (!loaded) ADD_FAILURE() << "fixture rules: " << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

// A copy of the fixture folder that a test may change; removed at the end.
class ScratchRules {
 public:
  ScratchRules() {
    namespace fs = std::filesystem;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("vaun_rules_") + info->test_suite_name() + "_" + info->name() +
                       "_" + std::to_string(std::random_device{}());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / name;
    fs::copy(kFixture, dir, fs::copy_options::recursive);
  }
  ~ScratchRules() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ScratchRules(const ScratchRules&) = delete;
  ScratchRules& operator=(const ScratchRules&) = delete;

  std::filesystem::path path(std::string_view relative) const { return dir / relative; }
  void write(std::string_view relative, std::string_view text) const {
    std::ofstream(path(relative), std::ios::binary) << text;
  }
  void remove(std::string_view relative) const { std::filesystem::remove_all(path(relative)); }

  std::filesystem::path dir;
};

}  // namespace vaun::client::test
