/*
 * Tests reading and writing the character record and the rule numbers computed from it.
 * character_from_json replaces the whole target and fills defaults for absent keys. It also
 * accepts a few alternate shapes, and it throws on wrong types; read_character turns those throws
 * into an error message. The ability tables, modifiers and proficiency bonus feed the Character
 * methods for skills, saves, attacks, initiative and spells. character_to_json writes every key of
 * the record, and a write followed by a read must give back both the same character and the same
 * JSON.
 */
#include "rules/character.h"

#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Reads into a fresh character and lets any parse or conversion error propagate to the test.
Character read(const char* text) {
  Character c;
  character_from_json(Json::parse(text), c);
  return c;
}

// An empty object must equal a default character, whose defaults are pinned here: level, hp,
// hp_max and hit dice 1, every score 10, AC 10, speed 30, a d8, Medium size and INT for spells.
TEST(CharacterFromJson, EmptyObjectYieldsTheDefaultCharacter) {
  Character c = read("{}");
  EXPECT_EQ(c, Character{});
  EXPECT_EQ(c.level, 1);
  EXPECT_EQ(c.hp, 1);
  EXPECT_EQ(c.hp_max, 1);
  EXPECT_EQ(c.abilities, (Scores{10, 10, 10, 10, 10, 10}));
  EXPECT_EQ(c.ac, 10);
  EXPECT_EQ(c.speed, 30);
  EXPECT_EQ(c.hit_die, "d8");
  EXPECT_EQ(c.hit_dice_left, 1);
  EXPECT_EQ(c.size, "Medium");
  EXPECT_EQ(c.spell_ability, Ability::Int);
}

// Reading clears fields the JSON does not mention rather than merging into the old values; both
// the name and the inserted skill go.
TEST(CharacterFromJson, ReplacesWhatTheTargetHeld) {
  Character c;
  c.name = "Old";
  c.skills.insert("Arcana");
  character_from_json(Json::object(), c);
  EXPECT_EQ(c, Character{});
}

// A character with every key of the record.
constexpr const char* kEveryKey = R"({
    "name": "Ana", "species": "Elf", "class": "Wizard", "subclass": "Evoker",
    "background": "Sage", "alignment": "Neutral Good", "belief": "Knowledge",
    "appearance": "Ink on her fingers", "size": "Small", "level": 3, "xp": 900,
    "abilities": {"STR": 8, "DEX": 14, "CON": 13, "INT": 16, "WIS": 12, "CHA": 10},
    "saves": ["INT", "WIS"], "skills": ["History", "Arcana", "History"],
    "expertise": ["Arcana"], "hp": 12, "hp_max": 17, "hp_temp": 3, "hit_die": "d6",
    "hit_dice_left": 2, "ac": 12, "ac_note": "No armor.", "speed": 35,
    "conditions": ["Poisoned"], "marks": ["Scar"],
    "condition_notes": [{"name": "Poisoned", "source": "Spider", "until": "Long Rest", "expires": 40}],
    "inspiration": true, "exhaustion": 1, "death_successes": 2, "death_failures": 1,
    "features": [{"name": "Arcane Recovery", "text": "Recover slots.",
                  "uses": {"current": 0, "max": 1, "recharge": "Long Rest"}}],
    "attacks": [{"name": "Dagger", "ability": "DEX", "proficient": false, "damage": "1d4",
                 "damage_type": "piercing", "notes": "Finesse."}],
    "spell_ability": "INT",
    "spell_slots": {"1": {"current": 3, "max": 4, "recharge": "Long Rest"}, "2": {"current": 2, "max": 2}},
    "spells": [{"name": "Shield", "level": 1, "text": "+5 AC.", "prepared": false, "meta": "Reaction"}],
    "inventory": [{"name": "Spellbook", "qty": 1, "note": ""}, {"name": "Ink", "qty": 2, "note": "in the pack"}],
    "gp": 12, "sp": 3, "cp": 7, "languages": ["Common", "Elvish"],
    "training": ["Weapons: Simple"], "initiative_pb": true})";

// Skills come back sorted, without the repeated History. A slot written without recharge takes
// Long Rest.
TEST(CharacterFromJson, ReadsEveryKey) {
  Character c = read(kEveryKey);

  EXPECT_EQ(c.name, "Ana");
  EXPECT_EQ(c.class_, "Wizard");
  EXPECT_EQ(c.subclass, "Evoker");
  EXPECT_EQ(c.size, "Small");
  EXPECT_EQ(c.abilities, (Scores{8, 14, 13, 16, 12, 10}));
  EXPECT_THAT(c.saves, ElementsAre(Ability::Int, Ability::Wis));
  EXPECT_THAT(c.skills, ElementsAre("Arcana", "History"));
  EXPECT_THAT(c.expertise, ElementsAre("Arcana"));
  EXPECT_EQ(c.hp_temp, 3);
  EXPECT_EQ(c.hit_dice_left, 2);
  EXPECT_EQ(c.speed, 35);
  EXPECT_EQ(c.condition_notes, (std::vector<ConditionNote>{{"Poisoned", "Spider", "Long Rest", 40}}));
  EXPECT_TRUE(c.inspiration);
  EXPECT_EQ(c.death_successes, 2);
  EXPECT_EQ(c.features, (std::vector<Feature>{{"Arcane Recovery", "Recover slots.", 0, 1, "Long Rest"}}));
  EXPECT_EQ(c.attacks,
            (std::vector<Attack>{{"Dagger", Ability::Dex, false, "1d4", "piercing", "Finesse."}}));
  EXPECT_EQ(c.spell_slots.at(1), (SlotUse{3, 4, "Long Rest"}));
  EXPECT_EQ(c.spell_slots.at(2), (SlotUse{2, 2, "Long Rest"}));
  EXPECT_EQ(c.spells, (std::vector<SpellEntry>{{"Shield", 1, "+5 AC.", false, "Reaction"}}));
  EXPECT_EQ(c.inventory,
            (std::vector<InventoryItem>{{"Spellbook", 1, ""}, {"Ink", 2, "in the pack"}}));
  EXPECT_EQ(c.cp, 7);
  EXPECT_THAT(c.languages, ElementsAre("Common", "Elvish"));
  EXPECT_THAT(c.training, ElementsAre("Weapons: Simple"));
  EXPECT_TRUE(c.initiative_pb);
}

// hit_dice_left defaults to the level. Saves keep only exact upper-case codes, so "wis" is
// dropped. An unknown spell ability falls back to INT. Absent record fields default to STR,
// proficient, prepared, current 0 with Long Rest, no uses, expires -1 and quantity 1.
TEST(CharacterFromJson, DocumentedDefaultsAndEdgeCases) {
  EXPECT_EQ(read(R"({"level": 5})").hit_dice_left, 5);
  EXPECT_THAT(read(R"({"saves": ["DEX", "wis", "CON"]})").saves,
              ElementsAre(Ability::Dex, Ability::Con));
  EXPECT_EQ(read(R"({"spell_ability": "Wisdom"})").spell_ability, Ability::Int);
  EXPECT_EQ(read(R"({"spell_ability": "WIS"})").spell_ability, Ability::Wis);

  Character c = read(R"({"attacks": [{"name": "Fist"}], "spells": [{"name": "Light"}],
                          "spell_slots": {"1": {"max": 2}}, "features": [{"name": "Plain"}],
                          "condition_notes": [{"name": "Prone"}], "inventory": [{"name": "Rope"}]})");
  EXPECT_EQ(c.attacks.at(0).ability, Ability::Str);
  EXPECT_TRUE(c.attacks.at(0).proficient);
  EXPECT_TRUE(c.spells.at(0).prepared);
  EXPECT_EQ(c.spell_slots.at(1), (SlotUse{0, 2, "Long Rest"}));
  EXPECT_EQ(c.features.at(0), (Feature{"Plain", "", 0, 0, ""}));
  EXPECT_EQ(c.condition_notes.at(0).expires, -1);
  EXPECT_EQ(c.inventory.at(0).qty, 1);
}

// A slot array is indexed from 0, so its second element becomes level 1.
TEST(CharacterFromJson, SlotArraysAndRecordObjectsAndNullLists) {
  Character slots = read(R"({"spell_slots": [{"max": 1}, {"max": 3}]})");
  EXPECT_EQ(slots.spell_slots.size(), 2u);
  EXPECT_EQ(slots.spell_slots.at(1).max, 3);

  // An object in place of a list of records is iterated by its values in key order.
  Character objects = read(R"({"inventory": {"b": {"name": "Second"}, "a": {"name": "First"}}})");
  ASSERT_EQ(objects.inventory.size(), 2u);
  EXPECT_EQ(objects.inventory[0].name, "First");

  // Null in place of a list of records, of "saves" or of "spell_slots" reads as empty.
  Character nulls = read(R"({"features": null, "attacks": null, "spells": null, "saves": null,
                             "spell_slots": null, "inventory": null, "condition_notes": null})");
  EXPECT_EQ(nulls, Character{});
}

struct Failure {
  const char* json;
  const char* message;
};

// read_character turns library type errors and range failures into text. Floating values are
// range-checked before any conversion to int. Slot keys must be whole decimal numbers that fit,
// with nothing before or after them.
TEST(CharacterFromJson, DocumentedFailures) {
  const Failure cases[] = {
      {R"([])", "cannot use value() with array"},
      {R"("Ana")", "cannot use value() with string"},
      {R"({"level": "5"})", "type must be number, but is string"},
      {R"({"level": null})", "type must be number, but is null"},
      {R"({"name": 3})", "type must be string, but is number"},
      {R"({"spell_ability": null})", "type must be string, but is null"},
      {R"({"inspiration": 1})", "type must be boolean, but is number"},
      {R"({"skills": "Arcana"})", "type must be array, but is string"},
      {R"({"skills": null})", "type must be array, but is null"},
      {R"({"languages": [1]})", "type must be string, but is number"},
      {R"({"abilities": null})", "cannot use value() with null"},
      {R"({"abilities": {"STR": "x"}})", "type must be number, but is string"},
      {R"({"saves": [1]})", "type must be string, but is number"},
      {R"({"features": [1]})", "cannot use value() with number"},
      {R"({"features": [{"uses": 2}]})", "cannot use value() with number"},
      {R"({"attacks": [{"proficient": "yes"}]})", "type must be boolean, but is string"},
      {R"({"spell_slots": {"one": {}}})", "spell slot level \"one\" is not a whole number"},
      {R"({"spell_slots": {"99999999999": {}}})", "spell slot level \"99999999999\""},
      {R"({"spell_slots": {"": {}}})", "spell slot level \"\""},
      {R"({"spell_slots": {"2 ": {}}})", "spell slot level \"2 \""},
      {R"({"spell_slots": {"1": 4}})", "cannot use value() with number"},
      // Fractions no int can hold: converting one would be undefined.
      {R"({"hp": 1e308})", "hp is out of range"},
      {R"({"xp": -2147483649.5})", "xp is out of range"},
      {R"({"abilities": {"STR": -1e300}})", "STR is out of range"},
      {R"({"spell_slots": {"1": {"max": 3e9}}})", "max is out of range"},
      {R"({"inventory": [{"qty": 1e20}]})", "qty is out of range"},
  };
  for (const Failure& f : cases) {
    SCOPED_TRACE(f.json);
    std::string error;
    EXPECT_FALSE(read_character(Json::parse(f.json), error));
    EXPECT_THAT(error, HasSubstr(f.message));
  }
  Character c;
  // Called directly, the reader throws the library's type_error for wrong types and
  // std::invalid_argument for a slot key that is not a number.
  EXPECT_THROW(character_from_json(Json::parse(R"({"hp": "full"})"), c), Json::type_error);
  EXPECT_THROW(character_from_json(Json::parse(R"({"spell_slots": {"x": {}}})"), c),
               std::invalid_argument);
}

// get<Character> reads through the same path, so hit_dice_left follows the level. A successful
// read_character returns the character whatever the error string held before.
TEST(CharacterFromJson, IsTheLibraryConversionHook) {
  Character c = Json::parse(R"({"name": "Bram", "level": 2})").get<Character>();
  EXPECT_EQ(c.name, "Bram");
  EXPECT_EQ(c.hit_dice_left, 2);
  std::string error = "stale";
  auto read_ok = read_character(Json::object(), error);
  ASSERT_TRUE(read_ok);
  EXPECT_EQ(*read_ok, Character{});
}

// ability_index accepts only the exact three-letter upper-case codes, numbered 0 to 5 in STR, DEX,
// CON, INT, WIS, CHA order, and gives -1 for anything else. SKILLS is an ordered table: Sleight of
// Hand is its sixteenth entry and the last skill uses WIS.
TEST(Abilities, IndexAndTables) {
  const std::pair<const char*, int> cases[] = {
      {"STR", 0}, {"DEX", 1}, {"CON", 2}, {"INT", 3}, {"WIS", 4},
      {"CHA", 5}, {"str", -1}, {"Strength", -1}, {"", -1}, {"STR ", -1}};
  for (auto [text, index] : cases) EXPECT_EQ(ability_index(text), index) << text;
  EXPECT_EQ(ability_name(Ability::Con), "Constitution");
  EXPECT_EQ(SKILLS.front().name, "Acrobatics");
  EXPECT_EQ(SKILLS[15].name, "Sleight of Hand");
  EXPECT_EQ(SKILLS.back().ability, Ability::Wis);
}

// The modifier is the score minus 10, halved and rounded down. So 9 gives (9-10)/2 = -0.5, floored
// to -1, and 0 gives -5.
TEST(Abilities, ModifierTable) {
  const std::pair<int, int> cases[] = {{1, -5}, {3, -4}, {8, -1}, {9, -1},  {10, 0},
                                       {11, 0}, {12, 1}, {15, 2}, {20, 5}, {30, 10}, {0, -5}};
  for (auto [score, mod] : cases) EXPECT_EQ(ability_mod(score), mod) << score;
}

// The bonus starts at 2 and rises by one every four levels from level 5, reaching 6 at 17. Levels
// below 1 also give 2.
TEST(Abilities, ProficiencyBonusTable) {
  const std::pair<int, int> cases[] = {{-3, 2}, {0, 2},  {1, 2},  {4, 2},  {5, 3},  {8, 3},
                                       {9, 4},  {12, 4}, {13, 5}, {16, 5}, {17, 6}, {20, 6}};
  for (auto [level, bonus] : cases) EXPECT_EQ(proficiency_bonus(level), bonus) << level;
}

// Level 5 gives proficiency 3. Expertise adds it twice even when the skill is not listed: WIS 14
// gives 2 + 6. A plain skill adds it once: DEX 16 gives 3 + 3. Names not spelt exactly as in the
// table give 0.
TEST(CharacterOperations, SkillBonuses) {
  Character c;
  c.level = 5;
  c.score(Ability::Wis) = 14;
  c.score(Ability::Dex) = 16;
  c.score(Ability::Str) = 9;
  c.expertise.insert("Perception");
  c.skills.insert("Stealth");
  const std::pair<const char*, int> cases[] = {
      {"Perception", 2 + 2 * 3},  // expertise counts double without the skill
      {"Stealth", 3 + 3},
      {"Acrobatics", 3},
      {"Athletics", -1},
      {"perception", 0},  // outside the table
      {"Cooking", 0},
  };
  for (auto [skill, bonus] : cases) EXPECT_EQ(c.skill_bonus(skill), bonus) << skill;
}

// Level 9 gives proficiency 4, and only listed saves add it: STR 15 gives 2 + 4, DEX 8 gives -1
// and the default CON 10 gives 0.
TEST(CharacterOperations, SaveBonuses) {
  Character c;
  c.level = 9;
  c.score(Ability::Str) = 15;
  c.score(Ability::Dex) = 8;
  c.saves = {Ability::Str};
  EXPECT_EQ(c.save_bonus(Ability::Str), 2 + 4);
  EXPECT_EQ(c.save_bonus(Ability::Dex), -1);
  EXPECT_EQ(c.save_bonus(Ability::Con), 0);
}

// The attack bonus is the modifier plus proficiency 2 at level 1 when proficient, but damage adds
// only the modifier. With dice the signed modifier is appended, and a zero one is left out. With a
// fixed number the two are summed and floored at 0. The type follows after a space when given.
TEST(CharacterOperations, AttackBonusAndDamageText) {
  struct Case {
    int score;
    bool proficient;
    const char* damage;
    const char* type;
    int bonus;
    const char* text;
  };
  const Case cases[] = {
      {16, true, "1d8", "slashing", 3 + 2, "1d8+3 slashing"},
      {10, true, "1d8", "slashing", 0 + 2, "1d8 slashing"},
      {8, false, "1d4", "", -1, "1d4-1"},
      {3, false, "2d6", "fire", -4, "2d6-4 fire"},
      // A fixed amount and the modifier make one number, and never less than 0.
      {20, true, "1", "", 5 + 2, "6"},
      {8, true, "1", "bludgeoning", -1 + 2, "0 bludgeoning"},
      {10, true, "1", "bludgeoning", 0 + 2, "1 bludgeoning"},
      {3, false, "1", "bludgeoning", -4, "0 bludgeoning"},
      {12, false, "12", "", 1, "13"},
  };
  for (const Case& k : cases) {
    Character c;
    c.score(Ability::Dex) = k.score;
    Attack attack{"Test", Ability::Dex, k.proficient, k.damage, k.type, ""};
    EXPECT_EQ(c.attack_bonus(attack), k.bonus) << k.text;
    EXPECT_EQ(c.damage_text(attack), k.text);
  }
}

// Initiative is the DEX modifier, plus proficiency 3 when initiative_pb is set. The save DC is 8 +
// proficiency + the spell modifier, and the spell attack is proficiency + that modifier.
TEST(CharacterOperations, InitiativeAndSpellNumbers) {
  Character c;
  c.level = 5;
  c.score(Ability::Dex) = 14;
  c.score(Ability::Wis) = 16;
  c.spell_ability = Ability::Wis;
  EXPECT_EQ(c.initiative(), 2);
  c.initiative_pb = true;
  EXPECT_EQ(c.initiative(), 2 + 3);
  EXPECT_EQ(c.spell_save_dc(), 8 + 3 + 3);
  EXPECT_EQ(c.spell_attack_bonus(), 3 + 3);
}

// Both the default and the full character must write as many keys as the full record, each one
// present, so no key is skipped for holding a default.
TEST(CharacterToJson, WritesEveryKeyOfTheRecord) {
  const Json every_key = Json::parse(kEveryKey);
  for (const Character& c : {Character{}, read(kEveryKey)}) {
    const Json written = character_to_json(c);
    ASSERT_EQ(written.size(), every_key.size());
    for (const auto& [key, value] : every_key.items()) EXPECT_TRUE(written.contains(key)) << key;
  }
  const Json written = character_to_json(read(kEveryKey));
  EXPECT_EQ(written["class"], "Wizard");
  EXPECT_EQ(written["saves"], Json::parse(R"(["INT", "WIS"])"));
  EXPECT_EQ(written["spell_slots"]["2"], Json::parse(R"({"current": 2, "max": 2, "recharge": "Long Rest"})"));
  EXPECT_EQ(written["attacks"][0]["ability"], "DEX");
  EXPECT_EQ(written["spell_ability"], "INT");
  // A feature without limited uses is written without "uses".
  EXPECT_FALSE(character_to_json(read(R"({"features": [{"name": "Darkvision"}]})"))["features"][0]
                   .contains("uses"));
}

// Unusual values must survive write, dump, parse and read: slot levels 0 and -1, empty recharges,
// expertise without the skill and a name with quotes and non-ASCII text. So must characters
// derived from the fixture. Writing the read-back copy must then give the same JSON.
TEST(CharacterToJson, RoundTripsThroughCharacterFromJson) {
  std::vector<Character> cases{Character{}, read(kEveryKey)};
  Character odd;
  odd.spell_ability = Ability::Cha;
  odd.expertise = {"Stealth"};  // expertise without the skill
  odd.features = {{"Spent", "", 2, 0, ""}, {"Recharge only", "", 0, 0, "Dawn"}};
  odd.spell_slots = {{0, {1, 1, ""}}, {-1, {0, 0, "Long Rest"}}};
  odd.attacks = {{"Fist", Ability::Cha, false, "", "", ""}};
  odd.name = "Zo\u00EB \"Quill\"";
  odd.hit_dice_left = 0;
  cases.push_back(odd);
  for (const char* class_id : {"fighter", "wizard", "warlock"}) {
    cases.push_back(test::derive_new(test::fixture_build(class_id, "acolyte", "elf", 5)).character);
  }
  for (const Character& c : cases) {
    const Json written = character_to_json(c);
    Character back;
    character_from_json(Json::parse(written.dump()), back);
    EXPECT_EQ(back, c) << written.dump();
    EXPECT_EQ(character_to_json(back), written);
  }
}

}  // namespace
}  // namespace vaun::client
