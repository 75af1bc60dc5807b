#pragma once

// The rules data, loaded once from the rules folder and then only read.

#include "common/json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Rules entries by id or name, in byte-wise key order.
using JsonMap = std::map<std::string, Json, std::less<>>;

// Experience that is never reached (an advancement entry without "xp").
inline constexpr std::int32_t kNeverReachedXp = 1073741824;

// The game's rules. Built once by load_rules and only read afterwards, so any
// number of readers may share one (by const reference or pointer). Entries stay
// JSON values; every lookup returns references into them, never copies. The
// lookups below never raise the JSON library's errors: a value of the wrong
// type counts as absent.
struct Rules {
  Rules() = default;
  Rules(Rules&&) = default;
  Rules& operator=(Rules&&) = default;
  Rules(const Rules&) = delete;  // large; share it instead
  Rules& operator=(const Rules&) = delete;

  JsonMap classes;       // classes/*.json, by "id"
  JsonMap species;       // species.json "species", by "id"
  JsonMap backgrounds;   // backgrounds.json "backgrounds", by "id"
  JsonMap feats;         // feats.json "feats", by "id"
  JsonMap spells;        // spells.json, then spells_*.json, by "name"
  JsonMap items;         // the equipment catalogue (equipment.h), by "name"
  std::map<std::string, std::string, std::less<>> item_names;  // lower-case name or alias
  std::vector<std::string> class_order;       // one id per class file, in file order
  std::vector<std::string> species_order;     // in array order
  std::vector<std::string> background_order;  // in array order
  Json languages;        // languages.json, or null
  JsonMap monsters;      // monsters.json "monsters", by lower-cased "name"
  JsonMap magic_items;   // magic_items.json "items", by lower-cased "name"
  Json advancement;      // advancement.json, or null
  Json treasure;         // treasure.json, or null
  // The spell names of each class list by spell level, in name order: what
  // spells_for answers, gathered once by load_rules.
  std::map<std::string, std::map<int, std::vector<std::string>>, std::less<>> spell_lists;

  // Ids of the feats whose "category" is exactly category, in id order.
  std::vector<std::string> feats_in_category(std::string_view category) const;
  // Names of the spells of that "level" (absent: -1) whose "classes" array holds
  // class_id, in name order. Read from spell_lists when load_rules filled it,
  // else from the spells themselves.
  std::vector<std::string> spells_for(std::string_view class_id, int level) const;
  // Fills spell_lists from spells.
  void index_spells();
  // The highest advancement level whose "xp" is at most xp; at least 1.
  int level_for_xp(int xp) const noexcept;
  // The "xp" of the first advancement entry of that level; without one, 0 below
  // level 2 and kNeverReachedXp otherwise.
  int xp_for_level(int level) const noexcept;

  // The catalogue item a name means (exact name, then lower-cased name
  // or alias, then the part before " (" or else before ","), or null.
  const Json& find_item(std::string_view name) const;
  // Names of the items whose kinds hold any " or "-separated part of the
  // lower-cased description, in name order.
  std::vector<std::string> items_of_kind(std::string_view description) const;
};

// The stored entry under key, or null. Every lookup of a class, species,
// background, feat or spell goes through this. Never copies, never throws.
const Json& find(const JsonMap& map, std::string_view key) noexcept;

// Reads and strictly parses a JSON file (comments are errors; nesting is capped
// at kMaxJsonDepth). Never throws. On failure none, and error says
// "cannot read <path>" or "<path>: <parser message>".
std::optional<Json> read_json_file(const std::filesystem::path& path, std::string& error);

// Loads the rules folder. Never throws: a missing or malformed
// required file, a key of the wrong type in one ("<path>: " and the JSON
// library's message), a folder listing error, or an empty classes folder
// ("no classes in <path>") gives none with error saying why. Failures of the
// optional files are ignored and leave their fields empty.
std::optional<Rules> load_rules(const std::filesystem::path& folder, std::string& error);

}  // namespace vaun::client
