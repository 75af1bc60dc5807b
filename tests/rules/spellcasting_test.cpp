/*
 * Checks spellcasting against the small fixture rules: the per-level spellcasting JSON a class
 * yields, the slot map, the cantrip, spellbook, prepared and known-spell choices, spells granted
 * by other features, and the add_spell and spell_options helpers. Most cases derive a whole
 * fixture build through derive_new; the lower-level ones build a Derivation over an empty Build
 * and call apply_spellcasting, apply_grants or add_spell on it directly, then read its choices,
 * problems and character. Several counts here are capped by how few spells the fixture's lists
 * hold, not by the class tables.
 */
#include "rules/spellcasting.h"

#include "fixture.h"
#include "rules/derivation.h"
#include "rules/derive.h"
#include "rules/grants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vaun::client {
namespace {

using test::derive_new;
using test::find_choice;
using test::fixture_build;
using test::fixture_rules;
using test::option_values;
using testing::ElementsAre;
using testing::IsEmpty;

using Texts = std::vector<std::string>;
using Slots = std::map<std::int32_t, SlotUse>;

TEST(Spellcasting, TheClassesSpellcastingAtALevel) {
  const struct {
    const char* class_id;
    int level;
    const char* expected;
  } cases[] = {
      {"wizard", 1,
       R"({"ability": "INT", "list": "wizard", "slots": {"1": 2}, "cantrips": 3, "prepared": 4,
           "spellbook": 6})"},
      {"wizard", 3,
       R"({"ability": "INT", "list": "wizard", "slots": {"1": 4, "2": 2}, "cantrips": 3,
           "prepared": 6, "spellbook": 10})"},
      {"wizard", 4,
       R"({"ability": "INT", "list": "wizard", "slots": {"1": 4, "2": 2}, "cantrips": 4,
           "prepared": 7, "spellbook": 12})"},
      {"paladin", 1, "null"},
      {"paladin", 2, R"({"ability": "CHA", "list": "paladin", "slots": {"1": 2}, "prepared": 2})"},
      {"paladin", 5,
       R"({"ability": "CHA", "list": "paladin", "slots": {"1": 4, "2": 2}, "prepared": 3})"},
      {"warlock", 3,
       R"({"ability": "CHA", "pact": true, "list": "warlock", "slots": {"2": 2}, "cantrips": 2,
           "prepared": 4})"},
      {"fighter", 20, "null"},
  };
  for (const auto& k : cases) {
    // A class with no spellcasting at a level yields JSON null. Keys that do not apply are absent,
    // never zero: the paladin has no cantrips, and only the warlock carries pact.
    EXPECT_EQ(class_spellcasting(find(fixture_rules().classes, k.class_id), k.level),
              Json::parse(k.expected))
        << k.class_id << " " << k.level;
  }
}

TEST(Spellcasting, SlotsAreReplacedLevelByLevel) {
  const struct {
    const char* class_id;
    int level;
    Slots slots;
  } cases[] = {
      {"warlock", 1, {{1, {1, 1, "Short Rest"}}}},
      {"warlock", 3, {{2, {2, 2, "Short Rest"}}}},  // pact slots move up a level
      {"paladin", 1, {}},
      {"paladin", 2, {{1, {2, 2, "Long Rest"}}}},
      {"paladin", 5, {{1, {4, 4, "Long Rest"}}, {2, {2, 2, "Long Rest"}}}},
      {"wizard", 3, {{1, {4, 4, "Long Rest"}}, {2, {2, 2, "Long Rest"}}}},
  };
  for (const auto& k : cases) {
    // The slot map is keyed by spell level. Each value holds two counts, which are equal for a
    // freshly derived character, and the rest that restores them.
    const Character c =
        derive_new(fixture_build(k.class_id, "soldier", "dwarf", k.level)).character;
    // The warlock at level 3 has no level-1 entry, so the slot table is replaced at each level
    // rather than added to.
    EXPECT_EQ(c.spell_slots, k.slots) << k.class_id << " " << k.level;
  }
}

TEST(Spellcasting, SpellbookAndPreparedSpells) {
  const DerivedBuild derived =
      derive_new(fixture_build("wizard", "soldier", "dwarf", 1,
                               {{"class/spellbook", {"Shield", "Magic Missile", "Detect Magic"}},
                                {"class/prepared", {"Shield", "Fire Bolt"}},
                                {"class/cantrips", {"Light", "Fire Bolt", "Mage Hand"}}}));
  const Choice* cantrips = find_choice(derived.choices, "class/cantrips");
  ASSERT_NE(cantrips, nullptr);
  EXPECT_EQ(cantrips->count, 3);
  EXPECT_EQ(cantrips->step, "spells");
  EXPECT_EQ(cantrips->noun, "cantrip");
  // Options come back sorted by name and include Prestidigitation, which the build did not pick.
  EXPECT_EQ(option_values(*cantrips),
            (Texts{"Fire Bolt", "Light", "Mage Hand", "Prestidigitation"}));

  const Choice* book = find_choice(derived.choices, "class/spellbook");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->label, "Spellbook");
  EXPECT_EQ(book->count, 3);  // the book holds 6, but the fixture's list has only 3
  EXPECT_EQ(book->source, "Wizard");
  EXPECT_EQ(option_values(*book), (Texts{"Detect Magic", "Magic Missile", "Shield"}));
  // Options are in name order, so index 2 is Shield, whose detail is the spell's short text.
  EXPECT_EQ(book->options[2].detail, "+5 AC until your next turn.");

  const Choice* prepared = find_choice(derived.choices, "class/prepared");
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->label, "Prepared Spells");
  EXPECT_EQ(prepared->count, 3);  // 4, capped at the spells in the book
  EXPECT_EQ(option_values(*prepared), (Texts{"Detect Magic", "Magic Missile", "Shield"}));
  // Fire Bolt is a cantrip and is not in the book, so only Shield survives as prepared.
  EXPECT_THAT(prepared->chosen, ElementsAre("Shield"));

  std::vector<std::tuple<std::string, bool, std::string>> spells;
  for (const SpellEntry& s : derived.character.spells)
    spells.emplace_back(s.name, s.prepared, s.meta);
  // Cantrips come first, all marked prepared, and end in the class name; book spells follow in
  // book order, carry their prepared flag, and end in "spellbook" instead.
  EXPECT_THAT(
      spells,
      ElementsAre(std::tuple{"Light", true, "Action \u00B7 Touch \u00B7 Wizard"},
                  std::tuple{"Fire Bolt", true, "Action \u00B7 120 feet \u00B7 Wizard"},
                  std::tuple{"Mage Hand", true, "Action \u00B7 30 feet \u00B7 Wizard"},
                  std::tuple{"Shield", true, "Reaction \u00B7 Self \u00B7 spellbook"},
                  std::tuple{"Magic Missile", false, "Action \u00B7 120 feet \u00B7 spellbook"},
                  std::tuple{"Detect Magic", false,
                             "Action \u00B7 Self \u00B7 concentration \u00B7 ritual "
                             "\u00B7 spellbook"}));
  EXPECT_EQ(derived.character.spell_ability, Ability::Int);

  const DerivedBuild third = derive_new(fixture_build("wizard", "soldier", "dwarf", 3));
  const Choice* bigger = find_choice(third.choices, "class/spellbook");
  EXPECT_EQ(bigger->count, 4);  // a book of 6 + 6 - 2, capped at the list's four spells
  EXPECT_EQ(option_values(*bigger),
            (Texts{"Detect Magic", "Magic Missile", "Shield", "Misty Step"}));
}

TEST(Spellcasting, KnownSpellsAreChosenUpToTheHighestSlot) {
  const DerivedBuild first = derive_new(fixture_build("warlock", "soldier", "dwarf", 1));
  const Choice* spells = find_choice(first.choices, "class/spells");
  ASSERT_NE(spells, nullptr);
  EXPECT_EQ(spells->label, "Spells");
  EXPECT_EQ(spells->noun, "spell");
  EXPECT_EQ(spells->step, "spells");
  EXPECT_EQ(spells->count, 2);
  // Options stop at level-1 spells because the warlock's highest slot at level 1 is level 1.
  EXPECT_EQ(option_values(*spells), (Texts{"Armor of Agathys", "Hellish Rebuke", "Hex"}));
  EXPECT_EQ(spells->options[2].text, "Bonus Action \u00B7 90 feet \u00B7 Concentration");
  EXPECT_EQ(spells->options[2].detail, "Curse a creature.");
  EXPECT_EQ(find_choice(first.choices, "class/cantrips")->count, 2);
  EXPECT_EQ(first.character.spell_ability, Ability::Cha);

  const DerivedBuild third = derive_new(fixture_build("warlock", "soldier", "dwarf", 3));
  EXPECT_EQ(option_values(*find_choice(third.choices, "class/spells")),
            (Texts{"Armor of Agathys", "Hellish Rebuke", "Hex", "Darkness", "Misty Step"}));
  // At level 3 the level-2 spells join the options, and the count rises from 2 to 4.
  EXPECT_EQ(find_choice(third.choices, "class/spells")->count, 4);

  // Spellcasting without slots still reaches level-1 spells.
  Build build;
  // The Derivation is built over an empty Build, and apply_spellcasting is given a block with no
  // slots. Level-1 spells are still offered, and the block's ability is used.
  Derivation d(fixture_rules(), build);
  apply_spellcasting(d, Json::parse(R"({"list": "warlock", "prepared": 1, "ability": "WIS"})"),
                     "Tester");
  EXPECT_EQ(option_values(*find_choice(d.choices, "class/spells")),
            (Texts{"Armor of Agathys", "Hellish Rebuke", "Hex"}));
  EXPECT_EQ(d.character.spell_ability, Ability::Wis);
  EXPECT_THAT(d.character.spell_slots, IsEmpty());
}

TEST(Spellcasting, AHalfCasterLearnsSpellsAtLevelTwo) {
  const auto paladin = [](int level) {
    return derive_new(fixture_build("paladin", "acolyte", "dwarf", level,
                                    {{"background/feat/magic_initiate/ability", {"WIS"}}}));
  };
  const DerivedBuild first = paladin(1);
  EXPECT_EQ(find_choice(first.choices, "class/spells"), nullptr);
  // Before the class casts, the spell ability comes from the Magic Initiate pick in the fixture
  // build.
  EXPECT_EQ(first.character.spell_ability, Ability::Wis);  // Magic Initiate's, for now

  const DerivedBuild second = paladin(2);
  const Choice* spells = find_choice(second.choices, "class/spells");
  ASSERT_NE(spells, nullptr);
  EXPECT_EQ(spells->count, 2);
  EXPECT_EQ(option_values(*spells), (Texts{"Bless", "Cure Wounds", "Divine Favor"}));
  // From level 2 the class's own ability overrides the feat's.
  EXPECT_EQ(second.character.spell_ability, Ability::Cha);  // the class's own from now on
}

TEST(Spellcasting, SpellGrants) {
  Build build;
  build.picks["test/ability"] = {"WIS"};
  Derivation d(fixture_rules(), build);
  // The preset pick under test/ability answers the ability choice, so granted_spell_ability reads
  // WIS. XYZ is not a known ability, so it is kept with its raw text as the label.
  apply_grants(d, Json::parse(R"({"spell_ability_choice": ["INT", "WIS", "XYZ"],
                               "cantrips": ["Light", "Nope"], "spells": ["Shield", "Light"]})"),
               "test", "Tester", "species");
  const Choice* ability = find_choice(d.choices, "test/ability");
  ASSERT_NE(ability, nullptr);
  EXPECT_EQ(ability->label, "Spellcasting Ability");
  EXPECT_EQ(ability->step, "species");
  EXPECT_EQ(ability->options[0].label, "Intelligence");
  EXPECT_EQ(ability->options[2].label, "XYZ");
  EXPECT_EQ(d.granted_spell_ability, "WIS");
  // Light granted twice is quietly kept once; an unknown spell is a problem.
  EXPECT_THAT(d.problems, ElementsAre("Unknown spell: Nope."));
  ASSERT_EQ(d.character.spells.size(), 2u);
  EXPECT_EQ(d.character.spells[0].meta, "Action \u00B7 Touch \u00B7 Tester");
  // The second entry is Shield, at level 1; Light appears only once even though it was granted as
  // both a cantrip and a spell.
  EXPECT_EQ(d.character.spells[1].level, 1);

  // A cantrip the character knows from its species is not offered by its class.
  const DerivedBuild high_elf = derive_new(
      fixture_build("wizard", "soldier", "elf", 1,
                    {{"species/lineage", {"high"}},
                     {"class/cantrips", {"Prestidigitation", "Light", "Fire Bolt", "Mage Hand"}}}));
  const Choice* cantrips = find_choice(high_elf.choices, "class/cantrips");
  // Prestidigitation, which the high lineage already gives, is left out of the options and dropped
  // from the picks, and it appears only once among the spells.
  EXPECT_EQ(option_values(*cantrips), (Texts{"Fire Bolt", "Light", "Mage Hand"}));
  EXPECT_THAT(cantrips->chosen, ElementsAre("Light", "Fire Bolt", "Mage Hand"));
  EXPECT_EQ(std::count_if(high_elf.character.spells.begin(), high_elf.character.spells.end(),
                          [](const SpellEntry& s) { return s.name == "Prestidigitation"; }),
            1);
}

TEST(Spellcasting, AddSpell) {
  Build build;
  Derivation d(fixture_rules(), build);
  const struct {
    const char* name;
    const char* source;
    bool picked;
    bool added;
    const char* problem;  // or nullptr
  } steps[] = {
      {"Fire Bolt", "Elf", false, true, nullptr},
      {"Fire Bolt", "Wizard", false, false, nullptr},
      {"Fire Bolt", "Wizard", true, false, "You already know Fire Bolt; choose a different spell."},
      {"Nope", "Wizard", true, false, "Unknown spell: Nope."},
      {"Detect Magic", "", true, true, nullptr},
  };
  for (const auto& k : steps) {
    // The problem count is taken before each step so that the silent steps can be checked to add
    // none.
    const std::size_t problems = d.problems.size();
    // A spell already known is refused: silently when it was not picked, and with a problem when
    // it was. An empty source leaves no source suffix on the meta.
    EXPECT_EQ(add_spell(d, k.name, k.source, k.picked), k.added) << k.name;
    if (k.problem) {
      EXPECT_THAT(d.problems, testing::Contains(k.problem));
    } else {
      EXPECT_EQ(d.problems.size(), problems) << k.name;
    }
  }
  ASSERT_EQ(d.character.spells.size(), 2u);
  EXPECT_EQ(d.character.spells[0], (SpellEntry{"Fire Bolt", 0, "1d10 Fire damage.", true,
                                               "Action \u00B7 120 feet \u00B7 Elf"}));
  EXPECT_EQ(d.character.spells[1].meta, "Action \u00B7 Self \u00B7 concentration \u00B7 ritual");

  const std::vector<ChoiceOption> options =
      spell_options(d, {"Fire Bolt", "Nope", "Shield", "Bless"});
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0], (ChoiceOption{"Shield", "Shield", "+5 AC until your next turn.",
                                      "Reaction \u00B7 Self"}));
  EXPECT_EQ(options[1].text, "Action \u00B7 30 feet \u00B7 Concentration");
}

}  // namespace
}  // namespace vaun::client
