/*
 * Computes a character's game numbers (ability modifiers, proficiency, saves, skills, attacks,
 * damage text, initiative, spell DC) and converts a Character to and from JSON.
 * character_from_json resets the target, then reads each key with a default, so missing keys give
 * defaults while values of the wrong type throw; int_value additionally refuses fractions that
 * would not fit an int. Lists of records accept arrays or objects, and spell slots accept an
 * object keyed by level text or an array indexed by level. character_to_json writes the same keys,
 * features omitting "uses" when they have none.
 */
#include "rules/character.h"

#include "common/text.h"
#include "common/utf8.h"
#include "rules/json_read.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vaun::client {

int ability_index(std::string_view text) {
  // -1 for text not in ABILITY_KEYS; ability_or and the saves reader check for it before casting
  // the index to Ability.
  auto it = std::find(ABILITY_KEYS.begin(), ABILITY_KEYS.end(), text);
  return it == ABILITY_KEYS.end() ? -1 : static_cast<int>(it - ABILITY_KEYS.begin());
}

// Flooring a double makes odd scores below 10 round down: 9 gives floor(-0.5) = -1, where integer
// division would give 0.
int ability_mod(int score) { return static_cast<int>(std::floor((score - 10) / 2.0)); }

// Levels 1-4 give 2, 5-8 give 3, 17-20 give 6; a level below 1 counts as 1.
int proficiency_bonus(int level) { return 2 + (std::max(level, 1) - 1) / 4; }

int Character::save_bonus(Ability ability) const {
  return modifier(ability) + (saves.contains(ability) ? proficiency_bonus(level) : 0);
}

int Character::skill_bonus(std::string_view skill) const {
  // An unknown skill name gives 0, not even the ability modifier.
  auto it = std::find_if(SKILLS.begin(), SKILLS.end(),
                         [&](const Skill& s) { return s.name == skill; });
  if (it == SKILLS.end()) return 0;
  int bonus = modifier(it->ability);
  // Expertise is checked first and doubles proficiency even if the skill is missing from skills;
  // at level 5 with +3 that is 3 + 2*3 = 9.
  if (expertise.contains(skill)) return bonus + 2 * proficiency_bonus(level);
  if (skills.contains(skill)) return bonus + proficiency_bonus(level);
  return bonus;
}

int Character::attack_bonus(const Attack& attack) const {
  return modifier(attack.ability) + (attack.proficient ? proficiency_bonus(level) : 0) +
         attack.bonus;
}

std::string Character::damage_text(const Attack& attack) const {
  std::string text = attack.damage;
  const int mod = modifier(attack.ability);
  // Only all-digit text under 4 bytes counts as flat, so stoi sees at most 999 and cannot
  // overflow. "1" with -1 gives "0"; "1d6" with +2 gives "1d6+2" and with -1 gives "1d6-1", the
  // minus coming from to_string.
  const bool flat = !text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos;
  if (flat) {
    // A fixed amount with the modifier is one number ("1-1" would be 0); a blow never heals.
    text = std::to_string(std::max(0, std::stoi(text) + mod));
  } else if (mod != 0) {
    text += (mod > 0 ? "+" : "") + std::to_string(mod);
  }
  if (!attack.damage_type.empty()) text += " " + attack.damage_type;
  return text;
}

int Character::initiative() const {
  return modifier(Ability::Dex) + (initiative_pb ? proficiency_bonus(level) : 0);
}

// For example level 1 with a +3 spell ability gives 8 + 2 + 3 = 13.
int Character::spell_save_dc() const { return 8 + spell_attack_bonus(); }

int Character::spell_attack_bonus() const {
  return proficiency_bonus(level) + modifier(spell_ability);
}

namespace {

// Unknown or empty text yields fallback.
Ability ability_or(const std::string& text, Ability fallback) {
  int index = ability_index(text);
  return index < 0 ? fallback : static_cast<Ability>(index);
}

// Elements of a list of records: an array in order, an object by its values in
// key order, null as nothing; each element is read by the caller with keys.
template <class T, class ReadOne>
void read_records(const Json& j, std::string_view key, std::vector<T>& out, ReadOne read_one) {
  for (const Json& element : member(j, key)) out.push_back(read_one(element));
}

void read_text_list(const Json& j, const char* key, std::vector<std::string>& out) {
  // Replaces out entirely; a missing key gives an empty list and a non-array value throws.
  out = j.value(key, std::vector<std::string>{});
}

void read_text_set(const Json& j, const char* key, TextSet& out) {
  // Inserted into a set, so repeated texts collapse to one.
  for (auto& text : j.value(key, std::vector<std::string>{})) out.insert(std::move(text));
}

// j[key] as an int, or fallback when j lacks it. A fraction outside the int range
// is refused like a value of the wrong type: converting it would be undefined.
int int_value(const Json& j, const char* key, int fallback) {
  // Only floating values are range-checked; the negated test also refuses NaN. For example 3e9
  // throws, while -2147483648.5 passes.
  if (j.is_object()) {
    const auto it = j.find(key);
    if (it != j.end() && it->is_number_float()) {
      const double d = it->get<double>();
      if (!(d > -2147483649.0 && d < 2147483648.0)) throw std::out_of_range(std::string(key) + " is out of range");
    }
  }
  return j.value(key, fallback);
}

SlotUse read_slot(const Json& j) {
  // A missing recharge reads as "Long Rest", not empty.
  return {int_value(j, "current", 0), int_value(j, "max", 0), j.value("recharge", std::string("Long Rest"))};
}

// A key from outside quoted in an error: the start of it is enough to find it.
std::string quoted_start(std::string_view key) {
  constexpr size_t kShown = 40;
  const size_t n = utf8_fit(key, kShown);
  // A 50-byte key shows as its first 40 bytes (fewer if a character would be split) followed by
  // "...".
  return "\"" + std::string(key.substr(0, n)) + (n < key.size() ? "...\"" : "\"");
}

// A level that is not a whole decimal number in the 32-bit range throws
// std::invalid_argument, which refuses the whole record.
void read_spell_slots(const Json& slots, std::map<std::int32_t, SlotUse>& out) {
  if (slots.is_object()) {
    for (const auto& [key, value] : slots.items()) {
      // Each object key must parse as a 32-bit integer; otherwise the whole record is refused.
      const std::optional<int32_t> level = parse_int32(key);
      if (!level) throw std::invalid_argument("spell slot level " + quoted_start(key) + " is not a whole number");
      out[*level] = read_slot(value);
    }
  } else if (slots.is_array()) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // In the array form the position is the level, so the first element is level 0.
      out[static_cast<std::int32_t>(i)] = read_slot(slots[i]);
    }
  }
}

}  // namespace

void character_from_json(const Json& j, Character& c) {
  // Resetting first keeps a target's earlier values from surviving keys that j lacks.
  c = Character{};
  c.name = j.value("name", std::string());
  c.species = j.value("species", std::string());
  c.class_ = j.value("class", std::string());
  c.subclass = j.value("subclass", std::string());
  c.background = j.value("background", std::string());
  c.alignment = j.value("alignment", std::string());
  c.belief = j.value("belief", std::string());
  c.appearance = j.value("appearance", std::string());

  c.level = int_value(j, "level", 1);
  c.xp = int_value(j, "xp", 0);
  c.hp = int_value(j, "hp", 1);
  c.hp_max = int_value(j, "hp_max", 1);
  c.hp_temp = int_value(j, "hp_temp", 0);
  c.hit_die = j.value("hit_die", std::string("d8"));
  // Reads after level so a missing hit_dice_left defaults to the level just read.
  c.hit_dice_left = int_value(j, "hit_dice_left", c.level);
  c.ac = int_value(j, "ac", 10);
  c.ac_note = j.value("ac_note", std::string());
  c.speed = int_value(j, "speed", 30);
  c.gp = int_value(j, "gp", 0);
  c.sp = int_value(j, "sp", 0);
  c.cp = int_value(j, "cp", 0);

  // A missing or unknown spell ability becomes Int.
  c.spell_ability = ability_or(j.value("spell_ability", std::string()), Ability::Int);

  c.inspiration = j.value("inspiration", false);
  c.exhaustion = int_value(j, "exhaustion", 0);
  c.death_successes = int_value(j, "death_successes", 0);
  c.death_failures = int_value(j, "death_failures", 0);
  c.size = j.value("size", std::string("Medium"));
  c.initiative_pb = j.value("initiative_pb", false);

  read_scores(j, "abilities", c.abilities);

  for (const Json& save : member(j, "saves")) {
    // A save that is not a string throws; an unknown ability name is skipped.
    int index = ability_index(save.get<std::string>());
    if (index >= 0) c.saves.insert(static_cast<Ability>(index));
  }

  read_text_set(j, "skills", c.skills);
  read_text_set(j, "expertise", c.expertise);
  read_text_list(j, "conditions", c.conditions);
  read_text_list(j, "marks", c.marks);
  read_text_list(j, "languages", c.languages);
  read_text_list(j, "training", c.training);

  read_records(j, "features", c.features, [](const Json& e) {
    Feature f;
    f.name = e.value("name", std::string());
    f.text = e.value("text", std::string());
    // Without "uses" the feature keeps zero uses and an empty recharge, which is also when
    // feature_to_json leaves "uses" out.
    if (auto uses = e.find("uses"); uses != e.end()) {
      f.uses_current = int_value(*uses, "current", 0);
      f.uses_max = int_value(*uses, "max", 0);
      f.recharge = uses->value("recharge", std::string());
    }
    return f;
  });
  read_records(j, "attacks", c.attacks, [](const Json& e) {
    // Missing fields default to Str and proficient, so a bare named attack counts proficiency.
    return Attack{e.value("name", std::string()),
                  ability_or(e.value("ability", std::string()), Ability::Str),
                  e.value("proficient", true),
                  e.value("damage", std::string()),
                  e.value("damage_type", std::string()),
                  e.value("notes", std::string()),
                  int_value(e, "bonus", 0)};
  });
  read_records(j, "spells", c.spells, [](const Json& e) {
    // Spells default to level 0 and prepared.
    return SpellEntry{e.value("name", std::string()), int_value(e, "level", 0),
                      e.value("text", std::string()), e.value("prepared", true),
                      e.value("meta", std::string())};
  });

  read_spell_slots(member(j, "spell_slots"), c.spell_slots);

  read_records(j, "condition_notes", c.condition_notes, [](const Json& e) {
    // expires defaults to -1.
    return ConditionNote{e.value("name", std::string()), e.value("source", std::string()),
                         e.value("until", std::string()), int_value(e, "expires", -1)};
  });
  read_records(j, "inventory", c.inventory, [](const Json& e) {
    // qty defaults to 1 when absent.
    return InventoryItem{e.value("name", std::string()), int_value(e, "qty", 1),
                         e.value("note", std::string())};
  });
}

// The from_json name lets nlohmann's get<Character>() and conversions find this reader by lookup.
void from_json(const Json& j, Character& target) { character_from_json(j, target); }

std::optional<Character> read_character(const Json& j, std::string& error) {
  // Reads through read_or_error with character_from_json, the same path read_build takes with
  // build_from_json.
  return read_or_error<Character>(j, character_from_json, error);
}

void read_scores(const Json& obj, std::string_view key, Scores& scores) {
  // A missing key leaves scores untouched, and within it each missing ability keeps its current
  // value, so the caller's defaults survive.
  auto it = obj.find(key);
  if (it == obj.end()) return;
  for (Ability ability : ALL_ABILITIES) {
    // Each ability goes through int_value, so fractional scores out of int range throw.
    scores[slot(ability)] = int_value(*it, std::string(ability_key(ability)).c_str(), scores[slot(ability)]);
  }
}

Json scores_to_json(const Scores& scores) {
  Json out = Json::object();
  for (Ability ability : ALL_ABILITIES) out[ability_key(ability)] = scores[slot(ability)];
  return out;
}

namespace {

template <class T, class Write>
Json records(const std::vector<T>& list, Write write) {
  Json out = Json::array();
  for (const T& element : list) out.push_back(write(element));
  return out;
}

Json feature_to_json(const Feature& f) {
  Json out = {{"name", f.name}, {"text", f.text}};
  // A feature with no uses writes no "uses", and reading it back gives the same zeros and empty
  // recharge.
  if (f.uses_current != 0 || f.uses_max != 0 || !f.recharge.empty()) {
    out["uses"] = {{"current", f.uses_current}, {"max", f.uses_max}, {"recharge", f.recharge}};
  }
  return out;
}

Json slots_to_json(const std::map<std::int32_t, SlotUse>& slots) {
  Json out = Json::object();
  for (const auto& [level, use] : slots) {
    // Levels become decimal text keys, which read_spell_slots parses back with parse_int32.
    out[std::to_string(level)] = {
        {"current", use.current}, {"max", use.max}, {"recharge", use.recharge}};
  }
  return out;
}

}  // namespace

Json character_to_json(const Character& c) {
  Json saves = Json::array();
  // Saves are written as ability keys, the form character_from_json reads back through
  // ability_index.
  for (Ability ability : c.saves) saves.push_back(ability_key(ability));
  // Keys match those character_from_json reads, so writing then reading keeps every field.
  return {
      {"name", c.name},
      {"species", c.species},
      {"class", c.class_},
      {"subclass", c.subclass},
      {"background", c.background},
      {"alignment", c.alignment},
      {"belief", c.belief},
      {"appearance", c.appearance},
      {"size", c.size},
      {"level", c.level},
      {"xp", c.xp},
      {"abilities", scores_to_json(c.abilities)},
      {"saves", std::move(saves)},
      {"skills", c.skills},
      {"expertise", c.expertise},
      {"hp", c.hp},
      {"hp_max", c.hp_max},
      {"hp_temp", c.hp_temp},
      {"hit_die", c.hit_die},
      {"hit_dice_left", c.hit_dice_left},
      {"ac", c.ac},
      {"ac_note", c.ac_note},
      {"speed", c.speed},
      {"conditions", c.conditions},
      {"marks", c.marks},
      {"condition_notes", records(c.condition_notes,
                                  [](const ConditionNote& n) -> Json {
                                    return {{"name", n.name},
                                            {"source", n.source},
                                            {"until", n.until},
                                            {"expires", n.expires}};
                                  })},
      {"inspiration", c.inspiration},
      {"exhaustion", c.exhaustion},
      {"death_successes", c.death_successes},
      {"death_failures", c.death_failures},
      {"features", records(c.features, feature_to_json)},
      {"attacks", records(c.attacks,
                          [](const Attack& a) -> Json {
                            return {{"name", a.name},
                                    {"ability", ability_key(a.ability)},
                                    {"proficient", a.proficient},
                                    {"damage", a.damage},
                                    {"damage_type", a.damage_type},
                                    {"notes", a.notes},
                                    {"bonus", a.bonus}};
                          })},
      {"spell_ability", ability_key(c.spell_ability)},
      {"spell_slots", slots_to_json(c.spell_slots)},
      {"spells", records(c.spells,
                         [](const SpellEntry& s) -> Json {
                           return {{"name", s.name},
                                   {"level", s.level},
                                   {"text", s.text},
                                   {"prepared", s.prepared},
                                   {"meta", s.meta}};
                         })},
      {"inventory", records(c.inventory,
                            [](const InventoryItem& i) -> Json {
                              return {{"name", i.name}, {"qty", i.qty}, {"note", i.note}};
                            })},
      {"gp", c.gp},
      {"sp", c.sp},
      {"cp", c.cp},
      {"languages", c.languages},
      {"training", c.training},
      {"initiative_pb", c.initiative_pb},
  };
}

}  // namespace vaun::client
