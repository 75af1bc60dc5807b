/*
 * Tests check_new_build and check_level_up. Each takes a build as JSON, and a level-up also takes
 * the new picks and the live character JSON. Each answers with a BuildCheck: on success its
 * character and build hold JSON and problems is empty, and on a refusal problems lists the reasons
 * and the character is null. Expected values are worked out through derive_new and the JSON
 * converters on the fixture rules, so the checks are tested against the derivation rather than
 * against fixed figures. Level-up cases start from LevelThree, a fighter kept at level 3 with
 * enough experience for level 4.
 */
#include "rules/check.h"

#include "fixture.h"
#include "rules/derive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::derive_new;
using test::fixture_build;
using test::fixture_rules;
using test::ScratchRules;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Fills in the build's open answers through autofill_build on the fixture rules, with std::nullopt
// as the last argument, so the checks below start from a build that derives with no problems.
Build filled(const Build& build) { return autofill_build(fixture_rules(), build, std::nullopt); }

TEST(CheckNewBuild, KeepsTheDerivedCharacterAndTheBuild) {
  const Build build = filled(fixture_build("warlock", "acolyte", "human"));
  // The build goes in as JSON, the form a caller would send; the check must return the character
  // derive_new makes from it and echo the build unchanged.
  const BuildCheck check = check_new_build(fixture_rules(), build_to_json(build));
  ASSERT_THAT(check.problems, IsEmpty());
  EXPECT_EQ(check.character, character_to_json(derive_new(build).character));
  EXPECT_EQ(check.build, build_to_json(build));
  EXPECT_EQ(check.character["level"], 1);
}

TEST(CheckNewBuild, RefusesWithTheProblems) {
  Build build = fixture_build("fighter", "soldier", "dwarf", 7);  // a new build is level 1
  const BuildCheck check = check_new_build(fixture_rules(), build_to_json(build));
  // The expected problems are those of the same build at level 1, because the check derives a new
  // build at level 1 whatever level it asks for; on refusal both outputs stay null.
  build.level = 1;
  EXPECT_EQ(check.problems, derive_new(build).problems);
  EXPECT_FALSE(check.problems.empty());
  EXPECT_TRUE(check.character.is_null());
  EXPECT_TRUE(check.build.is_null());
}

TEST(CheckNewBuild, OutsideJsonAndBrokenRulesGiveProblemsNotExceptions) {
  // Each text is valid JSON of the wrong shape, either not an object or a field of the wrong type;
  // every one must come back as exactly one problem with the read prefix, not as a thrown error.
  for (const char* text : {"5", "[]", "null", R"({"class": 5})", R"({"base": {"STR": "x"}})"}) {
    const BuildCheck check = check_new_build(fixture_rules(), Json::parse(text));
    ASSERT_EQ(check.problems.size(), 1u) << text;
    EXPECT_THAT(check.problems[0], StartsWith("The build could not be read: ")) << text;
  }
  ScratchRules scratch;
  // A hit die given as text makes the derivation itself fail, and derive_new throws
  // Json::type_error on such rules; check_new_build must turn that into a single rules problem.
  scratch.write("classes/fighter.json", R"({"id": "fighter", "hit_die": "ten"})");
  std::string error;
  auto rules = load_rules(scratch.dir, error);
  ASSERT_TRUE(rules) << error;
  const BuildCheck check =
      check_new_build(*rules, build_to_json(fixture_build("fighter", "soldier", "dwarf")));
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_THAT(check.problems[0], StartsWith("The rules could not check this character: "));
}

TEST(CheckNewBuild, RolledScoresMustBeTheServersRoll) {
  Build build = filled(fixture_build("monk", "soldier", "dwarf"));
  build.method = "rolled";
  // These six scores are a rolled set, and without the server's roll the check cannot accept them.
  build.base = {17, 9, 12, 11, 16, 7};
  const Json json = build_to_json(build);
  EXPECT_THAT(check_new_build(fixture_rules(), json).problems,
              ElementsAre("Abilities: use each of your rolled scores once."));
  // The roll holds the same six values in another order and passes, so the values are matched in
  // any order; changing 17 to 18 in the roll fails.
  EXPECT_THAT(check_new_build(fixture_rules(), json, Scores{7, 9, 11, 12, 16, 17}).problems,
              IsEmpty());
  EXPECT_THAT(check_new_build(fixture_rules(), json, Scores{7, 9, 11, 12, 16, 18}).problems,
              ElementsAre("Abilities: use each of your rolled scores once."));
}

// A fighter whose build was answered through level 3, and the live character
// it became, with enough experience for level 4.
struct LevelThree {
  // Derives the level-3 fighter and then marks it as played: 2700 experience is the least that
  // still earns level 4 (the Refusals test turns 2699 away), and 5 hit points leaves it wounded,
  // so level-up tests can see that state carries over.
  LevelThree() {
    build = filled(fixture_build("fighter", "soldier", "dwarf", 3));
    Character c = derive_new(build).character;
    c.xp = 2700;
    c.hp = 5;
    live = character_to_json(c);
  }
  Build build;
  Json live;
};

TEST(CheckLevelUp, TakesTheNewLevelsPicks) {
  const LevelThree three;
  // The level-4 feat and its score choice are the only new answers; every other pick comes from
  // the kept build.
  const Json picks = {{"class/L4/feat", {"ability_score_improvement"}},
                      {"class/L4/feat/scores", {"STR+2"}}};
  const BuildCheck check =
      check_level_up(fixture_rules(), build_to_json(three.build), picks, three.live);
  ASSERT_THAT(check.problems, IsEmpty());
  EXPECT_EQ(check.character["level"], 4);
  EXPECT_EQ(check.character["abilities"]["STR"], 18);
  EXPECT_EQ(check.character["xp"], 2700);
  // The level-3 maximum was 31, so level 4 adds 9 hit points, and the current 5 grows by that gain
  // instead of being healed to full.
  EXPECT_EQ(check.character["hp_max"], 40);
  EXPECT_EQ(check.character["hp"], 5 + (40 - 31));  // the wound stays; the new hit points come
  // New picks are merged into the kept build, and an earlier answer such as class/skills is
  // carried over untouched.
  EXPECT_EQ(check.build["picks"]["class/L4/feat/scores"], Json::parse(R"(["STR+2"])"));
  EXPECT_EQ(check.build["picks"]["class/skills"], Json(three.build.picks.at("class/skills")));
}

TEST(CheckLevelUp, EarlierAnswersStayAndOpenOnesMayBeAnswered) {
  LevelThree three;
  three.build.picks.erase("class/mastery");  // left open when the character was made
  const Json picks = {{"class/L4/feat", {"grappler"}},
                      {"class/skills", {"History", "Insight"}},
                      {"class/mastery", {"Greatsword", "Flail", "Spear"}}};
  const BuildCheck check =
      check_level_up(fixture_rules(), build_to_json(three.build), picks, three.live);
  ASSERT_THAT(check.problems, IsEmpty());
  EXPECT_EQ(check.build["picks"]["class/skills"], Json(three.build.picks.at("class/skills")));
  EXPECT_EQ(check.build["picks"]["class/mastery"],
            Json::parse(R"(["Greatsword", "Flail", "Spear"])"));
  EXPECT_THAT(check.character["features"],
              Contains(testing::Truly([](const Json& f) { return f["name"] == "Grappler"; })));
}

TEST(CheckLevelUp, AChoiceThatGrowsKeepsItsPicksAndTakesNewOnes) {
  // The warlock knows two spells at level 1 and three at level 2; its cantrips
  // stay at two.
  const Build one = filled(fixture_build("warlock", "soldier", "dwarf", 1,
                                         {{"class/spells", {"Hex", "Hellish Rebuke"}},
                                          {"class/cantrips", {"Eldritch Blast", "Chill Touch"}}}));
  Character c = derive_new(one).character;
  // 300 experience earns level 2.
  c.xp = 300;
  // Hex is already known, so only Armor of Agathys is added after the two kept spells; the cantrip
  // answer is dropped because that choice does not grow at level 2.
  const Json picks = {{"class/spells", {"Armor of Agathys", "Hex"}},
                      {"class/cantrips", {"Minor Illusion"}},
                      {"class/L2/invocations", {"devils_sight"}}};
  const BuildCheck check =
      check_level_up(fixture_rules(), build_to_json(one), picks, character_to_json(c));
  ASSERT_THAT(check.problems, IsEmpty());
  EXPECT_EQ(check.character["level"], 2);
  EXPECT_EQ(check.build["picks"]["class/spells"],
            Json::parse(R"(["Hex", "Hellish Rebuke", "Armor of Agathys"])"));
  EXPECT_EQ(check.build["picks"]["class/cantrips"],
            Json::parse(R"(["Eldritch Blast", "Chill Touch"])"));
}

TEST(CheckLevelUp, Refusals) {
  const LevelThree three;
  const Json build = build_to_json(three.build);
  Json not_earned = three.live;
  not_earned["xp"] = 2699;
  Json top = three.live;
  // Level 20 is the top, so no amount of experience earns another level and the same refusal
  // applies.
  top["level"] = 20;
  top["xp"] = 999999;
  Json broken = three.live;
  // Text where a number belongs makes the live character unreadable.
  broken["hp"] = "many";
  const struct {
    const char* what;
    Json build, picks, live;
    const char* problem;
  } cases[] = {
      {"missing pick", build, Json::object(), three.live, "Fighter: choose 1 more for Feat."},
      {"not earned", build, Json::object(), not_earned, "You have not earned the next level yet."},
      {"top level", build, Json::object(), top, "You have not earned the next level yet."},
      {"picks not an object", build, Json::array(), three.live,
       "The level-up picks could not be read."},
      {"live of the wrong shape", build, Json::object(), broken,
       "The character could not be read: "},
      {"build of the wrong shape", Json(5), Json::object(), three.live,
       "The kept build could not be read: "},
  };
  for (const auto& k : cases) {
    const BuildCheck check = check_level_up(fixture_rules(), k.build, k.picks, k.live);
    // Other problems may come too; each case needs only one that starts with its text, and no
    // character.
    EXPECT_THAT(check.problems, Contains(StartsWith(k.problem))) << k.what;
    EXPECT_TRUE(check.character.is_null()) << k.what;
  }
}

TEST(CheckLevelUp, ARolledBuildKeepsItsScores) {
  LevelThree three;
  // A level-up is not given the server's roll, yet the rolled scores already kept in the build
  // must still pass.
  three.build.method = "rolled";
  three.build.base = {17, 9, 12, 11, 16, 7};
  const Json picks = {{"class/L4/feat", {"grappler"}}};
  EXPECT_THAT(
      check_level_up(fixture_rules(), build_to_json(three.build), picks, three.live).problems,
      IsEmpty());
}

}  // namespace
}  // namespace vaun::client
