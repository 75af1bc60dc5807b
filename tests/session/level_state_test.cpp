// Where the character stands on the way to the next level, from the session's rules,
// the character and the server's stored build.
#include "session/session.h"
#include "tests/support/game_rules.h"

#include <gtest/gtest.h>

using namespace vaun::client;

namespace {

TEST(LevelState, FollowsTheRulesTheCharacterAndTheStoredBuild) {
  const Rules& rules = vaun::test::game_rules();
  const struct {
    const char* what;
    bool with_rules;
    bool has_character;
    int level;
    int xp;
    bool build;
    bool can_level_up;
    bool bar;  // the experience bar has a next level to show
  } cases[] = {
      {"enough experience", true, true, 1, 300, true, true, true},
      {"not enough yet", true, true, 1, 299, true, false, true},
      {"no stored build", true, true, 1, 300, false, false, true},
      {"the last level", true, true, 20, 999999, true, false, false},
      {"no character", true, false, 1, 300, true, false, false},
      {"no rules", false, true, 1, 300, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.rules = c.with_rules ? &rules : nullptr;
    session.model.has_character = c.has_character;
    session.model.character.level = c.level;
    session.model.character.xp = c.xp;
    session.model.build = c.build ? Json::object() : Json();
    session.model.can_level_up = !c.can_level_up;  // stale from an earlier frame
    update_level_state(session);
    EXPECT_EQ(session.model.can_level_up, c.can_level_up);
    EXPECT_EQ(session.model.xp_next > 0, c.bar);
    if (c.bar) {
      EXPECT_EQ(session.model.xp_next, static_cast<uint32_t>(rules.xp_for_level(c.level + 1)));
      EXPECT_EQ(session.model.xp_floor, rules.xp_for_level(c.level));
    }
  }
}

}  // namespace
