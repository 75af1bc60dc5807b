// Whether every quest can be finished: the world played through in outline, every
// road that is open taken, everything findable found, every creature beaten, every
// lock whose key is in hand opened, until nothing more can happen.
#include "server/world.h"

#include <set>
#include <string>

namespace vaun::server {

namespace {

struct Outline {
  std::set<std::string> marks;    // what can have happened, "at:PLACE" for every place reached
  std::set<std::string> carried;  // the items that can be in hand
};

bool holds(const Outline& o, const std::string& condition) { return condition.empty() || o.marks.contains(condition); }

bool open_way(const World& w, const Outline& o, const std::string& to) {
  for (const Place& p : w.places) {
    for (const Fixture& f : p.fixtures) {
      if (f.leads == to && !f.key.empty() && !o.marks.contains("opened:" + p.id + ":" + f.key)) return false;
    }
  }
  return true;
}

// All that can be done at one place the player can reach.
void play_place(const Place& p, Outline& o) {
  o.marks.insert("at:" + p.id);
  o.marks.insert("looked:" + p.id);
  if (!p.item.empty()) {
    o.marks.insert("found:" + p.id);
    o.carried.insert(p.item);
  }
  if (!p.creature.empty()) o.marks.insert("defeated:" + p.creature);
  for (const Fixture& f : p.fixtures) {
    if (!f.key.empty() && o.carried.contains(f.key)) o.marks.insert("opened:" + p.id + ":" + f.key);
  }
  const Person& who = p.person;
  o.marks.insert("met:" + who.id);
  for (size_t i = 0; i < who.topics.size(); ++i) o.marks.insert("asked:" + who.id + ":" + std::to_string(i));
  if (!who.wants.empty() && o.carried.contains(who.wants)) o.marks.insert("given:" + who.wants);
}

void play_items(const World& w, Outline& o) {
  for (const Item& i : w.items) {
    if (o.carried.contains(i.id) && !i.use_place.empty() && o.marks.contains("at:" + i.use_place))
      o.marks.insert("used:" + i.id);
  }
}

void play_story(const World& w, Outline& o) {
  for (const Place& p : w.places) {
    const Person& who = p.person;
    if (who.joins.empty() || !holds(o, who.joins)) continue;
    o.marks.insert("joined:" + who.id);
    if (!who.leaves.empty() && holds(o, who.leaves)) o.marks.insert("left:" + who.id);
  }
  for (const Quest& q : w.quests) {
    if (!holds(o, q.begins)) continue;
    size_t at = 0;
    while (at < q.steps.size() && holds(o, q.steps[at].when)) ++at;
    if (at == q.steps.size()) o.marks.insert("done:" + q.id);
  }
}

// One round over every place reached; true when anything new could happen.
bool play_round(const World& w, Outline& o) {
  const size_t before = o.marks.size() + o.carried.size();
  if (!w.places.empty()) play_place(w.places.front(), o);
  for (const Place& p : w.places) {
    if (!o.marks.contains("at:" + p.id)) continue;
    for (const Exit& e : p.exits) {
      if (open_way(w, o, e.place)) o.marks.insert("at:" + e.place);
    }
  }
  for (const Place& p : w.places) {
    if (o.marks.contains("at:" + p.id)) play_place(p, o);
  }
  play_items(w, o);
  play_story(w, o);
  return o.marks.size() + o.carried.size() != before;
}

}  // namespace

std::vector<std::string> unfinishable_quests(const World& w) {
  Outline o;
  while (play_round(w, o)) {
  }
  std::vector<std::string> problems;
  for (const Quest& q : w.quests) {
    if (o.marks.contains("done:" + q.id)) continue;
    if (!holds(o, q.begins)) {
      problems.push_back("the quest " + q.id + " never begins: " + q.begins + " never happens");
      continue;
    }
    for (const QuestStep& step : q.steps) {
      if (holds(o, step.when)) continue;
      problems.push_back("the quest " + q.id + " cannot be finished: " + step.when + " never happens");
      break;
    }
  }
  return problems;
}

}  // namespace vaun::server
