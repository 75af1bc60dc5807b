// What makes a world unplayable, and what a saved journey names that the world
// no longer knows.
#include "server/world.h"

#include "common/json_read.h"
#include "rules/character.h"

#include <algorithm>
#include <set>

namespace vaun::server {

using client::ability_index;
using client::Json;
using client::member;
using client::text_or;

namespace {

// Each repeat after the first is reported, so three entries sharing one id give two problems.
template <class T>
void no_twins(const std::vector<T>& list, const char* what, std::vector<std::string>& problems) {
  std::set<std::string> seen;
  for (const T& e : list) {
    if (!seen.insert(e.id).second) problems.push_back(std::string("two ") + what + "s have the id " + e.id);
  }
}

bool is_place(const World& w, const std::string& id) {
  return std::any_of(w.places.begin(), w.places.end(), [&](const Place& p) { return p.id == id; });
}

const Item* item_in(const World& w, const std::string& id) {
  auto it = std::find_if(w.items.begin(), w.items.end(), [&](const Item& i) { return i.id == id; });
  return it == w.items.end() ? nullptr : &*it;
}

bool is_creature(const World& w, const std::string& id) {
  return std::any_of(w.creatures.begin(), w.creatures.end(), [&](const Creature& c) { return c.id == id; });
}

// Each place holds one person, so people are found through the places that hold them.
bool is_person(const World& w, const std::string& id) {
  return std::any_of(w.places.begin(), w.places.end(), [&](const Place& p) { return p.person.id == id; });
}

// A thing found is of use when a lock takes it, a place answers it, or someone wants it.
bool has_use(const World& w, const Item& item) {
  // Coin counts as used because it goes to the purse. A use_place counts only when it names a
  // known place.
  if (item.gold > 0 || (!item.use_place.empty() && is_place(w, item.use_place))) return true;
  for (const Place& p : w.places) {
    if (p.person.wants == item.id) return true;
    for (const Fixture& f : p.fixtures) {
      if (f.key == item.id) return true;
    }
  }
  return false;
}

void check_place(const World& w, const Place& p, std::vector<std::string>& problems) {
  if (p.name.empty() || p.called.empty()) problems.push_back("place " + p.id + " has no name or no phrases for it");
  if (p.exits.empty()) problems.push_back("place " + p.id + " has no roads out");
  for (const Exit& e : p.exits) {
    if (!is_place(w, e.place))
      problems.push_back("the road " + e.direction + " from " + p.id + " leads to no place (" + e.place + ")");
  }
  if (!p.item.empty() && !item_in(w, p.item)) problems.push_back("place " + p.id + " hides an unknown item " + p.item);
  if (!p.creature.empty() && !is_creature(w, p.creature)) {
    problems.push_back("place " + p.id + " holds an unknown creature " + p.creature);
  }
  for (const Fixture& f : p.fixtures) {
    if (f.called.empty()) problems.push_back("a fixture at " + p.id + " has no phrases for it");
    if (!f.key.empty() && !item_in(w, f.key))
      problems.push_back("a lock at " + p.id + " takes an unknown key " + f.key);
    // A lock that shuts a way must both take a key and lead to a known place.
    if (!f.leads.empty() && (f.key.empty() || !is_place(w, f.leads)))
      problems.push_back("a lock at " + p.id + " shuts the way to " + f.leads + ", which needs a place and a key");
  }
  const Person& who = p.person;
  if (who.id.empty() || who.name.empty() || who.called.empty())
    problems.push_back("the person at " + p.id + " has no id, name or phrases");
  if (who.topics.empty()) problems.push_back(who.id + " at " + p.id + " has nothing to talk about");
  for (const Topic& t : who.topics) {
    if (!t.place.empty() && !is_place(w, t.place)) problems.push_back(who.id + " tells of an unknown place " + t.place);
  }
  if (!who.wants.empty() && !item_in(w, who.wants)) problems.push_back(who.id + " wants an unknown item " + who.wants);
}

// Every place can be reached from the first, where a new character starts.
void check_reach(const World& w, std::vector<std::string>& problems) {
  // Depth-first walk along exits from the first place. Exits to unknown ids enter `reached` but
  // lead nowhere, because no place matches them. Roads are one-way, so a place that only has roads
  // out is still reported.
  if (w.places.empty()) return;
  std::set<std::string> reached{w.places.front().id};
  std::vector<std::string> open{w.places.front().id};
  while (!open.empty()) {
    const std::string id = open.back();
    open.pop_back();
    for (const Place& p : w.places) {
      if (p.id != id) continue;
      for (const Exit& e : p.exits) {
        if (reached.insert(e.place).second) open.push_back(e.place);
      }
    }
  }
  for (const Place& p : w.places) {
    if (!reached.contains(p.id)) problems.push_back("no road leads to " + p.id);
  }
}

// Declared ahead because its definition comes after check_world, in the second unnamed namespace
// of this file.
bool known_mark(const World& w, const std::string& mark);

// A condition of the story names what the world has: a place to be at, or a mark
// that can be made of its people, things, creatures and quests.
void check_condition(const World& w, const std::string& condition, const std::string& whose,
                     std::vector<std::string>& problems) {
  if (condition.empty()) return;
  // rfind with position 0 is a starts-with test: "at:ashford" must name a place id. Anything else
  // must be a mark known_mark accepts. Empty conditions always hold, so they are skipped.
  const bool known = condition.rfind("at:", 0) == 0 ? is_place(w, condition.substr(3)) : known_mark(w, condition);
  if (!known) problems.push_back(whose + " waits on " + condition + ", which names nothing in the world");
}

void check_story(const World& w, std::vector<std::string>& problems) {
  for (const Quest& q : w.quests) {
    if (q.name.empty() || q.steps.empty()) problems.push_back("the quest " + q.id + " needs a name and steps");
    if (std::any_of(w.places.begin(), w.places.end(), [&](const Place& p) { return p.name == q.name; }))
      problems.push_back("the quest " + q.id + " has the name of a place, and the journal would mix them up");
    check_condition(w, q.begins, "the quest " + q.id, problems);
    for (const QuestStep& step : q.steps) check_condition(w, step.when, "the quest " + q.id, problems);
  }
  for (const Place& p : w.places) {
    check_condition(w, p.person.joins, p.person.id, problems);
    check_condition(w, p.person.leaves, p.person.id, problems);
    check_condition(w, p.person.away, p.person.id, problems);
    for (const Change& c : p.changes) check_condition(w, c.when, "a change of " + p.id, problems);
  }
}

}  // namespace

std::vector<std::string> check_world(const World& w) {
  std::vector<std::string> problems;
  if (w.places.empty()) problems.push_back("the world has no places");
  no_twins(w.places, "place", problems);
  no_twins(w.items, "item", problems);
  no_twins(w.creatures, "creature", problems);
  for (const Place& p : w.places) check_place(w, p, problems);
  check_reach(w, problems);
  for (const Place& p : w.places) {
    // Only items some place hides are checked for a use. An item listed but hidden nowhere is not
    // checked here.
    const Item* item = p.item.empty() ? nullptr : item_in(w, p.item);
    if (item && !has_use(w, *item)) problems.push_back("the " + item->id + " found at " + p.id + " has no use");
  }
  for (const Item& i : w.items) {
    if (!i.use_place.empty() && !is_place(w, i.use_place))
      problems.push_back("the " + i.id + " is used at an unknown place " + i.use_place);
  }
  for (const Creature& c : w.creatures) {
    if (c.hp <= 0 || c.xp <= 0) problems.push_back("the " + c.id + " needs hit points and experience");
    const Affliction& a = c.afflicts;
    // A save name that ability_index does not recognise gives a negative index. An affliction with
    // an empty condition is none and needs nothing.
    if (!a.condition.empty() && (ability_index(a.save) < 0 || a.dc <= 0 || a.turns <= 0))
      problems.push_back("what the " + c.id +
                         " afflicts needs a save (STR, DEX, CON, INT, WIS or CHA), a DC and turns");
  }
  no_twins(w.quests, "quest", problems);
  check_story(w, problems);
  // The outline playthrough runs last, so its findings follow the structural problems.
  for (std::string& p : unfinishable_quests(w)) problems.push_back(std::move(p));
  return problems;
}

namespace {

// Whether a mark ("met:hobb", "opened:crossing:brass_key") names only what the world knows.
bool known_mark(const World& w, const std::string& mark) {
  // The mark is split at every colon: "opened:crossing:brass_key" becomes opened, crossing,
  // brass_key. A mark without a colon has one part and falls through to false.
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = mark.find(':'); at != std::string::npos; at = mark.find(':', from)) {
    parts.push_back(mark.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(mark.substr(from));
  const std::string& kind = parts[0];
  // The part count must match the kind exactly, so "met:hobb:x" is unknown, as is any unlisted
  // kind.
  if (parts.size() == 2 && (kind == "found" || kind == "looked")) return is_place(w, parts[1]);
  if (parts.size() == 2 && kind == "met") return is_person(w, parts[1]);
  if (parts.size() == 2 && (kind == "defeated" || kind == "hp" || kind == "fighting")) return is_creature(w, parts[1]);
  if (parts.size() == 2 && (kind == "used" || kind == "given")) return item_in(w, parts[1]) != nullptr;
  if (parts.size() == 2 && (kind == "joined" || kind == "left")) return is_person(w, parts[1]);
  // "lasts" names an affliction's condition as some creature's afflicts gives it, for example
  // "lasts:Paralyzed".
  if (parts.size() == 2 && kind == "lasts") {
    return std::any_of(w.creatures.begin(), w.creatures.end(),
                       [&](const Creature& c) { return c.afflicts.condition == parts[1]; });
  }
  if (parts.size() == 2 && (kind == "quest" || kind == "done")) {
    return std::any_of(w.quests.begin(), w.quests.end(), [&](const Quest& q) { return q.id == parts[1]; });
  }
  // Only the person is checked. The third part is accepted as it stands.
  if (parts.size() == 3 && kind == "asked") return is_person(w, parts[1]);
  if (parts.size() == 3 && (kind == "opened" || kind == "dropped"))
    return is_place(w, parts[1]) && item_in(w, parts[2]);
  return false;
}

// Companions are stored by display name, not id, so matching is by name. An empty name never
// matches, or a nameless companion would match a place whose person has no name.
const Person* person_named(const World& w, const std::string& name) {
  for (const Place& p : w.places) {
    if (!name.empty() && name == p.person.name) return &p.person;
  }
  return nullptr;
}

// Only a boolean true counts. A missing or non-boolean value is treated as unset.
bool set_true(const Json& marks, const std::string& mark) {
  const Json& m = member(marks, mark);
  return m.is_boolean() && m.get<bool>();
}

// Companions are those the story has with the player now. Anyone else an account
// lists (everyone met was once listed) is remembered as met, and no one the world
// does not know is kept.
void keep_story_companions(const World& w, Journey& j, std::vector<std::string>& gone) {
  // A companion is kept only while their joined mark is set and their left mark is not. Anyone
  // else the world knows is turned into a met mark, and unknown names are dropped.
  Json kept = Json::array();
  for (const Json& c : j.companions) {
    const std::string name = text_or(c, "name", "");
    const Person* who = person_named(w, name);
    if (who && set_true(j.marks, "joined:" + who->id) && !set_true(j.marks, "left:" + who->id)) {
      kept.push_back(c);
    } else if (who) {
      // This mark is written after forget_unknown has pruned the marks, and it names a known
      // person, so it stays.
      j.marks["met:" + who->id] = true;
      gone.push_back("the companion " + who->name + " was only met, and is remembered as met");
    } else {
      gone.push_back("dropped the companion " + (name.empty() ? std::string("without a name") : name) +
                     ", who is not in the world");
    }
  }
  j.companions = std::move(kept);
}

}  // namespace

std::vector<std::string> forget_unknown(Journey& j) {
  const World& w = world();
  std::vector<std::string> gone;
  // With no places in the world, the place is left as it is.
  if (!w.places.empty() && !is_place(w, j.place)) {
    gone.push_back("the place " + j.place + " is no longer in the world; the journey goes on at " +
                   w.places.front().id);
    j.place = w.places.front().id;
  }
  // Unknown marks are collected first and erased afterward, so the object is not changed while
  // items() walks it.
  std::vector<std::string> unknown;
  for (const auto& [mark, value] : j.marks.items()) {
    if (!known_mark(w, mark)) unknown.push_back(mark);
  }
  for (const std::string& mark : unknown) {
    j.marks.erase(mark);
    gone.push_back("dropped " + mark + ", which names nothing in the world");
  }
  // Companions come last, so the joined and left marks they read have already been pruned.
  keep_story_companions(w, j, gone);
  return gone;
}

}  // namespace vaun::server
