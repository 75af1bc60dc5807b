#pragma once

// The working state of one derivation and the build checks that write into
// it: offer, the ability scores with their checks, and the details check. The
// equipment steps are in equipment.h.

#include "common/json.h"
#include "rules/build.h"
#include "rules/character.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

struct Rules;

// An expertise choice waiting until every skill is known.
struct PendingExpertise {
  Json grant;  // the "expertise_choice" value
  std::string id;
  std::string source;
  std::string step;
};

// A speed bonus and what takes it away (Fast Movement, Unarmored Movement).
struct SpeedBonus {
  std::int32_t amount = 0;
  bool unless_armor = false;   // lost in any body armour
  bool unless_heavy = false;   // lost in heavy armour
  bool unless_shield = false;  // lost while a shield is carried
};

// Lives for one derivation; rules and build must outlive it.
struct Derivation {
  Derivation(const Rules& rules_, const Build& build_) : rules(rules_), build(build_) {}

  const Rules& rules;
  const Build& build;
  Character character;
  std::vector<Choice> choices;        // offered, in order
  std::vector<std::string> problems;  // found, in order
  TextSet armor_training;             // "light", "medium", "heavy", "shields"
  TextSet weapon_training;            // categories and weapon names, as written
  std::vector<std::string> tools;     // in grant order, duplicates kept
  std::vector<std::string> granted_languages;
  std::vector<std::string> resistances;
  std::int32_t hp_per_level = 0;
  std::int32_t ac_armored_bonus = 0;
  std::int32_t weapon_mastery = 0;
  std::int32_t darkvision = 0;
  std::vector<std::string> mastery_picks;
  std::vector<Json> feature_uses;  // parallel to character.features
  std::vector<Ability> unarmored_defense;
  bool unarmored_shield = true;
  std::string granted_spell_ability;
  std::vector<PendingExpertise> pending_expertise;
  std::vector<SpeedBonus> speed_bonuses;
  std::int32_t ranged_attack_bonus = 0;  // on attack rolls with ranged weapons
  std::string martial_arts_die;          // empty without Martial Arts
  // Granted outright or picked by a step that comes later in the derivation
  // (the background's skills, the origin languages), so earlier choices can
  // leave them out.
  TextSet reserved_skills;
  TextSet reserved_languages;
  // Feat id -> what gives it later ("the Soldier background"), while that step
  // is still to come; a feat taken twice would make the later grant fail.
  std::map<std::string, std::string, std::less<>> reserved_feats;
  // What the closing steps found the character wearing: the body armour (an
  // item of the catalogue, or null) and whether a shield is carried.
  const Json* armor_worn = nullptr;
  bool shield_worn = false;
};

// A stored pick that offer turns down with a reason the player can act on:
// something the character already has, or a feat whose prerequisites it does
// not meet.
struct Refusal {
  std::string value;
  std::string problem;  // "Human: you already have Athletics; choose another skill."
};

// An option whose value and label are the same text.
inline ChoiceOption plain_option(std::string text) { return {text, text, {}, {}}; }

// Accepts the build's picks for the choice (options only, each once, at most
// count), appends the choice with its chosen picks and returns them. The count
// is first capped at the number of distinct options, so a choice that cannot
// be filled asks only for what it can give. A stored pick that is one of the
// refused values records its problem; then, when picks are still missing
// beyond those and the choice has options, "<source>: choose N more for
// <label>.".
std::vector<std::string> offer(Derivation& derivation, Choice choice,
                               const std::vector<Refusal>& refused = {});

// Derivation's second step: the method check, the background bonus check, then
// the final scores into the character whatever the checks found.
void apply_ability_scores(Derivation& derivation, const std::optional<Scores>& rolled);

// Derivation's last step: the cleaned details into the character, the missing
// name problem and the alignment check.
void apply_details(Derivation& derivation);

// True when the character has a feature of exactly that name.
bool has_feature(const Character& character, std::string_view name);

// The maximum uses a "max" value gives: an integer itself; "PB" the proficiency
// bonus of the character's level; "MOD:" and an abbreviation that ability's
// modifier but at least 1 (1 for an unknown abbreviation); anything else 0.
int eval_uses_max(const Character& character, const Json& max);

// Appends a feature and remembers its uses value beside it. An object gives
// the maximum (eval_uses_max of "max") and "recharge"; anything else no uses.
// Throws nlohmann::json::type_error when "recharge" is not a text.
void add_feature(Derivation& derivation, std::string name, std::string text, const Json& uses);

// Every feature named update."name" takes update."text" when given, and
// remembers update."uses" when given; the numbers follow when derivation
// re-evaluates all uses.
void update_feature(Derivation& derivation, const Json& update);

// Re-evaluates the uses of every feature whose uses value is an object, so they
// reflect the final scores and level.
void refresh_feature_uses(Derivation& derivation);

}  // namespace vaun::client
