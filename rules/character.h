#pragma once

// The character record, the ability and skill tables, and the small
// rules computations the sheet applies to a Character.

#include "common/json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Abilities are numbered; the number is the position in ABILITY_KEYS.
enum class Ability : std::int32_t { Str = 0, Dex = 1, Con = 2, Int = 3, Wis = 4, Cha = 5 };

inline constexpr std::array<Ability, 6> ALL_ABILITIES{Ability::Str, Ability::Dex, Ability::Con,
                                                      Ability::Int, Ability::Wis, Ability::Cha};
inline constexpr std::array<std::string_view, 6> ABILITY_KEYS{"STR", "DEX", "CON",
                                                              "INT", "WIS", "CHA"};
inline constexpr std::array<std::string_view, 6> ABILITY_NAMES{
    "Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"};

// Six values indexed by Ability (ability scores, base scores, bonuses).
using Scores = std::array<std::int32_t, 6>;

constexpr std::size_t slot(Ability ability) { return static_cast<std::size_t>(ability); }
constexpr std::string_view ability_key(Ability ability) { return ABILITY_KEYS[slot(ability)]; }
constexpr std::string_view ability_name(Ability ability) { return ABILITY_NAMES[slot(ability)]; }

// Position of text among the six abbreviations (exact, case-sensitive), or -1.
int ability_index(std::string_view text);

struct Skill {
  std::string_view name;
  Ability ability;
};

// The 18 skills in table order. Skills are named by these texts everywhere.
inline constexpr std::array<Skill, 18> SKILLS{{
    {"Acrobatics", Ability::Dex},     {"Animal Handling", Ability::Wis},
    {"Arcana", Ability::Int},         {"Athletics", Ability::Str},
    {"Deception", Ability::Cha},      {"History", Ability::Int},
    {"Insight", Ability::Wis},        {"Intimidation", Ability::Cha},
    {"Investigation", Ability::Int},  {"Medicine", Ability::Wis},
    {"Nature", Ability::Int},         {"Perception", Ability::Wis},
    {"Performance", Ability::Cha},    {"Persuasion", Ability::Cha},
    {"Religion", Ability::Int},       {"Sleight of Hand", Ability::Dex},
    {"Stealth", Ability::Dex},        {"Survival", Ability::Wis},
}};

// floor((score - 10) / 2): 10 and 11 give 0, 9 gives -1, 1 gives -5, 20 gives 5.
int ability_mod(int score);

// 2 + (max(level, 1) - 1) / 4: 2 at levels 1-4 up to 6 at 17-20; 2 below level 1.
int proficiency_bonus(int level);

using TextSet = std::set<std::string, std::less<>>;

struct Feature {
  std::string name;
  std::string text;
  std::int32_t uses_current = 0;
  std::int32_t uses_max = 0;  // 0: no limited uses
  std::string recharge;

  bool operator==(const Feature&) const = default;
};

struct Attack {
  std::string name;
  Ability ability = Ability::Str;
  bool proficient = true;
  std::string damage;  // dice, such as 1d8
  std::string damage_type;
  std::string notes;
  std::int32_t bonus = 0;  // attack-roll bonus beyond ability and proficiency (Archery)

  bool operator==(const Attack&) const = default;
};

struct SpellEntry {
  std::string name;
  std::int32_t level = 0;  // 0: cantrip
  std::string text;
  bool prepared = true;
  std::string meta;

  bool operator==(const SpellEntry&) const = default;
};

struct InventoryItem {
  std::string name;
  std::int32_t qty = 1;
  std::string note;

  bool operator==(const InventoryItem&) const = default;
};

struct ConditionNote {
  std::string name;
  std::string source;
  std::string until;
  std::int32_t expires = -1;

  bool operator==(const ConditionNote&) const = default;
};

struct SlotUse {
  std::int32_t current = 0;
  std::int32_t max = 0;
  std::string recharge = "Long Rest";

  bool operator==(const SlotUse&) const = default;
};

// One player character. A plain value; the defaults below are those of a
// missing JSON key. The server is the authority on the live character.
struct Character {
  std::string name;
  std::string species;
  std::string class_;
  std::string subclass;
  std::string background;
  std::string alignment;
  std::string belief;
  std::string appearance;
  std::string size = "Medium";
  std::int32_t level = 1;
  std::int32_t xp = 0;
  Scores abilities{10, 10, 10, 10, 10, 10};
  std::set<Ability> saves;
  TextSet skills;
  TextSet expertise;
  std::int32_t hp = 1;
  std::int32_t hp_max = 1;
  std::int32_t hp_temp = 0;
  std::string hit_die = "d8";
  std::int32_t hit_dice_left = 1;
  std::int32_t ac = 10;
  std::string ac_note;
  std::int32_t speed = 30;
  std::vector<std::string> conditions;
  std::vector<std::string> marks;
  std::vector<ConditionNote> condition_notes;
  bool inspiration = false;
  std::int32_t exhaustion = 0;
  std::int32_t death_successes = 0;
  std::int32_t death_failures = 0;
  std::vector<Feature> features;
  std::vector<Attack> attacks;
  Ability spell_ability = Ability::Int;
  std::map<std::int32_t, SlotUse> spell_slots;
  std::vector<SpellEntry> spells;
  std::vector<InventoryItem> inventory;
  std::int32_t gp = 0;
  std::int32_t sp = 0;
  std::int32_t cp = 0;
  std::vector<std::string> languages;
  std::vector<std::string> training;
  bool initiative_pb = false;

  bool operator==(const Character&) const = default;

  std::int32_t& score(Ability ability) { return abilities[slot(ability)]; }
  std::int32_t score(Ability ability) const { return abilities[slot(ability)]; }
  // The modifier of that ability's score.
  int modifier(Ability ability) const { return ability_mod(score(ability)); }

  // Modifier, plus the proficiency bonus when the ability is in saves.
  int save_bonus(Ability ability) const;
  // 0 for a name outside SKILLS; else modifier plus twice the proficiency bonus with
  // expertise (even without the skill), or plus it once when proficient.
  int skill_bonus(std::string_view skill) const;
  // Modifier of the attack's ability, plus the proficiency bonus when proficient,
  // plus the attack's own bonus.
  int attack_bonus(const Attack& attack) const;
  // Damage, the signed modifier unless 0, and " " + type unless empty: 1d8+3 slashing.
  std::string damage_text(const Attack& attack) const;
  // DEX modifier, plus the proficiency bonus when initiative_pb.
  int initiative() const;
  // 8 + proficiency bonus + spellcasting ability modifier.
  int spell_save_dc() const;
  // Proficiency bonus + spellcasting ability modifier.
  int spell_attack_bonus() const;
};

// Replaces target by a default Character, then reads every key of the record.
// Throws: nlohmann::json::type_error when j or a list element read with keys is
// not an object ("cannot use value() with ...") or a present key has the wrong
// type ("type must be number, but is ..."; null counts as wrong for numbers,
// texts, booleans, text arrays and "abilities"); std::invalid_argument /
// std::out_of_range when a "spell_slots" key is not a decimal integer.
// A failed read leaves target partly filled. Outside data: use read_character.
void character_from_json(const Json& j, Character& target);

// The JSON library's conversion hook: Json.get<Character>(). Throws as above.
void from_json(const Json& j, Character& target);

// The character with the JSON keys it is read from: every field is written
// (a feature's "uses" only when it has any), and character_from_json of the
// result gives the same character back. Never throws.
Json character_to_json(const Character& character);

// character_from_json into a fresh Character; never throws. None on failure,
// and error then holds the exception's text.
std::optional<Character> read_character(const Json& j, std::string& error);

// Reads obj[key], an object of ability abbreviations, into scores; an absent
// abbreviation keeps its current value, an absent key changes nothing.
// Throws nlohmann::json::type_error when the key holds a non-object or a score
// is not a number.
void read_scores(const Json& obj, std::string_view key, Scores& scores);

// {"STR": ..., "DEX": ..., ...}.
Json scores_to_json(const Scores& scores);

}  // namespace vaun::client
