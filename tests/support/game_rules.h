// The game's own rules, loaded once per test program.
#pragma once

#include "rules/rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vaun::test {

inline const client::Rules& game_rules() {
  static const client::Rules rules = [] {
    std::string error;
    auto loaded = client::load_rules(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules", error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded ? std::move(*loaded) : client::Rules{};
  }();
  return rules;
}

}  // namespace vaun::test
