// Levelling through the creation state, as the level-up screen does, agrees with
// what the server's check of the same picks keeps.
#include "create/create_state.h"

#include "rules/check.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/game_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vaun::client;
using vaun::test::game_rules;

// Copies each entry of the build's picks into a JSON object keyed by its id, the shape
// check_level_up takes for the picks made at the new level.
Json picks_of(const Build& build) {
  Json picks = Json::object();
  for (const auto& [id, list] : build.picks) picks[id] = list;
  return picks;
}

TEST(LevelUpState, EveryClassLevelsFromOneToTwentyAsTheServerChecksIt) {
  const Rules& rules = game_rules();
  ASSERT_EQ(rules.class_order.size(), 12u);
  for (const std::string& class_id : rules.class_order) {
    CreateState state;
    state.rules = &rules;
    state.set_class(class_id);
    state.set_background("acolyte");
    state.set_species("dwarf");
    state.auto_complete("Ada");
    ASSERT_TRUE(state.problems.empty()) << class_id << ": " << state.problems.front();

    // live and kept stand for the stored character and build before each level; they move forward
    // only after that level's checks, so each check covers a single step from one level to the
    // next.
    Character live = state.character;
    Build kept = state.build;
    for (int level = 2; level <= 20; ++level) {
      // The character gets exactly the XP of the target level and is handed to the state before
      // auto_complete refills the build at that level.
      live.xp = rules.xp_for_level(level);
      state.live_character = &live;
      state.build.level = level;
      state.auto_complete("Ada");
      const std::string at = class_id + " at level " + std::to_string(level);
      ASSERT_TRUE(state.problems.empty()) << at << ": " << state.problems.front();
      EXPECT_EQ(state.character.level, level) << at;
      EXPECT_EQ(state.character, derive(rules, state.build, std::nullopt, &live).character) << at;

      // The server's check is given the previous level's build, only the client's picks and the
      // previous character, and must keep the same character the client derived.
      const BuildCheck check =
          check_level_up(rules, build_to_json(kept), picks_of(state.build), character_to_json(live));
      ASSERT_TRUE(check.problems.empty()) << at << ": " << check.problems.front();
      EXPECT_EQ(check.character, character_to_json(state.character)) << at;

      live = state.character;
      kept = state.build;
    }
  }
}

}  // namespace
