/*
 * Tests derive_new and derive over the fixture rules. A build of species, background, class,
 * level, scores and picks becomes a Character, the open choices, and an ordered list of problems.
 * The Derive cases cover a new character, from hit points and training lines to feature uses. The
 * DeriveLive cases pass a live Character, so current hit points, hit dice, spent uses and slots,
 * conditions, gear and coins carry over while maxima are derived afresh. The last test shows that
 * wrongly typed rules data throws Json::type_error out of the derivation instead of becoming a
 * problem.
 */
#include "rules/derive.h"

#include "fixture.h"
#include "rules/derivation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::derive_new;
using test::find_choice;
using test::fixture_build;
using test::fixture_rules;
using test::ScratchRules;
using testing::ElementsAre;

using Texts = std::vector<std::string>;

TEST(Derive, AnEmptyBuildNamesWhatIsMissingInOrder) {
  // A default Build answers nothing, so each step names its gap, and the messages follow the step
  // order: species, background, class, then languages and the name.
  const DerivedBuild derived = derive_new(Build{});
  EXPECT_THAT(derived.problems,
              ElementsAre("Choose a species.", "Choose a background.", "Choose a class.",
                          "you already know Common: choose 2 more for Languages.",
                          "Give your character a name."));
  const Character& c = derived.character;
  EXPECT_EQ(c.level, 1);
  // With no class chosen the hit die is d8, and 8 plus the +1 of CON 13 gives 9.
  EXPECT_EQ(c.hit_die, "d8");
  EXPECT_EQ(c.hp_max, 9);  // the standard array puts 13 in CON
  EXPECT_EQ(c.hp, 9);
  EXPECT_EQ(c.hit_dice_left, 1);
  EXPECT_THAT(c.languages, ElementsAre("Common"));
  // Languages is the one choice open before species, background and class are picked, and it is
  // filed under the background step.
  ASSERT_EQ(derived.choices.size(), 1u);
  EXPECT_EQ(derived.choices[0].id, "origin/languages");
  EXPECT_EQ(derived.choices[0].step, "background");
  EXPECT_EQ(derived.choices[0].options.size(), 9u);  // the standard languages but Common
}

TEST(Derive, ProblemsFollowTheStepsInOrder) {
  Build build = fixture_build("fighter", "guide", "human");
  build.method = "point_buy";
  // Point buy with a 16 and no background bonus gives the two ability problems. The kit Z, the
  // blank name and the unlisted alignment give the last ones, which shows the list follows the
  // build steps rather than grouping by kind.
  build.base = {16, 8, 8, 8, 8, 8};
  build.bonus = {};
  build.class_kit = "Z";
  build.name = " ";
  build.alignment = "true neutral";
  EXPECT_THAT(
      derive_new(build).problems,
      ElementsAre("Abilities: point-buy scores run from 8 to 15.",
                  "Abilities: your background raises its abilities by +2 and +1, or +1 "
                  "to all three.",
                  "Human: choose 1 more for Size.", "Human: choose 1 more for Skill Proficiencies.",
                  "Human: choose 1 more for Origin Feat.",
                  "Fighter: choose 2 more for Skill Proficiencies.",
                  "Fighter: choose 1 more for Fighting Style.",
                  "you already know Common: choose 2 more for Languages.",
                  "Field Expert: choose 1 more for Expertise.",
                  "Fighter: choose 3 more for Weapon Mastery.",
                  "Fighter: choose starting equipment.", "Give your character a name.",
                  "Choose an alignment from the list, or none."));
}

TEST(Derive, NamesComeFromTheRulesEntriesAndTheLevelIsClamped) {
  const struct {
    int asked;
    int level;
  } cases[] = {{0, 1}, {-4, 1}, {7, 7}, {20, 20}, {25, 20}};
  for (const auto& k : cases) {
    const Character c = derive_new(fixture_build("fighter", "soldier", "dwarf", k.asked)).character;
    EXPECT_EQ(c.level, k.level) << k.asked;
    EXPECT_EQ(c.class_, "Fighter");
    EXPECT_EQ(c.background, "Soldier");
    EXPECT_EQ(c.species, "Dwarf");
    EXPECT_EQ(c.hit_die, "d10");
  }
}

TEST(Derive, HitPoints) {
  // Level 1 gets the full hit die plus the CON modifier, and each later level half the die plus
  // one plus the modifier. A fighter with CON 14 at level 3 has 10+2 plus twice 5+1+2, which is
  // 28; dwarf toughness adds 1 a level, giving 31.
  const Scores con14{15, 13, 14, 12, 10, 8};
  const Scores con10{15, 14, 10, 13, 12, 8};
  const Scores con3{15, 14, 3, 13, 12, 8};  // modifier -4
  const struct {
    const char* what;
    const char* class_id;
    const char* species;
    Scores base;
    int level;
    int hp;
  } cases[] = {
      {"fighter 3, CON 14", "fighter", "elf", con14, 3, 10 + 2 + 2 * (2 + 5 + 1)},
      {"fighter 1, dwarf toughness", "fighter", "dwarf", con14, 1, 10 + 2 + 1},
      {"fighter 3, dwarf toughness", "fighter", "dwarf", con14, 3, 13 + 2 * (2 + 1 + 5 + 1)},
      {"wizard 1, CON 10", "wizard", "elf", con10, 1, 6},
      {"wizard 1, CON 3", "wizard", "elf", con3, 1, 2},
      {"wizard 2, CON 3: at least 1 a level", "wizard", "elf", con3, 2, 3},
      {"wizard 5, CON 3", "wizard", "elf", con3, 5, 6},
  };
  // With CON 3 (-4) a wizard gets 6-4=2 at level 1. Each later level would give 4-4=0 but is
  // raised to 1, so level 2 gives 3 and level 5 gives 6.
  for (const auto& k : cases) {
    Build build = fixture_build(k.class_id, "acolyte", k.species, k.level);
    build.base = k.base;
    const Character c = derive_new(build).character;
    EXPECT_EQ(c.hp_max, k.hp) << k.what;
    EXPECT_EQ(c.hp, k.hp) << k.what;
    // One hit die per level, all unspent on a new character.
    EXPECT_EQ(c.hit_dice_left, k.level) << k.what;
  }
}

TEST(Derive, SpeciesTraitsWaitForTheirLevel) {
  for (int level : {1, 2, 3, 4}) {
    const DerivedBuild derived = derive_new(fixture_build("fighter", "soldier", "elf", level));
    // Elven Lineage and its ability choice appear only from level 3, while Keen Senses is there
    // from level 1.
    const bool expected = level >= 3;
    EXPECT_EQ(has_feature(derived.character, "Elven Lineage"), expected) << level;
    EXPECT_EQ(find_choice(derived.choices, "species/elven_lineage/ability") != nullptr, expected)
        << level;
    EXPECT_TRUE(has_feature(derived.character, "Keen Senses")) << level;
  }
}

TEST(Derive, SpeciesSizeAndSpeed) {
  const struct {
    const char* species;
    Texts size_pick;
    const char* size;
    int speed;
  } cases[] = {
      {"human", {"Small"}, "Small", 30},
      {"human", {"Huge"}, "Medium", 30},  // not an option: the first of none is Medium
      {"dwarf", {}, "Medium", 30},
  };
  for (const auto& k : cases) {
    Build build = fixture_build("monk", "acolyte", k.species);
    // An empty size pick (the dwarf) or one outside the options leaves the size at Medium; speed
    // 30 comes from the species.
    build.picks["species/size"] = k.size_pick;
    const Character c = derive_new(build).character;
    EXPECT_EQ(c.size, k.size) << k.species;
    EXPECT_EQ(c.speed, k.speed) << k.species;
  }
  Build wood_elf = fixture_build("fighter", "acolyte", "elf", 1, {{"species/lineage", {"wood"}}});
  // The wood lineage raises the elf's speed to 35.
  EXPECT_EQ(derive_new(wood_elf).character.speed, 35);
  wood_elf.class_ = "monk";
  wood_elf.level = 2;  // the monk's own speed at level 2 comes later and wins
  EXPECT_EQ(derive_new(wood_elf).character.speed, 40);
}

TEST(Derive, TrainingLines) {
  Build soldier =
      fixture_build("fighter", "soldier", "dwarf", 1, {{"background/tools", {"Dice Set"}}});
  // Lines come in the order armor, weapons, tools, resistances and darkvision, and a line with
  // nothing in it is left out, as the wizard shows with no armor, resistance or darkvision.
  EXPECT_THAT(derive_new(soldier).character.training,
              ElementsAre("Armor: Light, Medium, Heavy, Shields", "Weapons: Martial, Simple",
                          "Tools: Dice Set", "Resistances: Poison", "Darkvision: 120 feet"));
  EXPECT_THAT(derive_new(fixture_build("wizard", "sage", "human")).character.training,
              ElementsAre("Weapons: Simple", "Tools: Calligrapher's Supplies"));

  // Weapon names sort before the lower-case categories.
  ScratchRules scratch;
  // Categories appear capitalised in the line, and armor entries are sorted too, so Light comes
  // before Shields.
  scratch.write("classes/archer.json",
                R"({"id": "archer", "name": "Archer", "weapons": ["martial", "simple", "Longbow"],
                    "armor": ["Shields", "Light"]})");
  std::string error;
  auto rules = load_rules(scratch.dir, error);
  ASSERT_TRUE(rules) << error;
  EXPECT_THAT(derive_new(fixture_build("archer", "acolyte", "human"), *rules).character.training,
              ElementsAre("Armor: Light, Shields", "Weapons: Longbow, Martial, Simple",
                          "Tools: Calligrapher's Supplies"));
}

TEST(Derive, LanguagesStartWithCommonAndKeepEachOnce) {
  Build build = fixture_build("fighter", "acolyte", "human", 1,
                              {{"origin/languages", {"Common", "Elvish", "Elvish", "Dwarvish"}}});
  const DerivedBuild derived = derive_new(build);
  // Common comes first; the duplicate Elvish and the picked Common are dropped, and the choice's
  // chosen list keeps only what the pick added.
  EXPECT_THAT(derived.character.languages, ElementsAre("Common", "Elvish", "Dwarvish"));
  EXPECT_THAT(find_choice(derived.choices, "origin/languages")->chosen,
              ElementsAre("Elvish", "Dwarvish"));
}

TEST(Derive, FeatureUsesFollowTheFinalScoresAndLevel) {
  Character c;
  c.level = 5;
  // At level 5 the proficiency bonus is 3; STR 16 gives +3 and CHA 8 gives -1.
  c.abilities = {16, 10, 10, 10, 10, 8};
  const struct {
    const char* max;
    int uses;
  } cases[] = {
      {"3", 3},           {"0", 0},           {"\"PB\"", 3},
      {"\"MOD:STR\"", 3}, {"\"MOD:CHA\"", 1},  // -1, but at least 1
      {"\"MOD:XYZ\"", 1}, {"\"pb\"", 0},      {"2.5", 0},
      {"null", 0},        {"[1]", 0},
  };
  // A whole number, "PB" and "MOD:" with an ability key are counted. The lower-case pb, a
  // fraction, null and an array give 0, and an unknown ability after MOD: gives 1, like the
  // negative CHA.
  for (const auto& k : cases) EXPECT_EQ(eval_uses_max(c, Json::parse(k.max)), k.uses) << k.max;

  // The dwarf's "PB" uses are counted at the character's level.
  const DerivedBuild derived = derive_new(fixture_build("fighter", "soldier", "dwarf", 9));
  const auto& features = derived.character.features;
  auto stonecunning = std::find_if(features.begin(), features.end(),
                                   [](const Feature& f) { return f.name == "Stonecunning"; });
  ASSERT_NE(stonecunning, features.end());
  EXPECT_EQ(stonecunning->uses_max, 4);
  EXPECT_EQ(stonecunning->uses_current, 4);
  EXPECT_EQ(stonecunning->recharge, "Long Rest");
}

// The monk of these tests has CON 14 and 38 hit points at level 5.
Build monk_at_five() {
  Build build = fixture_build("monk", "acolyte", "human", 5);
  build.base = {12, 15, 14, 8, 13, 10};
  return build;
}

TEST(DeriveLive, HitPointsAndHitDiceCarryOver) {
  // kHuge checks that adding the new hit points and hit dice neither overflows nor goes below
  // zero.
  constexpr int kHuge = std::numeric_limits<int>::max();
  // Current hit points rise by what the maximum grew (38-30=8, so 20 becomes 28) and are held
  // between 0 and the new maximum, so 45 ends at 38. Hit dice rise by one for each level gained
  // and are held between 0 and the level; at the same level nothing changes.
  const struct {
    const char* what;
    int hp, hp_max, level, dice;
    int expected_hp, expected_dice;
  } cases[] = {
      {"wounded, gains the new hit points", 20, 30, 4, 4, 28, 5},
      {"down, gains the new hit points", 0, 30, 4, 0, 8, 1},
      {"more than the new maximum", 45, 50, 4, 2, 38, 3},
      {"same level again", 30, 38, 5, 3, 30, 3},
      {"absurd numbers stay in range", kHuge, 0, 4, kHuge, 38, 5},
      {"negative numbers stay in range", -kHuge, kHuge, 4, -kHuge, 0, 0},
  };
  for (const auto& k : cases) {
    Character live;
    live.hp = k.hp;
    live.hp_max = k.hp_max;
    live.level = k.level;
    live.hit_dice_left = k.dice;
    // The live record supplies only state; the maxima come from the build at level 5.
    const Character c = derive(fixture_rules(), monk_at_five(), std::nullopt, &live).character;
    EXPECT_EQ(c.hp_max, 38) << k.what;
    EXPECT_EQ(c.hp, k.expected_hp) << k.what;
    EXPECT_EQ(c.hit_dice_left, k.expected_dice) << k.what;
  }
}

TEST(DeriveLive, SpentUsesAndSlotsStaySpent) {
  const struct {
    const char* what;
    // The count spent is kept as the maximum grows from 2 to 3, so one of two spent leaves two of
    // three. Counts outside 0 to the old maximum are clamped: 5 ends at the new maximum 3, and -4
    // (six spent) ends at 0.
    int current, max;
    int expected;
  } cases[] = {
      {"one of two spent, grows to three", 1, 2, 2},
      {"all spent", 0, 2, 1},
      {"more than the maximum", 5, 2, 3},
      {"more spent than the new maximum", -4, 2, 0},
  };
  for (const auto& k : cases) {
    Character live;
    live.level = 4;
    live.features = {{"Monk's Focus", "old text", k.current, k.max, "Short Rest"},
                     {"Martial Arts", "", 0, 0, ""}};
    const Character c = derive(fixture_rules(), monk_at_five(), std::nullopt, &live).character;
    auto focus = std::find_if(c.features.begin(), c.features.end(),
                              [](const Feature& f) { return f.name == "Monk's Focus"; });
    ASSERT_NE(focus, c.features.end());
    EXPECT_EQ(focus->uses_max, 3) << k.what;
    EXPECT_EQ(focus->uses_current, k.expected) << k.what;
  }

  Character live;
  live.level = 4;
  // Slot levels map to current, maximum and recharge. One level-1 slot of two was spent, so the
  // paladin's four become three; the level-3 entry is dropped because a level-5 paladin has none,
  // and the new level-2 slots start full.
  live.spell_slots = {{1, {1, 2, "Long Rest"}}, {3, {0, 1, "Long Rest"}}};
  const Character paladin =
      derive(fixture_rules(), fixture_build("paladin", "acolyte", "human", 5), std::nullopt, &live)
          .character;
  EXPECT_EQ(paladin.spell_slots,
            (std::map<std::int32_t, SlotUse>{{1, {3, 4, "Long Rest"}}, {2, {2, 2, "Long Rest"}}}));
}

TEST(DeriveLive, StateGearAndCoinsComeFromTheLiveCharacter) {
  Character live;
  live.level = 4;
  live.xp = 6600;
  live.hp_temp = 4;
  live.conditions = {"Poisoned"};
  live.condition_notes = {{"Poisoned", "Giant spider", "a long rest", 12}};
  live.marks = {"Scar across the brow"};
  live.inspiration = true;
  live.exhaustion = 1;
  live.death_successes = 1;
  live.death_failures = 2;
  live.inventory = {{"Spear", 1, ""}, {"Rope", 2, ""}};
  live.gp = 7;
  live.sp = 3;
  live.cp = 2;
  // Everything checked below is play state that derivation copies from the live record.
  const Character c = derive(fixture_rules(), monk_at_five(), std::nullopt, &live).character;
  EXPECT_EQ(c.xp, 6600);
  EXPECT_EQ(c.hp_temp, 4);
  EXPECT_EQ(c.conditions, live.conditions);
  EXPECT_EQ(c.condition_notes, live.condition_notes);
  EXPECT_EQ(c.marks, live.marks);
  EXPECT_TRUE(c.inspiration);
  EXPECT_EQ(c.exhaustion, 1);
  EXPECT_EQ(c.death_successes, 1);
  EXPECT_EQ(c.death_failures, 2);
  EXPECT_EQ(c.inventory, live.inventory);  // no starting kit on a level-up
  EXPECT_EQ(c.gp, 7);
  EXPECT_EQ(c.sp, 3);
  EXPECT_EQ(c.cp, 2);
  // The carried spear and the unarmed strike are the attacks, and with no armor in the inventory
  // the AC comes from the monk's Unarmored Defense.
  ASSERT_EQ(c.attacks.size(), 2u);
  EXPECT_EQ(c.attacks[0].name, "Spear");
  EXPECT_EQ(c.attacks[1].name, "Unarmed Strike");
  EXPECT_EQ(c.ac_note, "Unarmored Defense.");
}

TEST(Derive, WrongTypesInTheRulesRaiseTheJsonLibrarysErrors) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {
      {"classes/fighter.json", R"({"id": "fighter", "name": "Fighter", "hit_die": "ten"})"},
      {"classes/fighter.json", R"({"id": "fighter", "features": [{"name": 5}]})"},
      {"species.json", R"({"species": [{"id": "elf", "speed": "fast"}]})"},
  };
  // Each file holds one value of the wrong JSON type. load_rules accepts it, and only the
  // derivation reads that field, so the error shows up there.
  for (const auto& k : cases) {
    ScratchRules scratch;
    scratch.write(k.file, k.text);
    std::string error;
    auto rules = load_rules(scratch.dir, error);
    ASSERT_TRUE(rules) << error;
    EXPECT_THROW(derive_new(fixture_build("fighter", "acolyte", "elf"), *rules), Json::type_error)
        << k.text;
  }
}

}  // namespace
}  // namespace vaun::client
