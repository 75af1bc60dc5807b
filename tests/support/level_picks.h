// What the level-up screen sends for a live character: its kept build's picks
// with the next level's choices answered as the rules fill them.
#pragma once

#include "common/json.h"
#include "rules/build.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "tests/support/game_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vaun::test {

inline client::Json next_level_picks(const client::Json& build_json, const client::Json& character_json) {
  std::string error;
  std::optional<client::Build> build = client::read_build(build_json, error);
  std::optional<client::Character> live = client::read_character(character_json, error);
  if (!build || !live) {
    ADD_FAILURE() << error;
    return client::Json::object();
  }
  build->level = live->level + 1;
  const client::FilledBuild filled = client::autofill_and_derive(game_rules(), *build, std::nullopt, &*live);
  EXPECT_TRUE(filled.derived.problems.empty()) << filled.derived.problems.front();
  client::Json picks = client::Json::object();
  for (const auto& [id, list] : filled.build.picks) picks[id] = list;
  return picks;
}

}  // namespace vaun::test
