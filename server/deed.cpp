/*
 * Shared helpers for the narrator's deeds, all reading or writing the Journey's JSON: the
 * character record (xp, gp, inventory, conditions), the marks map of world facts, the journal, and
 * the story of past entries. Checks roll a d20 through Dice and hand back a story entry for the
 * caller to tell. Pack helpers create the inventory array when a write needs it, while read-only
 * helpers leave a missing one alone. Freshness helpers scan recent narration so a repeated line
 * can be swapped for another. Place helpers combine marks with the world tables to decide who is
 * present, which foe stands here and which exits a lock still shuts.
 */
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "server/story.h"

#include <algorithm>

namespace vaun::server {

using client::Character;
using client::int_or;
using client::is_text;
using client::Json;
using client::member;
using client::read_character;
using client::text_or;

Character character_of(const Journey& j) {
  std::string error;
  // A record that read_character cannot parse becomes a default Character, and the error text is
  // dropped.
  return read_character(j.character, error).value_or(Character{});
}

Check skill_check(const Journey& j, std::string_view skill, int dc, Dice& dice) {
  Check c;
  c.test.die = dice.roll(20);
  c.test.modifier = character_of(j).skill_bonus(skill);
  // A natural 20 always succeeds and a natural 1 always fails; otherwise the total must reach the
  // dc. Die 12 with +3 against dc 15 gives 15, a success.
  c.success = c.test.die == 20 || (c.test.die != 1 && c.test.total() >= dc);
  // A natural 20 is labelled "critical" rather than "success", though c.success is true.
  const char* outcome = c.test.die == 20 ? "critical" : c.success ? "success" : "failure";
  c.roll = story_entry(wire::kind::roll, c.test.text(), std::string(skill) + " check", outcome);
  return c;
}

Json gain_xp(Journey& j, int amount) {
  // An absent xp counts as 0 before the amount is added.
  j.character["xp"] = int_or(j.character, "xp", 0) + amount;
  return story_entry(wire::kind::reward, "+" + std::to_string(amount) + " experience", "Experience");
}

void tell(Deed& d, std::string text) { d.out.push_back(story_entry(wire::kind::narration, std::move(text))); }

bool marked(const Journey& j, const std::string& m) {
  auto it = j.marks.find(m);
  // Only a boolean true counts, so a key that holds a number from set_mark_number reads as not
  // marked.
  return it != j.marks.end() && it->is_boolean() && it->get<bool>();
}

void mark(Journey& j, const std::string& m) { j.marks[m] = true; }

int32_t mark_number(const Journey& j, const std::string& m, int32_t otherwise) { return int_or(j.marks, m, otherwise); }

void set_mark_number(Journey& j, const std::string& m, int32_t value) { j.marks[m] = value; }

namespace {

// Replaces a missing or non-array inventory with an empty array, so callers can push and erase
// without checking.
Json& pack(Journey& j) {
  Json& inventory = j.character["inventory"];
  if (!inventory.is_array()) inventory = Json::array();
  return inventory;
}

}  // namespace

// Reads without repairing, so a missing inventory just means nothing is carried. Matches by exact
// name.
bool carries(const Journey& j, const Item& item) {
  const Json& inventory = member(j.character, "inventory");
  if (!inventory.is_array()) return false;
  return std::any_of(inventory.begin(), inventory.end(),
                     [&](const Json& e) { return text_or(e, "name", "") == item.name; });
}

void add_to_pack(Journey& j, const Item& item, std::string_view where) {
  // Each call adds a new entry with qty 1, even when one of the same name is already there.
  pack(j).push_back({{"name", item.name}, {"qty", 1}, {"note", "found at " + std::string(where)}});
}

// Removes only the first entry with a matching name. Calling pack first leaves an empty inventory
// array behind even when nothing matches.
void remove_from_pack(Journey& j, const Item& item) {
  Json& inventory = pack(j);
  for (auto it = inventory.begin(); it != inventory.end(); ++it) {
    if (text_or(*it, "name", "") == item.name) {
      inventory.erase(it);
      return;
    }
  }
}

void add_gold(Journey& j, int32_t gold) { j.character["gp"] = int_or(j.character, "gp", 0) + gold; }

const Item* carried_item(const Journey& j, std::string_view phrase) {
  for (const Item& item : world_items()) {
    // Only world items whose gold is 0 are considered, and the first in world order that is
    // carried and named wins.
    if (item.gold == 0 && carries(j, item) && said_of(phrase, item.called)) return &item;
  }
  return nullptr;
}

std::string gear_named(const Journey& j, std::string_view phrase) {
  const Json& inventory = member(j.character, "inventory");
  if (phrase.empty() || !inventory.is_array()) return {};
  for (const Json& e : inventory) {
    const std::string name = text_or(e, "name", "");
    // names is tried in both argument orders, so a match either way counts; the first inventory
    // entry that matches wins.
    if (!name.empty() && (names(phrase, name) || names(name, phrase))) return name;
  }
  return {};
}

const Item* named_item(std::string_view phrase) {
  for (const Item& item : world_items()) {
    if (said_of(phrase, item.called)) return &item;
  }
  return nullptr;
}

int times_said_lately(const Journey& j, std::string_view text) {
  int turns = 0, times = 0;
  // Walks the story from newest to oldest, counting player entries as turn boundaries, and stops
  // once kFreshTurns of them have passed.
  for (auto it = j.story.rbegin(); it != j.story.rend() && turns < kFreshTurns; ++it) {
    const std::string kind = text_or(*it, wire::key::kind, "");
    if (kind == wire::kind::player) ++turns;
    // A substring match, so the text also counts when it sits inside a longer narration.
    if (kind == wire::kind::narration && text_or(*it, wire::key::text, "").find(text) != std::string::npos) ++times;
  }
  return times;
}

std::string_view by_turn(const Journey& j, std::initializer_list<std::string_view> lines) {
  // The turn's magnitude is taken in int64_t, so a negative turn still picks a line.
  const auto turn = static_cast<size_t>(j.turn < 0 ? -static_cast<int64_t>(j.turn) : j.turn);
  for (size_t k = 0; k < lines.size(); ++k) {
    // Tries lines from the turn's own index onward, wrapping. With 3 lines and turn 7 the order is
    // 1, 2, 0.
    const std::string_view line = *(lines.begin() + static_cast<std::ptrdiff_t>((turn + k) % lines.size()));
    if (!said_lately(j, line)) return line;
  }
  // When every line was said lately, the turn's own line is repeated.
  return *(lines.begin() + static_cast<std::ptrdiff_t>(turn % lines.size()));
}

std::string fresh_line(const Journey& j, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (!said_lately(j, line)) return line;
  }
  // When all were said lately, the first is repeated; an empty list gives an empty string.
  return lines.empty() ? std::string() : lines.front();
}

void remember_place(Journey& j, const Place& place, const char* status) {
  for (Json& e : j.journal) {
    if (!is_text(member(e, wire::key::name), place.name)) continue;
    // An existing entry takes the new status unless it is "heard", so hearsay never overwrites
    // what was seen. Only the first matching entry is touched.
    if (std::string_view(status) != "heard") e[wire::key::status] = status;
    return;
  }
  j.journal.push_back(journal_entry(place, status));
}

bool has_condition(const Journey& j, std::string_view condition) {
  const Json& list = member(j.character, "conditions");
  return list.is_array() && std::any_of(list.begin(), list.end(), [&](const Json& c) { return is_text(c, condition); });
}

void set_condition(Journey& j, std::string_view condition, bool on) {
  // Nothing to do when the condition is already on or off as asked, so it is never listed twice.
  if (has_condition(j, condition) == on) return;
  Json& list = j.character["conditions"];
  if (!list.is_array()) list = Json::array();
  if (on) {
    list.push_back(condition);
    return;
  }
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (is_text(*it, condition)) {
      list.erase(it);
      return;
    }
  }
}

const Person& person_at(const Journey& j, const Place& place) {
  // The static empty Person outlives every caller, so returning it by reference is sound.
  static const Person nobody;
  const Person& p = place.person;
  // A person with an away condition that holds for this journey is replaced by nobody.
  return !p.away.empty() && holds(j, p.away) ? nobody : p;
}

const Creature* foe_here(const Journey& j) {
  const Creature* c = creature_by_id(place_by_id(j.place).creature);
  // The "defeated:" mark is set when a fight is won, so a beaten creature is not found again.
  return c && !marked(j, "defeated:" + c->id) ? c : nullptr;
}

const Fixture* shut_by(const Journey& j, const Place& to) {
  for (const Place& p : world_places()) {
    for (const Fixture& f : p.fixtures) {
      // Searches every place's fixtures, not just the current one. A fixture with no key never
      // shuts a way, and its "opened:" mark is keyed by the fixture's own place and key.
      if (f.leads == to.id && !f.key.empty() && !marked(j, "opened:" + p.id + ":" + f.key)) return &f;
    }
  }
  return nullptr;
}

std::string roads_from(const Journey& j, const Place& place) {
  std::string roads;
  for (const Exit& e : place.exits) {
    // Exits to a place still shut by a lock are left out of the list.
    if (shut_by(j, place_by_id(e.place))) continue;
    roads += (roads.empty() ? "" : ", ") + std::string(e.direction) + " to " + std::string(place_by_id(e.place).name);
  }
  return roads;
}

}  // namespace vaun::server
