// The game's own rules, derived through the engine: each case is the smallest
// build that shows a rule the sheet must get right.
#include "rules/derive.h"

#include "fixture.h"
#include "rules/character.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::find_choice;
using test::option_values;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using Texts = std::vector<std::string>;

const Rules& shipped_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules", error);
    if (!loaded) ADD_FAILURE() << "shipped rules: " << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

// The build written as JSON, at a level, named so the details check passes.
Build build_at(const char* json, int level) {
  Build build;
  build_from_json(Json::parse(json), build);
  build.level = level;
  build.name = "Tester";
  return build;
}

// Every open choice filled, as the inspector's autofill does.
Build filled(const char* json, int level) {
  return autofill_build(shipped_rules(), build_at(json, level), std::nullopt);
}

DerivedBuild derived(const Build& build, const Character* live = nullptr) {
  return derive(shipped_rules(), build, std::nullopt, live);
}

// A live character carrying only these items, for gear no starting kit gives.
Character carrying(Texts items) {
  Character live;
  for (std::string& item : items) live.inventory.push_back({std::move(item), 1, ""});
  return live;
}

const Attack* attack_named(const Character& c, std::string_view name) {
  auto it = std::find_if(c.attacks.begin(), c.attacks.end(),
                         [&](const Attack& a) { return a.name == name; });
  return it == c.attacks.end() ? nullptr : &*it;
}

Texts spell_names(const Character& c) {
  Texts names;
  for (const SpellEntry& spell : c.spells) names.push_back(spell.name);
  return names;
}

constexpr const char* kDwarfFighter =
    R"({"class": "fighter", "background": "soldier", "species": "dwarf",
        "bonus": {"STR": 2, "CON": 1}, "picks": {"class/L19/boon": ["boon_of_truesight"]}})";

// The epic boon is asserted against the same picks one level lower, so the only difference between
// the two derivations is whether the level-19 pick exists.
TEST(ShippedRules, FeatsRaiseTheScoreTheyName) {
  // The epic boon's +1 is offered and applied; the level before has no boon.
  const Build at19 = filled(kDwarfFighter, 19);
  const DerivedBuild after = derived(at19);
  ASSERT_THAT(after.problems, IsEmpty());
  // The choice id nests the chosen boon's id under the boon pick, and autofill has already filled
  // its single ability, so the test reads which score it raised rather than fixing one.
  const Choice* increase = find_choice(after.choices, "class/L19/boon/boon_of_truesight/increase");
  ASSERT_NE(increase, nullptr);
  EXPECT_EQ(increase->noun, "ability");
  ASSERT_EQ(increase->chosen.size(), 1u);
  // The chosen text is an ability's short name, turned back into the enum so both characters can
  // be asked for that same score.
  const auto raised = static_cast<Ability>(ability_index(increase->chosen.front()));
  // Both levels share the picks of levels 1 to 18, so only the boon differs.
  Build same_picks = at19;
  same_picks.level = 18;
  // Derivation is deterministic for a given build, so the level-18 score plus the boon's 1 must
  // equal the level-19 score exactly.
  EXPECT_EQ(derived(same_picks).character.score(raised) + 1, after.character.score(raised));

  // An epic boon raises a score past 20, up to 30; Grappler stops at 20.
  const char* strong =
      R"({"class": "fighter", "background": "soldier", "species": "dwarf",
          "bonus": {"STR": 2, "CON": 1},
          "picks": {"class/L4/feat": ["ability_score_improvement"],
                    "class/L4/feat/scores": ["STR+2"],
                    "class/L6/feat": ["ability_score_improvement"],
                    "class/L6/feat/scores": ["STR+1,DEX+1"],
                    "class/L8/feat": ["grappler"], "class/L8/feat/grappler/increase": ["STR"],
                    "class/L19/boon": ["boon_of_combat_prowess"],
                    "class/L19/boon/boon_of_combat_prowess/increase": ["STR"]}})";
  // Strength reaches 20 at level 6 (15 + 2, then +2, then +1), so by level 8 Grappler has nothing
  // left to give it; the pick of STR cannot stand once the build is filled, and it is restored
  // below.
  Build strong_build = filled(strong, 19);
  const DerivedBuild nineteen = derived(strong_build);
  // Reaching 21 shows that only the boon went past 20 and that Grappler added nothing.
  EXPECT_EQ(nineteen.character.score(Ability::Str), 21);  // 15 + 2, +2, +1, then the boon
  // Strength is already at Grappler's cap, so the only option left is Dexterity.
  EXPECT_THAT(option_values(*find_choice(nineteen.choices, "class/L8/feat/grappler/increase")),
              ElementsAre("DEX"));
  strong_build.picks["class/L8/feat/grappler/increase"] = {"STR"};  // as the build asked
  // The restored STR pick is refused with one problem and nothing else, which shows the cap is
  // reported rather than silently clamped.
  EXPECT_THAT(derived(strong_build).problems,
              ElementsAre("Grappler: your Strength is already 20; choose another ability."));

  // Capstones raise two scores by 4, to at most 25.
  Build monk_build = filled(R"({"class": "monk", "background": "soldier", "species": "human",
                                "bonus": {"DEX": 2, "CON": 1}})",
                            20);
  const DerivedBuild monk = derived(monk_build);
  // Reusing the level-20 picks at level 19 isolates the capstone, as with the boon above; the min
  // allows for a score already above 21.
  monk_build.level = 19;
  const DerivedBuild monk19 = derived(monk_build);
  EXPECT_EQ(monk.character.score(Ability::Dex),
            std::min(25, monk19.character.score(Ability::Dex) + 4));
  EXPECT_EQ(monk.character.score(Ability::Wis),
            std::min(25, monk19.character.score(Ability::Wis) + 4));
}

TEST(ShippedRules, SpeciesSpellsArriveAtLevelsThreeAndFive) {
  const struct {
    const char* build;
    int level;
    Texts spells;
  } cases[] = {
      {R"({"class": "fighter", "background": "soldier", "species": "elf",
           "bonus": {"STR": 2, "CON": 1}, "picks": {"species/lineage": ["drow"]}})",
       5, {"Dancing Lights", "Faerie Fire", "Darkness"}},
      {R"({"class": "fighter", "background": "soldier", "species": "elf",
           "bonus": {"STR": 2, "CON": 1}, "picks": {"species/lineage": ["drow"]}})",
       3, {"Dancing Lights", "Faerie Fire"}},
      {R"({"class": "fighter", "background": "soldier", "species": "elf",
           "bonus": {"STR": 2, "CON": 1}, "picks": {"species/lineage": ["wood_elf"]}})",
       2, {"Druidcraft"}},
      {R"({"class": "barbarian", "background": "soldier", "species": "tiefling",
           "bonus": {"STR": 2, "CON": 1}, "picks": {"species/legacy": ["infernal"]}})",
       5, {"Thaumaturgy", "Fire Bolt", "Hellish Rebuke", "Darkness"}},
  };
  // Each build is autofilled at its own level, and the expected names are compared in order, so a
  // spell arriving early or late, or out of order, fails the case.
  for (const auto& k : cases) {
    const DerivedBuild d = derived(filled(k.build, k.level));
    EXPECT_THAT(d.problems, IsEmpty()) << k.build;
    EXPECT_EQ(spell_names(d.character), k.spells) << k.level << " " << k.build;
  }
}

TEST(ShippedRules, SpeedBonusesAddUpAndKeepTheirArmourConditions) {
  constexpr const char* kGoliathMonk =
      R"({"class": "monk", "background": "soldier", "species": "goliath",
          "bonus": {"DEX": 2, "CON": 1}})";
  constexpr const char* kGoliathBarbarian =
      R"({"class": "barbarian", "background": "soldier", "species": "goliath",
          "base": {"STR": 15, "DEX": 13, "CON": 14, "INT": 8, "WIS": 12, "CHA": 10},
          "bonus": {"STR": 2, "CON": 1}})";
  // Strength 12 gets no species bonus here, so the heavy armour in this fighter's kit is worn
  // above the wearer's Strength and costs speed: the expected 20 is below what the other human
  // cases would give.
  constexpr const char* kWeakFighter =
      R"({"class": "fighter", "background": "soldier", "species": "human",
          "base": {"STR": 12, "DEX": 15, "CON": 14, "INT": 8, "WIS": 13, "CHA": 10},
          "bonus": {"DEX": 2, "CON": 1}})";
  const struct {
    const char* what;
    const char* build;
    int level;
    Texts gear;  // carried instead of the starting kit; empty: the kit
    int speed;
  } cases[] = {
      {"goliath monk, level 1", kGoliathMonk, 1, {}, 35},
      {"goliath monk, level 2", kGoliathMonk, 2, {}, 45},
      {"goliath monk, level 6", kGoliathMonk, 6, {}, 50},
      {"goliath monk, level 18", kGoliathMonk, 18, {}, 65},
      {"a monk in armour", kGoliathMonk, 6, {"Leather Armor"}, 35},
      {"a monk with a shield", kGoliathMonk, 6, {"Shield"}, 35},
      {"goliath barbarian, level 5", kGoliathBarbarian, 5, {}, 45},
      {"a barbarian in medium armour", kGoliathBarbarian, 5, {"Scale Mail"}, 45},
      {"a barbarian in heavy armour", kGoliathBarbarian, 5, {"Chain Mail"}, 35},
      {"heavy armour above the wearer's Strength", kWeakFighter, 1, {}, 20},
  };
  for (const auto& k : cases) {
    const Build build = filled(k.build, k.level);
    const Character live = carrying(k.gear);
    // An empty gear list passes no live character, so the starting kit is worn; otherwise the live
    // inventory is all the character has. The unused Character is harmless.
    const DerivedBuild d = derived(build, k.gear.empty() ? nullptr : &live);
    EXPECT_EQ(d.character.speed, k.speed) << k.what;
  }
}

TEST(ShippedRules, ArcheryAddsTwoToRangedAttackRolls) {
  const DerivedBuild d = derived(filled(
      R"({"class": "fighter", "background": "soldier", "species": "human",
          "bonus": {"DEX": 2, "CON": 1}, "class_kit": "B",
          "picks": {"class/fighting_style": ["archery"]}})",
      1));
  // Kit B gives both a longbow and a scimitar, so one build shows both sides of the rule.
  ASSERT_THAT(d.problems, IsEmpty());
  const Attack* longbow = attack_named(d.character, "Longbow");
  const Attack* scimitar = attack_named(d.character, "Scimitar");
  ASSERT_NE(longbow, nullptr);
  ASSERT_NE(scimitar, nullptr);
  // Archery is stored as the attack's own bonus, apart from the ability and proficiency, which
  // attack_bonus adds on top.
  EXPECT_EQ(longbow->bonus, 2);
  // DEX 15 + 2 gives +3, the proficiency bonus +2, Archery +2.
  EXPECT_EQ(d.character.attack_bonus(*longbow), 7);
  // The scimitar is a melee weapon, so the fighting style adds nothing to it.
  EXPECT_EQ(scimitar->bonus, 0);
}

TEST(ShippedRules, MartialArtsAndTheUnarmedStrike) {
  constexpr const char* kMonk =
      R"({"class": "monk", "background": "soldier", "species": "human",
          "base": {"STR": 10, "DEX": 15, "CON": 13, "INT": 8, "WIS": 14, "CHA": 12},
          "bonus": {"DEX": 2, "CON": 1}})";
  const struct {
    int level;
    const char* die;
  } dice[] = {{1, "1d6"}, {4, "1d6"}, {5, "1d8"}, {11, "1d10"}, {17, "1d12"}};
  // The die steps up at levels 5, 11 and 17; level 4 is included to show that nothing changes just
  // before a step.
  for (const auto& k : dice) {
    const DerivedBuild d = derived(filled(kMonk, k.level));
    const Attack* fist = attack_named(d.character, "Unarmed Strike");
    const Attack* spear = attack_named(d.character, "Spear");
    ASSERT_NE(fist, nullptr) << k.level;
    ASSERT_NE(spear, nullptr) << k.level;
    EXPECT_EQ(fist->damage, k.die) << k.level;
    EXPECT_EQ(fist->ability, Ability::Dex) << k.level;
    // Dexterity is used for the spear as well, because it counts as a monk weapon.
    EXPECT_EQ(spear->ability, Ability::Dex) << k.level;
    // The spear's own 1d6 is kept while the die is no bigger.
    EXPECT_EQ(spear->damage, k.level < 5 ? "1d6" : k.die) << k.level;
    const Attack* bow = attack_named(d.character, "Shortbow");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->damage, "1d6") << "a ranged weapon is no monk weapon";
  }
  // A Light martial melee weapon is a monk weapon; a shield ends Martial Arts.
  const Build monk5 = filled(kMonk, 5);
  // At level 5 the die is a d8, which beats the shortsword's own die; the greatsword is not Light,
  // so it keeps its 2d6 and Strength.
  const Character shortsword = carrying({"Shortsword", "Greatsword"});
  const DerivedBuild armed = derived(monk5, &shortsword);
  EXPECT_EQ(attack_named(armed.character, "Shortsword")->damage, "1d8");
  EXPECT_EQ(attack_named(armed.character, "Greatsword")->damage, "2d6");
  EXPECT_EQ(attack_named(armed.character, "Greatsword")->ability, Ability::Str);
  const Character shield = carrying({"Spear", "Shield"});
  // The same level-5 monk with a shield loses Martial Arts entirely: the spear goes back to its
  // own die and the fist to a flat 1.
  const DerivedBuild shielded = derived(monk5, &shield);
  EXPECT_EQ(attack_named(shielded.character, "Spear")->damage, "1d6");
  EXPECT_EQ(attack_named(shielded.character, "Unarmed Strike")->damage, "1");

  // Everyone else strikes for 1 + Strength.
  const DerivedBuild fighter = derived(filled(kDwarfFighter, 1));
  const Attack* fist = attack_named(fighter.character, "Unarmed Strike");
  ASSERT_NE(fist, nullptr);
  // The fighter's fist is a plain Strength attack with a flat 1 damage and no extra bonus.
  EXPECT_EQ(*fist, (Attack{"Unarmed Strike", Ability::Str, true, "1", "bludgeoning", "", 0}));
  // Dwarf Strength 15 + 2 is 17, a +3 modifier, so 1 + 3 prints as 4.
  EXPECT_EQ(fighter.character.damage_text(*fist), "4 bludgeoning");
}

TEST(ShippedRules, ChoicesLeaveOutWhatTheCharacterHas) {
  const struct {
    const char* what;
    const char* build;
    int level;
    const char* choice;
    const char* held;
    const char* problem;
  } cases[] = {
      {"a skill the background gives", R"({"class": "fighter", "background": "soldier",
           "species": "human", "bonus": {"STR": 2, "CON": 1},
           "picks": {"species/skillful/skills": ["Athletics"]}})",
       1, "species/skillful/skills", "Athletics",
       "Human: you already have Athletics; choose another skill."},
      {"a skill a species trait gave", R"({"class": "fighter", "background": "soldier",
           "species": "elf", "bonus": {"STR": 2, "CON": 1},
           "picks": {"species/keen_senses/skills": ["Perception"],
                     "class/skills": ["Perception"]}})",
       1, "class/skills", "Perception",
       "Fighter: you already have Perception; choose another skill."},
      {"expertise taken at level 1", R"({"class": "rogue", "background": "criminal",
           "species": "human", "bonus": {"DEX": 2, "CON": 1},
           "picks": {"class/skills": ["Acrobatics", "Athletics", "Deception", "Insight"],
                     "class/feature0/expertise": ["Stealth", "Sleight of Hand"],
                     "class/L6/Expertise/expertise": ["Stealth"]}})",
       6, "class/L6/Expertise/expertise", "Stealth",
       "Rogue: you already have expertise in Stealth; choose another skill."},
      {"a language the origin picked", R"({"class": "rogue", "background": "criminal",
           "species": "human", "bonus": {"DEX": 2, "CON": 1},
           "picks": {"origin/languages": ["Elvish", "Dwarvish"],
                     "class/feature2/languages": ["Elvish"]}})",
       1, "class/feature2/languages", "Elvish",
       "You already know Elvish; choose another language."},
      {"a feat the background gives", R"({"class": "fighter", "background": "soldier",
           "species": "human", "bonus": {"STR": 2, "CON": 1},
           "picks": {"species/versatile/feat": ["savage_attacker"]}})",
       1, "species/versatile/feat", "savage_attacker",
       "Human: the Soldier background already gives Savage Attacker; choose another feat."},
  };
  for (const auto& k : cases) {
    // The build is not filled here, so the clashing picks stay as written. Each case checks both
    // halves of the rule: the held value is missing from the options, and the stale pick is
    // reported.
    const DerivedBuild d = derived(build_at(k.build, k.level));
    const Choice* choice = find_choice(d.choices, k.choice);
    ASSERT_NE(choice, nullptr) << k.what;
    EXPECT_THAT(option_values(*choice), Not(Contains(k.held))) << k.what;
    EXPECT_THAT(d.problems, Contains(k.problem)) << k.what;
  }

  // The feat a background gives is not offered to the species before it; the
  // background's copy stands, and the species' pick is the one left to make again.
  constexpr const char* kHumanSoldier = R"({"class": "fighter", "background": "soldier", "species": "human",
      "bonus": {"STR": 2, "CON": 1}, "picks": {"species/versatile/feat": ["savage_attacker"]}})";
  // The species pick of Savage Attacker clashes with the background's copy, but only the species'
  // choice is cleared; no generic duplicate problem is raised.
  const DerivedBuild soldier = derived(build_at(kHumanSoldier, 1));
  EXPECT_THAT(soldier.problems, Not(Contains(testing::HasSubstr("You already have the"))));
  EXPECT_TRUE(std::any_of(soldier.character.features.begin(), soldier.character.features.end(),
                          [](const Feature& f) { return f.name == "Savage Attacker"; }));
  // Clearing the pick leaves the choice empty rather than removing it, so the sheet still asks for
  // a feat there.
  EXPECT_THAT(find_choice(soldier.choices, "species/versatile/feat")->chosen, IsEmpty());
  // Another background leaves it on offer.
  constexpr const char* kHumanSage = R"({"class": "fighter", "background": "sage", "species": "human",
      "bonus": {"CON": 2, "INT": 1}})";
  // The sage gives no feat, so the species may take Savage Attacker.
  const DerivedBuild sage = derived(build_at(kHumanSage, 1));
  EXPECT_THAT(option_values(*find_choice(sage.choices, "species/versatile/feat")), Contains("savage_attacker"));
  // A feat choice after the background still offers it, and says it is taken.
  constexpr const char* kWarlockSoldier = R"({"class": "warlock", "background": "soldier", "species": "dwarf",
      "bonus": {"STR": 2, "CON": 1},
      "picks": {"class/L2/invocations": ["lessons_of_the_first_ones"],
                "class/L2/invocations/lessons_of_the_first_ones/feat": ["savage_attacker"]}})";
  // The invocation's feat comes after the background, so the option is still listed, but taking it
  // yields the problem below rather than a second copy.
  const DerivedBuild warlock = derived(build_at(kWarlockSoldier, 2));
  const Choice* lessons = find_choice(warlock.choices, "class/L2/invocations/lessons_of_the_first_ones/feat");
  ASSERT_NE(lessons, nullptr);
  EXPECT_THAT(option_values(*lessons), Contains("savage_attacker"));
  EXPECT_THAT(warlock.problems, Contains("You already have the Savage Attacker feat; choose another."));

  // The filler never picks what the character is given outright: the elf's
  // Keen Senses leaves out the acolyte's Insight.
  const DerivedBuild elf = derived(filled(
      R"({"class": "fighter", "background": "acolyte", "species": "elf",
          "bonus": {"INT": 2, "WIS": 1}})",
      1));
  // Keen Senses and the background both could give Insight, yet the filled build has no problems,
  // so the filler chose a different skill.
  EXPECT_THAT(elf.problems, IsEmpty());
  // Five distinct skills means nothing the filler chose overlapped with a skill the character was
  // given.
  EXPECT_EQ(elf.character.skills.size(), 2u + 1u + 2u);  // background, Keen Senses, class
}

TEST(ShippedRules, RestrictedChoicesOfferOnlyWhatTheRulesAllow) {
  // Scholar's expertise goes only to a proficient skill of its list.
  const DerivedBuild scholar = derived(build_at(
      R"({"class": "wizard", "background": "soldier", "species": "human",
          "bonus": {"STR": 2, "CON": 1},
          "picks": {"class/skills": ["Arcana", "Insight"],
                    "species/skillful/skills": ["Medicine"],
                    "class/L2/Scholar/expertise": ["Athletics"]}})",
      2));
  // Insight is proficient but is not offered, while Arcana and Medicine are, so the options are
  // the proficient skills that are also on the feat's list.
  const Choice* expertise = find_choice(scholar.choices, "class/L2/Scholar/expertise");
  ASSERT_NE(expertise, nullptr);
  EXPECT_THAT(option_values(*expertise), ElementsAre("Arcana", "Medicine"));
  // The Athletics pick is not on offer, so it is dropped and the choice is left short by one.
  EXPECT_THAT(expertise->chosen, IsEmpty());
  EXPECT_THAT(scholar.problems, Contains("Wizard: choose 1 more for Expertise."));

  // Grappler asks for Strength or Dexterity 13.
  const DerivedBuild weak = derived(build_at(
      R"({"class": "wizard", "background": "sage", "species": "human",
          "base": {"STR": 8, "DEX": 12, "CON": 14, "INT": 15, "WIS": 13, "CHA": 10},
          "bonus": {"INT": 2, "CON": 1}, "picks": {"class/L4/feat": ["grappler"]}})",
      4));
  // Strength 8 and Dexterity 12 meet neither prerequisite, so Grappler is hidden from the options
  // and the existing pick is refused.
  EXPECT_THAT(option_values(*find_choice(weak.choices, "class/L4/feat")),
              Not(Contains("grappler")));
  EXPECT_THAT(weak.problems, Contains("Wizard: Grappler needs Dexterity 13 or Strength 13; "
                                      "choose another feat."));
  // A refused feat grants no feature.
  EXPECT_THAT(weak.character.features, Not(Contains(testing::Field(&Feature::name, "Grappler"))));

  // Boon of Spell Recall needs the Spellcasting feature, which Pact Magic is not.
  const struct {
    const char* class_id;
    bool offered;
  } recall[] = {{"barbarian", false}, {"warlock", false}, {"wizard", true}, {"paladin", true}};
  for (const auto& k : recall) {
    Build build = build_at(R"({"background": "soldier", "species": "human",
                               "bonus": {"STR": 2, "CON": 1},
                               "picks": {"class/L19/boon": ["boon_of_spell_recall"]}})",
                           19);
    // The JSON names no class, so each case sets it afterwards and everything else in the build
    // stays the same.
    build.class_ = k.class_id;
    const DerivedBuild d = derived(build);
    const Texts offered = option_values(*find_choice(d.choices, "class/L19/boon"));
    // Offering the boon and reporting it as a problem are exact opposites in every case.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "boon_of_spell_recall") != offered.end(),
              k.offered)
        << k.class_id;
    EXPECT_EQ(std::find(d.problems.begin(), d.problems.end(),
                        d.character.class_ + ": Boon of Spell Recall needs the Spellcasting "
                                             "feature; choose another feat.") != d.problems.end(),
              !k.offered)
        << k.class_id;
  }
}

TEST(ShippedRules, AChoiceAsksNoMoreThanItsOptionsCanGive) {
  // Magic Initiate takes two cleric cantrips and Thaumaturge a third: at level
  // 10 the cleric's five cantrips outnumber what is left on the list.
  const DerivedBuild d = derived(filled(
      R"({"class": "cleric", "background": "acolyte", "species": "human",
          "bonus": {"WIS": 2, "CHA": 1}, "picks": {"class/divine_order": ["thaumaturge"]}})",
      10));
  EXPECT_THAT(d.problems, IsEmpty());
  const Choice* cantrips = find_choice(d.choices, "class/cantrips");
  ASSERT_NE(cantrips, nullptr);
  // The count drops to the number of options, so the choice never asks for more than the list can
  // give.
  EXPECT_EQ(cantrips->count, static_cast<int>(cantrips->options.size()));
  EXPECT_LT(cantrips->count, 5);
  // Autofill then takes every remaining option.
  EXPECT_EQ(cantrips->chosen.size(), cantrips->options.size());
}

TEST(ShippedRules, ArmourWithoutTrainingAndTheMonksShield) {
  const Build wizard = filled(R"({"class": "wizard", "background": "sage", "species": "human",
                                  "bonus": {"INT": 2, "CON": 1}})",
                              1);
  const Character leather = carrying({"Leather Armor"});
  // An unarmoured derivation of the same build supplies the Dexterity modifier, so the expectation
  // does not hard-code the wizard's scores.
  const Character wizard_dex = derived(wizard).character;
  const DerivedBuild in_leather = derived(wizard, &leather);
  // Leather still gives its base 11 plus Dexterity when untrained; the lack of training shows only
  // in the note.
  EXPECT_EQ(in_leather.character.ac, 11 + wizard_dex.modifier(Ability::Dex));
  EXPECT_THAT(in_leather.character.ac_note,
              testing::StartsWith("Leather Armor. Untrained in it: Disadvantage"));

  const Build monk = filled(R"({"class": "monk", "background": "soldier", "species": "human",
                                "bonus": {"DEX": 2, "CON": 1}})",
                            1);
  const Character bare = derived(monk).character;
  // The monk's unarmoured AC adds both Dexterity and Wisdom to 10.
  const int unarmored = 10 + bare.modifier(Ability::Dex) + bare.modifier(Ability::Wis);
  EXPECT_EQ(bare.ac, unarmored);
  const Character shield = carrying({"Shield"});
  const DerivedBuild shielded = derived(monk, &shield);
  EXPECT_EQ(shielded.character.ac, 10 + bare.modifier(Ability::Dex));  // untrained: no +2 either
  EXPECT_EQ(shielded.character.ac_note, "No armor. Untrained with the Shield: no bonus.");
}

TEST(ShippedRules, TheFillerTakesAbilityScoreImprovementAgain) {
  const Build wizard = filled(R"({"class": "wizard", "background": "sage", "species": "human",
                                  "bonus": {"INT": 2, "CON": 1}})",
                              8);
  // The feat is taken at level 4 and again at level 8, so a repeatable feat is not left out as one
  // the character already has.
  EXPECT_THAT(wizard.picks.at("class/L4/feat"), ElementsAre("ability_score_improvement"));
  EXPECT_THAT(wizard.picks.at("class/L8/feat"), ElementsAre("ability_score_improvement"));
  // Both improvements stand without problems.
  EXPECT_THAT(derived(wizard).problems, IsEmpty());
}

}  // namespace
}  // namespace vaun::client
