/*
 * Turns a build into a preview character by running derivation steps over one Derivation, whose
 * character, choices, problems and reserved sets every step reads and fills. derive applies the
 * ability scores, then the species, background and class, then the origin languages, expertise,
 * weapon mastery and feature uses. After that come the gear (the live character's, or the starting
 * kits), Armor Class, speed, attacks, hit points and the training and language lines. The order
 * matters. Reservations come before the species, so its choices skip what the background gives.
 * Armor Class comes before speed and attacks, which read the worn armour. carry_over runs last,
 * over the finished maxima.
 */
#include "rules/derive.h"

#include "rules/derivation.h"
#include "rules/equipment.h"
#include "rules/grants.h"
#include "rules/json_read.h"
#include "rules/levels.h"
#include "rules/rules.h"
#include "rules/spellcasting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace vaun::client {

namespace {

// Lower-case letters and digits kept, every other byte "_": a stable id part.
std::string slug(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Example: "Keen Senses!" gives "keen_senses_", so names that differ only in case or
    // punctuation give the same id.
    out += (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') ? lower : '_';
  }
  return out;
}

void apply_species(Derivation& d, const Json& s) {
  Character& c = d.character;
  const std::string name = s.value("name", std::string());
  c.species = name;
  // A size array becomes a choice of one; while nothing is picked yet the size falls back to
  // Medium rather than staying blank.
  if (const Json& sizes = member(s, "size"); sizes.is_array()) {
    std::vector<ChoiceOption> options;
    for (std::string& size : texts_of(sizes)) options.push_back(plain_option(std::move(size)));
    const std::vector<std::string> picks = offer(d, {.id = "species/size",
                                                     .step = "species",
                                                     .label = "Size",
                                                     .source = name,
                                                     .noun = "size",
                                                     .count = 1,
                                                     .options = std::move(options)});
    c.size = picks.empty() ? "Medium" : picks.front();
  } else {
    c.size = s.value("size", std::string("Medium"));
  }
  c.speed = s.value("speed", 30);
  for (const Json& trait : member(s, "traits")) {
    // Traits of a higher level than the character are skipped; a trait without "level" counts as
    // level 1.
    if (trait.value("level", 1) > c.level) continue;
    std::string trait_name = trait.value("name", std::string());
    add_feature(d, trait_name, trait.value("text", std::string()), member(trait, "uses"));
    // Each trait's grants are keyed "species/" plus the slug of its name, for example
    // "species/darkvision".
    apply_grants(d, member(trait, "effects"), "species/" + slug(trait_name), name, "species");
  }
  for (const Json& choice : member(s, "choices")) {
    offer_feature_choice(d, choice, "species/" + choice.value("id", std::string()), name,
                         "species");
  }
}

// The entry's values of keys (an empty array when absent), and of object_keys
// when they hold objects: the grants an entry gives at its top level.
Json top_level_grants(const Json& entry, std::initializer_list<const char*> keys,
                      std::initializer_list<const char*> object_keys) {
  Json grants = Json::object();
  for (const char* key : keys) grants[key] = entry.value(key, Json::array());
  for (const char* key : object_keys) {
    if (const Json& value = member(entry, key); value.is_object()) grants[key] = value;
  }
  return grants;
}

void apply_background(Derivation& d, const Json& b) {
  const std::string name = b.value("name", std::string());
  d.character.background = name;
  // Background skills and tools go through the same grant path as effects, all under the one id
  // "background".
  apply_grants(d, top_level_grants(b, {"skills", "tools"}, {"tool_choice"}), "background", name,
               "background");
  if (auto feat = b.find("feat"); feat != b.end()) {
    // get<std::string> raises the JSON library's type error when "feat" is not a text.
    apply_feat(d, feat->get<std::string>(), "background/feat", "background");
  }
}

// True when the class casts spells at the character's level.
bool apply_class(Derivation& d, const Json& c) {
  const std::string name = c.value("name", std::string());
  d.character.class_ = name;
  // A missing hit_die becomes "d8"; apply_hit_points later parses the digits after the leading
  // "d".
  d.character.hit_die = "d" + std::to_string(c.value("hit_die", 8));
  apply_grants(
      d,
      top_level_grants(c, {"saves", "armor", "weapons", "tools"}, {"skill_choice", "tool_choice"}),
      "class", name, "class");
  int k = 0;
  for (const Json& feature : member(c, "features")) {
    add_feature(d, feature.value("name", std::string()), feature.value("text", std::string()),
                member(feature, "uses"));
    // Features are numbered by position, so their grant ids are "class/feature0", "class/feature1"
    // and so on, and reordering the rules entry changes them.
    apply_grants(d, member(feature, "effects"), "class/feature" + std::to_string(k++), name,
                 "class");
  }
  apply_grants(d, member(c, "effects"), "class", name, "class");
  for (const Json& choice : member(c, "choices")) {
    offer_feature_choice(d, choice, "class/" + choice.value("id", std::string()), name, "class");
  }
  apply_class_levels(d, c);
  // Spellcasting is looked up for the character's level after apply_class_levels; a result that is
  // not an object means the class does not cast yet at this level.
  const Json spellcasting = class_spellcasting(c, d.character.level);
  if (!spellcasting.is_object()) return false;
  apply_spellcasting(d, spellcasting, name);
  return true;
}

std::int32_t clamp_to_int32(std::int64_t value) {
  // Saturates instead of wrapping: 3000000000 becomes 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Full hit points: the whole die at level 1, then half the die plus one per
// level, each level at least 1. Summed wide so absurd rules data cannot wrap.
void apply_hit_points(Derivation& d) {
  Character& c = d.character;
  const std::int64_t die = decimal_to_int_or_throw(c.hit_die.substr(1));
  const std::int64_t per_level = c.modifier(Ability::Con) + std::int64_t{d.hp_per_level};
  // Example: d10, Con +2, no per-level bonus. Level 1 is max(1, 10 + 2) = 12, each later level
  // adds max(1, 2 + 5 + 1) = 8, so level 3 has 28.
  std::int64_t hp = std::max<std::int64_t>(1, die + per_level);
  for (int level = 2; level <= c.level; ++level) {
    hp += std::max<std::int64_t>(1, per_level + die / 2 + 1);
  }
  c.hp_max = clamp_to_int32(hp);
  // A fresh derivation starts at full hit points with one hit die per level; carry_over may lower
  // both afterwards.
  c.hp = c.hp_max;
  c.hit_dice_left = c.level;
}

std::string capitalised(std::string text) {
  if (!text.empty())
    text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
  return text;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

void write_training(Derivation& d) {
  std::vector<std::string>& lines = d.character.training;
  auto add_line = [&](std::string_view label, const std::vector<std::string>& texts) {
    // Empty groups add no line, so a character without tools gets no "Tools: " line.
    if (!texts.empty()) lines.push_back(std::string(label) + joined(texts));
  };
  std::vector<std::string> armor;
  // Armour categories are listed in this fixed order, whatever order they were granted in, and
  // categories outside these four are left out.
  for (const char* category : {"light", "medium", "heavy", "shields"}) {
    if (d.armor_training.contains(category)) armor.push_back(capitalised(category));
  }
  add_line("Armor: ", armor);
  std::vector<std::string> weapons;
  for (const std::string& weapon : d.weapon_training) {
    // Only the two category words are capitalised; named weapons keep the spelling they were
    // granted with.
    weapons.push_back(weapon == "simple" || weapon == "martial" ? capitalised(weapon) : weapon);
  }
  add_line("Weapons: ", weapons);
  add_line("Tools: ", d.tools);
  add_line("Resistances: ", d.resistances);
  if (d.darkvision > 0) lines.push_back("Darkvision: " + std::to_string(d.darkvision) + " feet");
}

void write_languages(Derivation& d) {
  std::vector<std::string>& languages = d.character.languages;
  // Common comes first; granted languages follow in grant order, and repeats, including a second
  // Common, are dropped.
  languages = {"Common"};
  for (const std::string& language : d.granted_languages) {
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
      languages.push_back(language);
    }
  }
}

// What is left of a resource whose maximum changed: the spent part stays spent.
std::int32_t remaining(std::int64_t new_max, std::int64_t old_max, std::int64_t old_current) {
  return clamp_to_int32(
      std::max<std::int64_t>(0, new_max - std::max<std::int64_t>(0, old_max - old_current)));
}

// A level-up preview keeps what the live character has spent and suffered.
void carry_over(Character& c, const Character& live) {
  // Only the gain in maximum is added to the live hit points: a maximum of 20 with 12 left, rising
  // to 28, gives 20. A lower maximum adds nothing, and the result is capped at the new maximum.
  const std::int64_t gained_hp = std::max<std::int64_t>(0, std::int64_t{c.hp_max} - live.hp_max);
  c.hp = clamp_to_int32(
      std::min<std::int64_t>(c.hp_max, std::max<std::int64_t>(0, live.hp + gained_hp)));
  c.hp_temp = live.hp_temp;
  const std::int64_t gained_levels = std::max<std::int64_t>(0, std::int64_t{c.level} - live.level);
  c.hit_dice_left = clamp_to_int32(std::min<std::int64_t>(
      c.level, std::max<std::int64_t>(0, live.hit_dice_left + gained_levels)));
  for (Feature& feature : c.features) {
    // Unlimited features keep what refresh_feature_uses gave; limited ones follow the live feature
    // of the same name, and the last such match wins.
    if (feature.uses_max <= 0) continue;
    for (const Feature& old : live.features) {
      if (old.name == feature.name) {
        feature.uses_current = remaining(feature.uses_max, old.uses_max, old.uses_current);
      }
    }
  }
  for (auto& [level, slot] : c.spell_slots) {
    // Slot levels that are new in the preview stay full; existing levels keep their spent part.
    if (auto old = live.spell_slots.find(level); old != live.spell_slots.end()) {
      slot.current = remaining(slot.max, old->second.max, old->second.current);
    }
  }
  // State of play that a level-up cannot change is copied as it stands.
  c.xp = live.xp;
  c.conditions = live.conditions;
  c.condition_notes = live.condition_notes;
  c.marks = live.marks;
  c.inspiration = live.inspiration;
  c.exhaustion = live.exhaustion;
  c.death_successes = live.death_successes;
  c.death_failures = live.death_failures;
}

// Choices offered before the background step leave out its fixed skills and
// its feat, and the class's language choices leave out the origin languages the
// build picked (offered after the class): a character never takes one thing twice.
void reserve_later_grants(Derivation& d, const Json& background, int origin_languages) {
  for (std::string& skill : texts_of(member(background, "skills"))) {
    d.reserved_skills.insert(std::move(skill));
  }
  // The feat maps to a reason that names the background, "the " plus its name plus " background",
  // for the choices that exclude it.
  if (const Json& feat = member(background, "feat"); feat.is_string()) {
    d.reserved_feats[feat.get<std::string>()] = "the " + background.value("name", std::string()) + " background";
  }
  auto picks = d.build.picks.find("origin/languages");
  // With no origin language picks in the build, no languages are reserved.
  if (picks == d.build.picks.end()) return;
  std::vector<std::string> standard;
  for (const Json& language : member(d.rules.languages, "standard")) {
    // Common is left out because write_languages always gives it.
    if (const Json& name = member(language, "name"); name.is_string() && !is_text(name, "Common")) {
      standard.push_back(name.get<std::string>());
    }
  }
  for (const std::string& pick : picks->second) {
    // cmp_greater_equal compares the unsigned size with the int without sign trouble. At most
    // origin_languages picks are reserved; picks that are not standard languages are skipped and
    // do not count.
    if (std::cmp_greater_equal(d.reserved_languages.size(), origin_languages)) break;
    if (std::find(standard.begin(), standard.end(), pick) != standard.end()) {
      d.reserved_languages.insert(pick);
    }
  }
}

}  // namespace

DerivedBuild derive(const Rules& rules, const Build& build, const std::optional<Scores>& rolled,
                    const Character* live) {
  Derivation d(rules, build);
  Character& c = d.character;
  // Levels outside 1..20 are clamped: 0 derives level 1 and 25 derives level 20.
  c.level = std::clamp(build.level, 1, 20);
  apply_ability_scores(d, rolled);
  constexpr int kOriginLanguageCount = 2;
  // A grant of a two-language choice, built once and applied as "origin" after the class, so it is
  // offered after the class's language choices.
  static const Json kOriginLanguages = {{"language_choice", {{"count", kOriginLanguageCount}}}};
  // Reserving before the species lets species choices already leave out the background's skills
  // and feat.
  reserve_later_grants(d, find(rules.backgrounds, build.background), kOriginLanguageCount);

  if (const Json& species = find(rules.species, build.species); !species.is_null()) {
    apply_species(d, species);
  } else {
    d.problems.push_back("Choose a species.");
  }
  if (const Json& background = find(rules.backgrounds, build.background); !background.is_null()) {
    apply_background(d, background);
  } else {
    d.problems.push_back("Choose a background.");
  }
  d.reserved_feats.clear();  // given now: later choices see it as the character's own
  bool class_casts = false;
  if (const Json& class_entry = find(rules.classes, build.class_); !class_entry.is_null()) {
    class_casts = apply_class(d, class_entry);
  } else {
    d.problems.push_back("Choose a class.");
  }
  // Cleared before the origin grant so its choice can offer the very languages it had reserved.
  d.reserved_languages.clear();
  apply_grants(d, kOriginLanguages, "origin", "Languages", "background");
  resolve_expertise(d);
  offer_weapon_mastery(d);
  refresh_feature_uses(d);

  // A level-up preview keeps the live gear and coins; only a new character gets the starting kits.
  if (live) {
    c.inventory = live->inventory;
    c.gp = live->gp;
    c.sp = live->sp;
    c.cp = live->cp;
  } else {
    apply_kits(d);
  }
  // Armor Class precedes speed and attacks because it sets armor_worn and shield_worn, which both
  // read.
  compute_armor_class(d);
  compute_speed(d);
  make_weapon_attacks(d);
  add_unarmed_strike(d);
  // Runs after apply_class has set hit_die.
  apply_hit_points(d);
  write_training(d);
  write_languages(d);
  // A class that casts sets its own ability; a granted one serves the others,
  // including a class whose spellcasting only begins at a later level.
  if (const int index = ability_index(d.granted_spell_ability); !class_casts && index >= 0) {
    c.spell_ability = static_cast<Ability>(index);
  }
  apply_details(d);
  // carry_over runs last so it adjusts the finished maxima and they are not recomputed afterwards.
  if (live) carry_over(c, *live);
  return {std::move(d.character), std::move(d.choices), std::move(d.problems)};
}

}  // namespace vaun::client
