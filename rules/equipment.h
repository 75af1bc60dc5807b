#pragma once

// The equipment catalogue and the equipment steps of derivation.
// find_item and items_of_kind are Rules operations (rules.h).

#include "common/json.h"
#include "rules/character.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaun::client {

struct Rules;
struct Derivation;

// The sections of equipment.json, in reading order.
inline constexpr std::array<std::string_view, 6> EQUIPMENT_SECTIONS{
    "weapons", "armor", "gear", "packs", "tools", "focuses"};

// A lower-case kind and the phrase added after it among an item's kinds.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> KIND_SYNONYMS{{
    {"artisan", "artisan's tools"},
    {"instrument", "musical instrument"},
    {"gaming", "gaming set"},
    {"holy", "holy symbol"},
    {"arcane", "arcane focus"},
    {"druidic", "druidic focus"},
}};

// The "_kinds" of an item: the section, then the lower-cased texts of its
// "category", "kind" and "group", each followed by its synonym phrase if any.
std::vector<std::string> item_kinds(const Json& item, std::string_view section);

// Catalogue building, step 3 of load_rules: every item of every section into
// rules.items (with "_section" and "_kinds") and its lower-cased name and
// aliases into rules.item_names. Throws nlohmann::json::type_error when an item
// is not an object or an alias or name is not a text.
void add_equipment_catalogue(Rules& rules, Json equipment);

// Adds qty to the entry of the same name and note, or appends a new entry.
void add_item(Character& character, std::string_view name, int qty, std::string_view note);

// Gives a catalogue item found for a kit request: under its first alias (else
// its name); a pack adds itself and qty times each of its "contents", noted
// "in the " + the pack's given name; anything else adds qty with note.
// Throws nlohmann::json::type_error on wrongly typed item keys.
void add_catalogue_item(Character& character, const Json& item, int qty, std::string_view note);

// Derivation closing steps, run after the kits. They read the working state's
// trainings and effects and fill the character's ac, ac_note
// (compute_armor_class), speed (compute_speed) and attacks (make_weapon_attacks,
// add_unarmed_strike). Throw nlohmann::json::type_error on wrongly typed
// catalogue keys (for example a weapon property that is not a text).
//
// Everything carried is worn: the body armour is the best trained one, else the
// best untrained one, which still gives its Armor Class (the note names the
// penalties); a shield counts only with training, and ends an Unarmored Defense
// that allows none. Armour below its Strength costs 10 feet of speed.
void compute_armor_class(Derivation& derivation);
// Speed bonuses whose armour and shield conditions hold, and the Strength
// penalty; after compute_armor_class.
void compute_speed(Derivation& derivation);
// One attack per loose weapon: ranged weapons take the ranged attack bonus,
// and with Martial Arts (no armour, no shield) monk weapons use Dexterity when
// it is better and the Martial Arts die when it rolls higher.
void make_weapon_attacks(Derivation& derivation);
// The Unarmed Strike every character has: 1 + Strength, or the Martial Arts
// die with the better of Strength and Dexterity.
void add_unarmed_strike(Derivation& derivation);

}  // namespace vaun::client
