/*
 * Checks how apply_grants turns one grants object into character effects and offered choices, and
 * how the full derive pipeline uses those offers for origin feats, invocations, fighting styles,
 * expertise and weapon mastery. Granted applies one grants object to a fresh Derivation over the
 * shared fixture rules, with the test's picks stored in its Build so that chosen values get
 * applied. The other tests derive a whole character with fixture_build and derive_new and inspect
 * its choices, problems and sheet. Choice ids start with the prefix passed to apply_grants, so
 * "test" gives ids like test/skills.
 */
#include "rules/grants.h"

#include "fixture.h"
#include "rules/derivation.h"
#include "rules/derive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
using testing::IsEmpty;

using Texts = std::vector<std::string>;

// A working state on the fixture rules with one grants object applied.
struct Granted {
  // The picks go into build before apply_grants runs; the chosen skills and tools expected below
  // show that the Derivation reads them from this build.
  explicit Granted(const char* grants, Picks picks = {}) {
    build.picks = std::move(picks);
    apply_grants(d, Json::parse(grants), "test", "Tester", "class");
  }
  // Keep this above d: members are constructed in declaration order, and d is constructed from
  // build.
  Build build;
  Derivation d{fixture_rules(), build};
};

TEST(Grants, FixedEffects) {
  {
    // Mixed lists: entries that are not strings, such as 3 and 5, are dropped and armor names are
    // lower-cased. A save written in lower case ("wis") and an unknown ability ("XYZ") are not
    // taken.
    Granted g(R"({"armor": ["Light", "Shields", 3], "saves": ["DEX", "wis", "CON", 5],
                  "weapons": ["simple", "Longbow"], "languages": ["Elvish"],
                  "resistance": ["Fire", "Cold"], "initiative_pb": true,
                  "unarmored_defense": ["WIS", "XYZ"], "unarmored_shield": false})");
    EXPECT_THAT(g.d.armor_training, ElementsAre("light", "shields"));
    EXPECT_THAT(g.d.character.saves, ElementsAre(Ability::Dex, Ability::Con));
    // Weapons come out sorted with capitals first, so "simple", "Longbow" becomes "Longbow",
    // "simple", while resistances keep the order given.
    EXPECT_THAT(g.d.weapon_training, ElementsAre("Longbow", "simple"));
    EXPECT_THAT(g.d.granted_languages, ElementsAre("Elvish"));
    EXPECT_THAT(g.d.resistances, ElementsAre("Fire", "Cold"));
    EXPECT_TRUE(g.d.character.initiative_pb);
    EXPECT_THAT(g.d.unarmored_defense, ElementsAre(Ability::Wis));
    EXPECT_FALSE(g.d.unarmored_shield);
  }
  // A speed of 0 is not applied, so speed stays at 30; darkvision and hp_per_level start at 0 when
  // not granted.
  const struct {
    const char* grants;
    int speed, darkvision, hp_per_level;
  } sums[] = {
      {R"({"speed": 0})", 30, 0, 0},
      {R"({"speed": 35})", 35, 0, 0},
      {R"({"darkvision": 60, "hp_per_level": 1})", 30, 60, 1},
  };
  for (const auto& k : sums) {
    Granted g(k.grants);
    EXPECT_EQ(g.d.character.speed, k.speed) << k.grants;
    EXPECT_EQ(g.d.darkvision, k.darkvision) << k.grants;
    EXPECT_EQ(g.d.hp_per_level, k.hp_per_level) << k.grants;
  }
  // Applying a second grants object: darkvision keeps the larger range (120 over 60), while
  // hp_per_level and ac_armored_bonus add up, 1 + 1 = 2.
  Granted twice(R"({"darkvision": 120, "hp_per_level": 1, "ac_armored_bonus": 1})");
  apply_grants(twice.d,
               Json::parse(R"({"darkvision": 60, "hp_per_level": 1, "ac_armored_bonus": 1})"),
               "again", "Tester", "class");
  EXPECT_EQ(twice.d.darkvision, 120);
  EXPECT_EQ(twice.d.hp_per_level, 2);
  EXPECT_EQ(twice.d.ac_armored_bonus, 2);

  // A top-level array is not a grants object, so it changes nothing and offers no choice.
  Granted ignored(R"([{"darkvision": 60}])");  // not an object
  EXPECT_EQ(ignored.d.darkvision, 0);
  EXPECT_TRUE(ignored.d.choices.empty());
}

// Each case checks the id built from the "test" prefix, the label and the options. Source and step
// come from the last two apply_grants arguments, "Tester" and "class".
TEST(Grants, SkillAndToolChoices) {
  const struct {
    const char* grants;
    const char* id;
    const char* label;
    Texts options;
  } cases[] = {
      {R"({"skill_choice": {"from": ["Arcana", 4, "History"]}})",
       "test/skills",
       "Skill Proficiencies",
       {"Arcana", "History"}},
      {R"({"tool_choice": {"from": "artisan's tools"}})",
       "test/tools",
       "Tool Proficiency",
       {"Calligrapher's Supplies", "Smith's Tools"}},
      {R"({"tool_choice": {"from": ["Thieves' Tools", "gaming set"]}})",
       "test/tools",
       "Tool Proficiency",
       {"Thieves' Tools", "Dice Set", "Playing Card Set"}},
      {R"({"tool_choice": {"from": ["Dice Set", "gaming set"]}})",
       "test/tools",
       "Tool Proficiency",
       {"Dice Set", "Dice Set", "Playing Card Set"}},  // options may repeat
  };
  // A category name such as "artisan's tools" or "gaming set" expands to the fixture tools of that
  // kind, placed after any literal names. Non-strings are skipped, and a literal that also belongs
  // to a listed category appears twice.
  for (const auto& k : cases) {
    Granted g(k.grants);
    const Choice* choice = find_choice(g.d.choices, k.id);
    ASSERT_NE(choice, nullptr) << k.grants;
    EXPECT_EQ(choice->label, k.label);
    EXPECT_EQ(choice->source, "Tester");
    EXPECT_EQ(choice->step, "class");
    EXPECT_EQ(choice->count, 1);
    EXPECT_EQ(option_values(*choice), k.options) << k.grants;
  }

  // With no from list, all 18 fixture skills are offered, and the chosen skills end up sorted
  // whatever order they were picked in.
  Granted all(R"({"skill_choice": {"count": 2}})", {{"test/skills", {"Stealth", "Arcana"}}});
  EXPECT_EQ(find_choice(all.d.choices, "test/skills")->options.size(), 18u);
  EXPECT_THAT(all.d.character.skills, ElementsAre("Arcana", "Stealth"));

  // The combined choice offers 18 skills plus 7 tools. Each pick goes to skills or to tools by
  // kind, and the tools keep their pick order.
  Granted either(R"({"skill_or_tool_choice": {"count": 3}})",
                 {{"test/skills_tools", {"Arcana", "Lute", "Dice Set"}}});
  const Choice* choice = find_choice(either.d.choices, "test/skills_tools");
  EXPECT_EQ(choice->label, "Skills or Tools");
  EXPECT_EQ(choice->noun, "skill");
  EXPECT_EQ(choice->options.size(), 18u + 7u);
  EXPECT_THAT(either.d.character.skills, ElementsAre("Arcana"));
  EXPECT_THAT(either.d.tools, ElementsAre("Lute", "Dice Set"));
}

TEST(Grants, LanguageChoiceOffersTheStandardLanguagesButCommon) {
  // Nine standard languages are offered, without Common. The source text carries the reason
  // instead of the "Tester" name passed in.
  Granted g(R"({"language_choice": {}})", {{"test/languages", {"Giant"}}});
  const Choice* choice = find_choice(g.d.choices, "test/languages");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->source, "you already know Common");
  EXPECT_EQ(choice->noun, "language");
  EXPECT_EQ(choice->options.size(), 9u);
  EXPECT_THAT(option_values(*choice), testing::Not(Contains("Common")));
  EXPECT_THAT(g.d.granted_languages, ElementsAre("Giant"));

  // Without a languages file there is nothing to pick and nothing missing.
  Rules bare;
  Build build;
  Derivation d(bare, build);
  apply_grants(d, Json::parse(R"({"language_choice": {"count": 2}})"), "origin", "Languages",
               "background");
  // The choice is still recorded, exactly once, even with an empty option list.
  ASSERT_EQ(d.choices.size(), 1u);
  EXPECT_THAT(d.choices[0].options, IsEmpty());
  EXPECT_THAT(d.problems, IsEmpty());
}

TEST(Grants, Feats) {
  // An id missing from the fixture feats is reported as a problem with exactly this wording.
  Granted unknown(R"({"feat": "no_such_feat"})");
  EXPECT_THAT(unknown.d.problems, ElementsAre("Unknown feat: no_such_feat."));

  // The feat's own grants are applied under its id, with its name as source.
  Granted skilled(R"({"feat": "skilled"})", {{"test/skilled/skills_tools", {"Lute"}}});
  // The nested choice id chains the grant prefix, the feat id and the feat's own suffix: test,
  // skilled, skills_tools.
  const Choice* choice = find_choice(skilled.d.choices, "test/skilled/skills_tools");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->source, "Skilled");
  EXPECT_THAT(skilled.d.character.features,
              testing::Contains(testing::Field(&Feature::name, "Skilled")));

  // An origin feat that the background gives later is not offered before it; a
  // stored pick of it is refused at the species step and the background's copy stands.
  const DerivedBuild twice = derive_new(fixture_build(
      "fighter", "soldier", "human", 1, {{"species/versatile/feat", {"savage_attacker"}}}));
  // The refusal names the species, the background and the feat. The generic duplicate message must
  // not also appear, so the pick is reported only once.
  EXPECT_THAT(twice.problems,
              Contains("Human: the Soldier background already gives Savage Attacker; choose another feat."));
  EXPECT_THAT(twice.problems, testing::Not(Contains(testing::HasSubstr("You already have"))));
  // A repeatable one is given twice.
  const DerivedBuild repeat = derive_new(fixture_build(
      "fighter", "acolyte", "human", 1, {{"species/versatile/feat", {"magic_initiate"}}}));
  // Magic Initiate from both the acolyte background and the human pick raises no duplicate
  // problem, and each copy gets its own cantrip choice under its own prefix.
  EXPECT_THAT(repeat.problems, testing::Not(Contains(testing::HasSubstr("You already have"))));
  EXPECT_NE(find_choice(repeat.choices, "species/versatile/feat/magic_initiate/cantrips"), nullptr);
  EXPECT_NE(find_choice(repeat.choices, "background/feat/magic_initiate/cantrips"), nullptr);

  // The refused pick is cleared from chosen, and savage_attacker is left out of the soldier's
  // offer because that background already grants it.
  const Choice* origin = find_choice(twice.choices, "species/versatile/feat");
  EXPECT_EQ(origin->label, "Origin Feat");
  EXPECT_EQ(origin->step, "species");
  EXPECT_THAT(origin->chosen, IsEmpty());
  EXPECT_THAT(option_values(*origin), ElementsAre("alert", "magic_initiate", "skilled"));
  // A repeatable feat the background gives stays on offer.
  EXPECT_THAT(option_values(*find_choice(repeat.choices, "species/versatile/feat")),
              ElementsAre("alert", "magic_initiate", "savage_attacker", "skilled"));
  // An option's label and detail come from the feat's name and text in the fixture.
  EXPECT_EQ(origin->options[0].label, "Alert");
  EXPECT_EQ(origin->options[0].detail, "Add your Proficiency Bonus to Initiative.");
}

// Invocation choices are keyed by level (class/L2, class/L3). Each offers only invocations allowed
// at or below that level and drops any taken at an earlier level, so armor_of_shadows picked at
// level 2 is absent at level 3.
TEST(Grants, FeatureChoicesLeaveOutHigherLevelsAndEarlierPicks) {
  const struct {
    int level;
    Picks picks;
    const char* id;
    Texts options;
  } cases[] = {
      {2, {}, "class/L2/invocations", {"armor_of_shadows", "devils_sight"}},
      {3,
       {{"class/L2/invocations", {"armor_of_shadows"}}},
       "class/L3/invocations",
       {"devils_sight", "thirsting_blade"}},
      {3, {}, "class/L3/invocations", {"armor_of_shadows", "devils_sight", "thirsting_blade"}},
  };
  for (const auto& k : cases) {
    const DerivedBuild derived =
        derive_new(fixture_build("warlock", "acolyte", "human", k.level, k.picks));
    const Choice* choice = find_choice(derived.choices, k.id);
    ASSERT_NE(choice, nullptr) << k.id;
    EXPECT_EQ(choice->label, "Eldritch Invocations");
    EXPECT_EQ(choice->step, "level");
    EXPECT_EQ(choice->noun, "option");
    EXPECT_EQ(option_values(*choice), k.options) << k.level;
  }

  const DerivedBuild picked = derive_new(fixture_build(
      "warlock", "acolyte", "human", 2, {{"class/L2/invocations", {"devils_sight"}}}));
  // The picked option becomes a feature named after both the choice and the option, and its own
  // darkvision grant shows up as a training line of 120 feet.
  EXPECT_TRUE(has_feature(picked.character, "Eldritch Invocations: Devil's Sight"));
  EXPECT_THAT(picked.character.training, Contains("Darkvision: 120 feet"));
}

TEST(Grants, FeatOptionsTakeTheFeatsNameTextAndEffects) {
  const auto fighter = [](Texts style) {
    return derive_new(fixture_build("fighter", "soldier", "dwarf", 1,
                                    {{"class/fighting_style", std::move(style)}}));
  };
  const DerivedBuild defended = fighter({"defense"});
  const Choice* choice = find_choice(defended.choices, "class/fighting_style");
  ASSERT_NE(choice, nullptr);
  // These options keep the fixture's order rather than alphabetical order.
  EXPECT_THAT(option_values(*choice), ElementsAre("archery", "defense", "blind_fighting"));
  EXPECT_EQ(choice->options[1].label, "Defense");
  EXPECT_EQ(choice->options[1].detail, "+1 AC while wearing armour.");
  EXPECT_EQ(choice->options[2].label, "Blind Fighting");
  EXPECT_TRUE(has_feature(defended.character, "Defense"));
  // The fixture's chain mail has no DEX cap: 16 + 2, and +1 while armoured.
  EXPECT_EQ(defended.character.ac, 19);
  // Archery adds no AC, so the same armour gives 18, one less than with Defense.
  EXPECT_EQ(fighter({"archery"}).character.ac, 18);
  EXPECT_TRUE(has_feature(fighter({"blind_fighting"}).character, "Fighting Style: Blind Fighting"));
}

TEST(Grants, ExpertiseIsOfferedOnceEverySkillIsKnown) {
  const DerivedBuild derived =
      derive_new(fixture_build("fighter", "guide", "elf", 1,
                               {{"class/skills", {"Athletics", "Perception"}},
                                {"species/keen_senses/skills", {"Insight"}},
                                {"background/feat/field_expert/expertise", {"Athletics"}}}));
  const Choice* choice = find_choice(derived.choices, "background/feat/field_expert/expertise");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->label, "Expertise");
  EXPECT_EQ(choice->source, "Field Expert");
  EXPECT_EQ(choice->step, "background");
  // The offer lists, sorted, every skill the character has by then: Athletics and Perception from
  // the class, Insight from the species and the other two from the rest of the build.
  EXPECT_EQ(option_values(*choice),
            (Texts{"Athletics", "Insight", "Perception", "Stealth", "Survival"}));
  EXPECT_THAT(derived.character.expertise, ElementsAre("Athletics"));
  // It comes after the class's own choices.
  const auto position = [&](const char* id) {
    // This gives the index of the last choice with that id, as a pointer difference from the start
    // of the vector.
    return find_choice(derived.choices, id) - derived.choices.data();
  };
  EXPECT_GT(position("background/feat/field_expert/expertise"), position("class/skills"));
}

TEST(Grants, WeaponMastery) {
  const DerivedBuild fighter = derive_new(fixture_build(
      "fighter", "soldier", "dwarf", 1, {{"class/mastery", {"Greatsword", "Flail", "Dagger"}}}));
  const Choice* choice = find_choice(fighter.choices, "class/mastery");
  ASSERT_NE(choice, nullptr);
  // The fighter gets three masteries. The options cover all 13 fixture weapons, each showing its
  // mastery property as detail, with Club first.
  EXPECT_EQ(choice->count, 3);
  EXPECT_EQ(choice->source, "Fighter");
  EXPECT_EQ(choice->noun, "weapon");
  EXPECT_EQ(choice->options.size(), 13u);  // every fixture weapon is simple or martial
  EXPECT_EQ(choice->options.front().value, "Club");
  EXPECT_EQ(choice->options.front().detail, "Slow");
  const auto greatsword =
      std::find_if(fighter.character.attacks.begin(), fighter.character.attacks.end(),
                   [](const Attack& a) { return a.name == "Greatsword"; });
  ASSERT_NE(greatsword, fighter.character.attacks.end());
  // A chosen mastery is appended to that weapon's attack notes, after its properties.
  EXPECT_EQ(greatsword->notes, "Heavy, Two-Handed. Mastery: Graze.");

  // A monk gets no mastery choice at all.
  EXPECT_EQ(
      find_choice(derive_new(fixture_build("monk", "soldier", "dwarf")).choices, "class/mastery"),
      nullptr);

  Granted archer(R"({"weapon_mastery": 1, "weapons": ["Longbow", "Dagger"]})");
  // When called directly, offer_weapon_mastery offers only the weapons this derivation is trained
  // in, in sorted training order, still under the class/mastery id.
  offer_weapon_mastery(archer.d);
  EXPECT_EQ(option_values(*find_choice(archer.d.choices, "class/mastery")),
            (Texts{"Dagger", "Longbow"}));
}

}  // namespace
}  // namespace vaun::client
