/*
 * Checks what level advancement adds to a derived character: feat and ability score choices at
 * class feat levels, the epic boon, the subclass name, features that later levels rewrite, and
 * offer_ability_scores on its own. Most tests derive a whole fixture character through
 * fixture_build and derive_new, then read its choices, features and scores. feature_named finds a
 * feature by its exact name. The last test drives one Derivation by hand and changes the picks
 * between calls.
 */
#include "rules/levels.h"

#include "fixture.h"
#include "rules/derivation.h"
#include "rules/derive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::derive_new;
using test::find_choice;
using test::fixture_build;
using test::fixture_rules;
using test::option_values;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

using Texts = std::vector<std::string>;

// Returns the first feature with exactly that name, or null; callers ASSERT on the result before
// dereferencing it.
const Feature* feature_named(const Character& c, std::string_view name) {
  for (const Feature& feature : c.features) {
    if (feature.name == name) return &feature;
  }
  return nullptr;
}

TEST(Levels, AbilityScoreImprovement) {
  const DerivedBuild derived =
      derive_new(fixture_build("fighter", "soldier", "dwarf", 4,
                               {{"class/L4/feat", {"ability_score_improvement"}},
                                {"class/L4/feat/scores", {"STR+1,CON+1"}}}));
  // The level 4 feat choice is keyed class/L4/feat, and its score sub-choice is keyed by that id
  // plus /scores.
  const Choice* feat = find_choice(derived.choices, "class/L4/feat");
  ASSERT_NE(feat, nullptr);
  EXPECT_EQ(feat->label, "Feat");
  EXPECT_EQ(feat->step, "level");
  EXPECT_EQ(feat->source, "Fighter");
  EXPECT_EQ(feat->noun, "feat");
  // General feats, then origin ones; the soldier's Savage Attacker is already taken.
  EXPECT_EQ(option_values(*feat),
            (Texts{"ability_score_improvement", "grappler", "alert", "magic_initiate", "skilled"}));

  const Feature* improvement =
      feature_named(derived.character, "Ability Score Improvement (level 4)");
  ASSERT_NE(improvement, nullptr);
  EXPECT_EQ(improvement->text, "Increase one score by 2 or two scores by 1.");
  EXPECT_EQ(improvement->uses_max, 0);

  const Choice* scores = find_choice(derived.choices, "class/L4/feat/scores");
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(scores->label, "Ability Score Improvement");
  EXPECT_EQ(scores->noun, "option");
  // There are 21 options: six single +2 options, one per ability from STR to CHA, then the 15
  // pairs of distinct abilities. So index 6 is the first pair, STR and DEX, and index 20 is the
  // last, WIS and CHA.
  ASSERT_EQ(scores->options.size(), 21u);
  EXPECT_EQ(scores->options[0].value, "STR+2");
  EXPECT_EQ(scores->options[0].label, "+2 Strength");
  EXPECT_EQ(scores->options[6].value, "STR+1,DEX+1");
  EXPECT_EQ(scores->options[6].label, "+1 Strength, +1 Dexterity");
  EXPECT_EQ(scores->options[20].value, "WIS+1,CHA+1");
  EXPECT_EQ(scores->options[20].label, "+1 Wisdom, +1 Charisma");

  // The soldier's +1 STR, DEX, CON on 15, 14, 13, then +1 STR and CON.
  EXPECT_EQ(derived.character.score(Ability::Str), 17);
  EXPECT_EQ(derived.character.score(Ability::Dex), 15);
  EXPECT_EQ(derived.character.score(Ability::Con), 15);
  // Both +1s are valid and fill the choice, so no problem about it is reported.
  EXPECT_THAT(derived.problems, Not(Contains(testing::HasSubstr("Ability Score"))));
}

TEST(Levels, ImprovementsStopAtTwenty) {
  const struct {
    int str;
    const char* pick;
    int str_after, dex_after;
  } cases[] = {
      {19, "STR+2", 20, 14},       {18, "STR+2", 20, 14}, {15, "STR+2", 17, 14},
      {20, "STR+1,DEX+1", 20, 15}, {19, "DEX+2", 19, 16},
  };
  // A raise past 20 is clamped rather than refused: 19 + 2 and 18 + 2 both give 20, and at 20 the
  // +1 STR is lost while DEX still gets its +1.
  for (const auto& k : cases) {
    Build build = fixture_build(
        "fighter", "acolyte", "dwarf", 4,
        {{"class/L4/feat", {"ability_score_improvement"}}, {"class/L4/feat/scores", {k.pick}}});
    // base replaces the standard array. The acolyte adds nothing to STR or DEX here, so 15 + 2
    // gives 17 and DEX stays at 14.
    build.base = {k.str, 14, 13, 12, 10, 8};
    const Character c = derive_new(build).character;
    EXPECT_EQ(c.score(Ability::Str), k.str_after) << k.str << " " << k.pick;
    EXPECT_EQ(c.score(Ability::Dex), k.dex_after) << k.str << " " << k.pick;
  }
}

TEST(Levels, FeatsAreNotOfferedTwiceUnlessRepeatable) {
  const DerivedBuild derived =
      derive_new(fixture_build("fighter", "sage", "dwarf", 8,
                               {{"class/L4/feat", {"grappler"}},
                                {"class/L6/feat", {"ability_score_improvement"}},
                                {"class/L6/feat/scores", {"STR+2"}},
                                {"class/L8/feat", {"grappler"}}}));
  // Grappler, taken at level 4, is missing from the level 6 and level 8 offers. savage_attacker is
  // offered because the sage does not already give it.
  EXPECT_EQ(option_values(*find_choice(derived.choices, "class/L6/feat")),
            (Texts{"ability_score_improvement", "alert", "magic_initiate", "savage_attacker",
                   "skilled"}));
  // The sage's Magic Initiate and the improvement are repeatable and stay offered.
  EXPECT_EQ(option_values(*find_choice(derived.choices, "class/L8/feat")),
            (Texts{"ability_score_improvement", "alert", "magic_initiate", "savage_attacker",
                   "skilled"}));
  // Picking Grappler again at level 8 is reported under the class name. The level 6 improvement
  // still becomes a feature labelled with its level.
  EXPECT_THAT(derived.problems,
              Contains("Fighter: you already have Grappler; choose another feat."));
  EXPECT_NE(feature_named(derived.character, "Ability Score Improvement (level 6)"), nullptr);
}

TEST(Levels, EpicBoon) {
  const DerivedBuild derived = derive_new(fixture_build(
      "fighter", "soldier", "dwarf", 19, {{"class/L19/boon", {"boon_of_combat_prowess"}}}));
  // The boon choice exists at level 19, keyed class/L19/boon, and not at level 18.
  const Choice* boon = find_choice(derived.choices, "class/L19/boon");
  ASSERT_NE(boon, nullptr);
  EXPECT_EQ(boon->label, "Epic Boon");
  EXPECT_THAT(option_values(*boon), ElementsAre("boon_of_combat_prowess"));
  const Feature* prowess = feature_named(derived.character, "Boon of Combat Prowess");
  ASSERT_NE(prowess, nullptr);
  EXPECT_EQ(prowess->uses_max, 3);  // STR 16 after the soldier's bonus
  EXPECT_EQ(find_choice(derive_new(fixture_build("fighter", "soldier", "dwarf", 18)).choices,
                        "class/L19/boon"),
            nullptr);
}

TEST(Levels, TheSubclassIsNamedFromItsFirstLevel) {
  const struct {
    const char* class_id;
    int level;
    const char* subclass;
  } cases[] = {
      {"fighter", 2, ""},
      {"fighter", 3, "Champion"},
      {"fighter", 20, "Champion"},
      {"monk", 2, ""},
      {"monk", 3, "Warrior of the Open Hand"},  // an empty entry still counts
      {"paladin", 20, ""},
  };
  // The subclass name stays empty below level 3, and stays empty for paladin even at level 20.
  // Once set, it is kept at every later level.
  for (const auto& k : cases) {
    const Character c =
        derive_new(fixture_build(k.class_id, "soldier", "dwarf", k.level)).character;
    EXPECT_EQ(c.subclass, k.subclass) << k.class_id << " " << k.level;
  }
  const Character champion = derive_new(fixture_build("fighter", "soldier", "dwarf", 3)).character;
  // Level 3 adds Improved Critical and keeps Action Surge.
  EXPECT_NE(feature_named(champion, "Improved Critical"), nullptr);
  EXPECT_NE(feature_named(champion, "Action Surge"), nullptr);
}

TEST(Levels, UpdatesChangeEarlierFeatures) {
  const struct {
    int level;
    const char* text;
    int uses;
    const char* recharge;
  } cases[] = {
      {4, "Regain hit points as a Bonus Action.", 2, "Long Rest"},
      {5, "Regain more hit points as a Bonus Action.", 3, "Short Rest"},
  };
  for (const auto& k : cases) {
    // Later levels replace Second Wind's text, uses and recharge, and a new character starts with
    // uses_current equal to uses_max.
    const Character c = derive_new(fixture_build("fighter", "soldier", "dwarf", k.level)).character;
    const Feature* wind = feature_named(c, "Second Wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->text, k.text) << k.level;
    EXPECT_EQ(wind->uses_max, k.uses) << k.level;
    EXPECT_EQ(wind->uses_current, k.uses) << k.level;
    EXPECT_EQ(wind->recharge, k.recharge) << k.level;
  }
}

TEST(Levels, AbilityScoresTakeOnlyTheirOwnOptions) {
  Build build;
  build.picks["x"] = {"STR+2"};
  // d is built before the picks change, and both calls see the current picks, so d reads them from
  // build.
  Derivation d(fixture_rules(), build);
  d.character.abilities = {10, 10, 10, 10, 10, 10};
  offer_ability_scores(d, "x", "Test");
  EXPECT_EQ(d.character.score(Ability::Str), 12);
  EXPECT_TRUE(d.problems.empty());
  build.picks["x"] = {"nope"};
  // A value outside the offered options is not applied, and the choice counts as unfilled, which
  // gives exactly the problem below.
  offer_ability_scores(d, "x", "Test");
  EXPECT_THAT(d.problems, ElementsAre("Test: choose 1 more for Ability Score Improvement."));
}

}  // namespace
}  // namespace vaun::client
