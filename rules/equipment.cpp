/*
 * Builds the equipment catalogue and carries out the equipment steps of a derivation.
 * add_equipment_catalogue stores each item with its "_section" and "_kinds", which find_item,
 * items_of_kind and the section checks here read back. Kit requests become inventory entries
 * through give_kit_item, add_catalogue_item and add_item. The closing steps then read that
 * inventory. worn_armor picks the armour that compute_armor_class records in armor_worn and
 * shield_worn. compute_speed and the Martial Arts checks of the attack builders read those fields,
 * so Armor Class must be computed first.
 */
#include "rules/equipment.h"

#include "common/text.h"
#include "rules/derivation.h"
#include "rules/derive.h"
#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>
#include <charconv>

namespace vaun::client {

std::vector<std::string> item_kinds(const Json& item, std::string_view section) {
  // Example: in section "tools", category "Artisan" gives {"tools", "artisan", "artisan's tools"};
  // the section always comes first.
  std::vector<std::string> kinds{std::string(section)};
  for (const char* key : {"category", "kind", "group"}) {
    const Json& value = member(item, key);
    if (!value.is_string()) continue;
    kinds.push_back(to_lower(value.get_ref<const std::string&>()));
    for (const auto& [kind, phrase] : KIND_SYNONYMS) {
      if (kinds.back() == kind) kinds.emplace_back(phrase);
    }
  }
  return kinds;
}

void add_equipment_catalogue(Rules& rules, Json equipment) {
  for (std::string_view section : EQUIPMENT_SECTIONS) {
    // Each section is moved out of equipment and its items are edited in place before being moved
    // into the catalogue.
    Json items = take_member_or_throw(equipment, section);
    for (Json& item : items) {
      std::string name = item.value("name", std::string());
      item["_section"] = section;
      item["_kinds"] = item_kinds(item, section);
      // Names and aliases share one lower-case index, so a later item or alias with the same
      // lower-case text replaces the earlier mapping, as a later equal name replaces the item in
      // rules.items.
      rules.item_names.insert_or_assign(to_lower(name), name);
      for (const Json& alias : member(item, "aliases")) {
        rules.item_names.insert_or_assign(to_lower(alias.get<std::string>()), name);
      }
      rules.items.insert_or_assign(std::move(name), std::move(item));
    }
  }
}

const Json& Rules::find_item(std::string_view name) const {
  // Lookup order: the exact name, then a case-insensitive name or alias, then the text before " ("
  // or before the first comma, each retried through every step. For example "Longsword (silvered)"
  // falls back to "Longsword". Each retry is shorter, so the recursion ends.
  if (auto it = items.find(name); it != items.end()) return it->second;
  if (auto it = item_names.find(to_lower(name)); it != item_names.end()) {
    return find(items, it->second);
  }
  if (auto cut = name.find(" ("); cut != std::string_view::npos) {
    return find_item(name.substr(0, cut));
  }
  if (auto cut = name.find(','); cut != std::string_view::npos) {
    return find_item(name.substr(0, cut));
  }
  return null_json();
}

std::vector<std::string> Rules::items_of_kind(std::string_view description) const {
  std::vector<std::string> parts;
  const std::string lower = to_lower(description);
  std::string_view rest = lower;
  // The description is lower-cased and split on " or ": "Artisan's Tools or Musical Instrument"
  // gives two parts, each compared whole with an item's kinds.
  for (std::size_t cut; (cut = rest.find(" or ")) != std::string_view::npos;) {
    parts.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 4);
  }
  parts.emplace_back(rest);

  std::vector<std::string> names;
  for (const auto& [name, item] : items) {
    const Json& kinds = member(item, "_kinds");
    // An item fits when any kind matches any part; since kinds include the section and the synonym
    // phrases, "weapons" and "musical instrument" both select items.
    bool fits = std::any_of(kinds.begin(), kinds.end(), [&](const Json& kind) {
      return std::any_of(parts.begin(), parts.end(),
                         [&](const std::string& part) { return is_text(kind, part); });
    });
    if (fits) names.push_back(name);
  }
  return names;
}

void add_item(Character& character, std::string_view name, int qty, std::string_view note) {
  auto& inventory = character.inventory;
  auto it = std::find_if(inventory.begin(), inventory.end(), [&](const InventoryItem& entry) {
    // Entries merge only when name and note both match, so the same item loose and inside a pack
    // stay separate lines.
    return entry.name == name && entry.note == note;
  });
  if (it != inventory.end()) {
    it->qty += qty;
  } else {
    inventory.push_back({std::string(name), qty, std::string(note)});
  }
}

void add_catalogue_item(Character& character, const Json& item, int qty, std::string_view note) {
  const Json& aliases = member(item, "aliases");
  // The first alias is the name the character gets, and find_item maps it back through item_names.
  const std::string given = aliases.is_array() && !aliases.empty()
                                ? aliases.front().get<std::string>()
                                : item.value("name", std::string());
  if (!is_text(member(item, "_section"), "packs")) {
    add_item(character, given, qty, note);
    return;
  }
  // The pack itself is added without the caller's note, and its contents scale by qty: two packs
  // holding 10 torches each give 20 torches noted "in the " plus the pack's given name.
  add_item(character, given, qty, "");
  const std::string in_pack = "in the " + given;
  for (const Json& content : member(item, "contents")) {
    add_item(character, content.value("name", std::string()), qty * content.value("qty", 1),
             in_pack);
  }
}

namespace {

bool has_section(const Json& item, std::string_view section) {
  return is_text(member(item, "_section"), section);
}

}  // namespace

namespace {

// The body armour the character wears: trained armour before untrained, then
// the higher "base_ac" (the earlier entry on a tie).
struct Worn {
  // Points into the catalogue entry returned by find_item, not a copy.
  const Json* body = nullptr;
  bool body_trained = false;
  bool shield = false;
  bool shield_trained = false;
};

Worn worn_armor(const Derivation& d) {
  Worn worn;
  for (const InventoryItem& entry : d.character.inventory) {
    const Json& item = d.rules.find_item(entry.name);
    if (!has_section(item, "armor")) continue;
    const std::string category = item.value("category", std::string());
    // A shield's category "shield" is looked up as "shields", the word the armour training uses.
    const bool trained = d.armor_training.contains(category == "shield" ? "shields" : category);
    if (category == "shield") {
      worn.shield = true;
      // Several shields count as one, trained if any of them is.
      worn.shield_trained = worn.shield_trained || trained;
      continue;
    }
    // Example: untrained plate, then trained leather, picks the leather; between two trained
    // armours the higher base_ac wins, and on a tie the earlier one stays.
    const bool better = !worn.body || (trained && !worn.body_trained) ||
                        (trained == worn.body_trained &&
                         item.value("base_ac", 0) > worn.body->value("base_ac", 0));
    if (better) {
      worn.body = &item;
      worn.body_trained = trained;
    }
  }
  return worn;
}

// The Strength the body armour asks for, or 0.
int strength_needed(const Json* body) { return body ? int_or(*body, "strength", 0) : 0; }

}  // namespace

void compute_armor_class(Derivation& d) {
  Character& c = d.character;
  const Worn worn = worn_armor(d);
  d.armor_worn = worn.body;
  d.shield_worn = worn.shield;
  int dex = c.modifier(Ability::Dex);
  if (const Json* body = worn.body) {
    // With Dex +3 a cap of 2 gives 2; armour without a numeric dex_cap keeps the full modifier.
    if (const Json& cap = member(*body, "dex_cap"); cap.is_number()) {
      // A cap of 0 is armour that takes no Dexterity at all, so a clumsy wearer
      // loses nothing either.
      dex = cap.get<int>() <= 0 ? 0 : std::min(dex, cap.get<int>());
    }
    // ac_armored_bonus applies only in body armour; a missing base_ac counts as 10.
    c.ac = d.ac_armored_bonus + body->value("base_ac", 10) + dex;
    c.ac_note = body->value("name", std::string());
  } else {
    // Unarmored Defense that allows no shield ends while one is carried.
    const bool unarmored =
        !d.unarmored_defense.empty() && (!worn.shield || d.unarmored_shield);
    // Example: Dex +2 with Unarmored Defense on Con +3 gives 10 + 2 + 3 = 15.
    c.ac = 10 + dex;
    if (unarmored) {
      for (Ability ability : d.unarmored_defense) c.ac += c.modifier(ability);
    }
    c.ac_note = unarmored ? "Unarmored Defense" : "No armor";
  }
  // An untrained shield still ends a no-shield Unarmored Defense above, yet adds nothing here.
  if (worn.shield && worn.shield_trained) {
    c.ac += 2;
    c.ac_note += " and Shield";
  }
  c.ac_note += ".";
  if (worn.body && !worn.body_trained) {
    c.ac_note += " Untrained in it: Disadvantage on every D20 Test using Strength or Dexterity, "
                 "and no spellcasting.";
  }
  if (worn.shield && !worn.shield_trained) c.ac_note += " Untrained with the Shield: no bonus.";
  // strength_needed is 0 without body armour, so this note appears only for armour whose Strength
  // is above the score.
  if (const int needed = strength_needed(worn.body); c.score(Ability::Str) < needed) {
    c.ac_note += " Strength under " + std::to_string(needed) + ": speed 10 feet lower.";
  }
}

void compute_speed(Derivation& d) {
  Character& c = d.character;
  // Reads armor_worn and shield_worn, so compute_armor_class must run first; the base is the speed
  // apply_species set.
  const bool heavy = d.armor_worn && is_text(member(*d.armor_worn, "category"), "heavy");
  for (const SpeedBonus& bonus : d.speed_bonuses) {
    // Each condition cuts the bonus on its own: armour of any kind, heavy armour, or a shield.
    if ((bonus.unless_armor && d.armor_worn) || (bonus.unless_heavy && heavy) ||
        (bonus.unless_shield && d.shield_worn)) {
      continue;
    }
    c.speed += bonus.amount;
  }
  if (c.score(Ability::Str) < strength_needed(d.armor_worn)) c.speed -= 10;
  // The Strength penalty and negative bonuses never take speed below 0.
  c.speed = std::max(0, c.speed);
}

namespace {

std::string weapon_notes(const Derivation& d, const InventoryItem& entry, const Json& item,
                         const std::vector<std::string>& properties) {
  std::string notes;
  for (const std::string& property : properties) {
    if (!notes.empty()) notes += ", ";
    notes += property;
  }
  if (const Json& range = member(item, "range");
      notes.find("Range") == std::string::npos && range.is_string()) {
    notes += notes.empty() ? "Range " : ", range ";
    notes += range.get_ref<const std::string&>();
  }
  const auto& picks = d.mastery_picks;
  // The mastery note appears only for a weapon whose inventory name is among mastery_picks.
  if (std::find(picks.begin(), picks.end(), entry.name) != picks.end()) {
    if (!notes.empty()) notes += ". ";
    notes += "Mastery: " + item.value("mastery", std::string());
  }
  // Example: properties Finesse and Light with mastery Nick give "Finesse, Light. Mastery: Nick.".
  if (!notes.empty()) notes += ".";
  return notes;
}

}  // namespace

namespace {

// Martial Arts works only without armour and shield.
bool uses_martial_arts(const Derivation& d) {
  return !d.martial_arts_die.empty() && !d.armor_worn && !d.shield_worn;
}

// The average roll of "NdM" (or of a flat number), or -1 for anything else.
double average_roll(std::string_view dice) {
  // Examples: "1d8" gives 4.5, "2d6" gives 7 and "4" gives 4, while "d6" and "1d8+2" give -1,
  // since a leading count is required and nothing may follow the faces.
  int count = 0;
  int faces = 0;
  const char* end = dice.data() + dice.size();
  auto [ptr, ec] = std::from_chars(dice.data(), end, count);
  if (ec != std::errc()) return -1;
  if (ptr == end) return count;
  if (*ptr != 'd') return -1;
  auto [last, ec2] = std::from_chars(ptr + 1, end, faces);
  if (ec2 != std::errc() || last != end) return -1;
  return count * (faces + 1.0) / 2.0;
}

// The Martial Arts die when it rolls higher on average than the weapon's own.
std::string monk_damage(const std::string& weapon, const std::string& martial_arts) {
  // A tie keeps the weapon's die, and a weapon die that cannot be read (-1) loses to any readable
  // Martial Arts die.
  return average_roll(martial_arts) > average_roll(weapon) ? martial_arts : weapon;
}

}  // namespace

void make_weapon_attacks(Derivation& d) {
  Character& c = d.character;
  const bool martial_arts = uses_martial_arts(d);
  // Strictly better: with equal modifiers Strength is used.
  const bool dex_better = c.modifier(Ability::Dex) > c.modifier(Ability::Str);
  for (const InventoryItem& entry : c.inventory) {
    if (!entry.note.empty()) continue;  // carried inside a pack
    const Json& item = d.rules.find_item(entry.name);
    if (!has_section(item, "weapons")) continue;

    std::vector<std::string> properties;
    for (const Json& property : member(item, "properties")) {
      properties.push_back(property.get<std::string>());
    }
    auto has_property = [&](std::string_view name) {
      return std::find(properties.begin(), properties.end(), name) != properties.end();
    };
    const std::string category = item.value("category", std::string());
    const bool ranged = is_text(member(item, "kind"), "ranged");
    // Monk weapons: Simple melee weapons, and Martial melee weapons that are Light.
    const bool monk_weapon =
        martial_arts && !ranged &&
        (category == "simple" || (category == "martial" && has_property("Light")));
    // Ranged weapons always use Dexterity; Finesse and monk weapons switch only when Dexterity is
    // strictly higher.
    const bool use_dex = ranged || ((has_property("Finesse") || monk_weapon) && dex_better);
    // Training counts by category ("simple", "martial") or by the exact inventory name of the
    // weapon.
    const bool proficient =
        d.weapon_training.contains(category) || d.weapon_training.contains(entry.name);
    std::string damage = item.value("damage", std::string());
    if (monk_weapon) damage = monk_damage(damage, d.martial_arts_die);

    c.attacks.push_back({entry.name, use_dex ? Ability::Dex : Ability::Str, proficient,
                         std::move(damage), to_lower(item.value("damage_type", std::string())),
                         weapon_notes(d, entry, item, properties),
                         ranged ? d.ranged_attack_bonus : 0});
  }
}

void add_unarmed_strike(Derivation& d) {
  Character& c = d.character;
  // Always proficient, with the flat damage text "1" and no notes.
  Attack strike{"Unarmed Strike", Ability::Str, true, "1", "bludgeoning", "", 0};
  if (uses_martial_arts(d)) {
    // Dexterity replaces Strength only when strictly higher.
    if (c.modifier(Ability::Dex) > c.modifier(Ability::Str)) strike.ability = Ability::Dex;
    strike.damage = d.martial_arts_die;
    strike.notes = "Martial Arts.";
  }
  c.attacks.push_back(std::move(strike));
}

namespace {

// The accepted picks of the choice with that id, or none. Kits follow what the
// choice accepted rather than the raw picks, so a stale or made-up pick never
// turns into an item.
const std::vector<std::string>* accepted_picks(const Derivation& d, std::string_view id) {
  // Searched from the end, so when an id was offered more than once the latest choice wins.
  for (auto it = d.choices.rbegin(); it != d.choices.rend(); ++it) {
    if (it->id == id) return &it->chosen;
  }
  return nullptr;
}

void give_kit_item(Derivation& d, const Json& request, const std::string& prefix,
                   const std::string& source, std::size_t position) {
  const int qty = request.value("qty", 1);
  if (request.contains("same_as")) {
    // Copies the first accepted pick of the step's tools choice: prefix "class/kit" reads
    // "class/tools". With nothing accepted, nothing is added and no problem is raised.
    const std::string tools_id = prefix.substr(0, prefix.find('/')) + "/tools";
    const std::vector<std::string>* picks = accepted_picks(d, tools_id);
    if (picks && !picks->empty()) add_item(d.character, picks->front(), qty, "");
    return;
  }
  if (request.contains("choose")) {
    const std::string description = request.value("choose", std::string());
    std::vector<ChoiceOption> options;
    for (std::string& name : d.rules.items_of_kind(description)) {
      options.push_back(plain_option(std::move(name)));
    }
    // Ids are numbered by the request's position in the kit, so the third request of the class kit
    // is "class/kit/2" and reordering kit items changes the ids.
    for (const std::string& pick : offer(d, {.id = prefix + "/" + std::to_string(position),
                                             .step = "gear",
                                             .label = "Choose " + description,
                                             .source = source,
                                             .noun = "item",
                                             .count = 1,
                                             .options = std::move(options)})) {
      add_item(d.character, pick, qty, "");
    }
    return;
  }
  const std::string name = request.value("name", std::string());
  const std::string note = request.value("note", std::string());
  if (const Json& item = d.rules.find_item(name); !item.is_null()) {
    add_catalogue_item(d.character, item, qty, note);
    return;
  }
  // An unknown name is reported yet still added under its raw text, so the kit keeps every line it
  // lists.
  d.problems.push_back(source + ": unknown item " + name + ".");
  add_item(d.character, name, qty, note);
}

void apply_kit(Derivation& d, const Json& entry, const std::string& prefix,
               const std::string& kit_id) {
  const std::string source = text_or_throw(entry, "name", "");
  const Json& kits = member(entry, "equipment");
  for (const Json& kit : kits) {
    // Only the first kit with a matching id is given, and its gold is added once.
    if (!is_text(member(kit, "id"), kit_id)) continue;
    std::size_t position = 0;
    for (const Json& request : member(kit, "items")) {
      give_kit_item(d, request, prefix, source, position++);
    }
    d.character.gp += kit.value("gp", 0);
    return;
  }
  // A class or background that lists no kits raises no problem.
  if (!kits.empty()) d.problems.push_back(source + ": choose starting equipment.");
}

}  // namespace

void apply_kits(Derivation& d) {
  // The class kit comes first, so background items of the same name and note add to its entries.
  apply_kit(d, find(d.rules.classes, d.build.class_), "class/kit", d.build.class_kit);
  apply_kit(d, find(d.rules.backgrounds, d.build.background), "background/kit",
            d.build.background_kit);
}

}  // namespace vaun::client
