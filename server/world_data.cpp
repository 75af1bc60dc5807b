// The world the narrator plays, read from the data folder's world file.
#include "server/world.h"

#include "common/files.h"
#include "common/json_read.h"
#include "server/command.h"

#include <algorithm>

namespace vaun::server {

using client::array_or_empty;
using client::int_or;
using client::Json;
using client::member;
using client::parse_json;
using client::path_utf8;
using client::read_file;
using client::text_or;

namespace {

// One function-local world shared by every caller. It is built empty on first use and replaced by
// use_world.
World& installed() {
  static World w;
  return w;
}

// Entries that are not strings, or are empty, are skipped, so every phrase kept is non-empty text.
Names names_of(const Json& obj, const char* key) {
  Names out;
  for (const Json& n : array_or_empty(obj, key)) {
    if (n.is_string() && !n.get<std::string>().empty()) out.push_back(n.get<std::string>());
  }
  return out;
}

// What every record must have: an id, a name and the phrases that name it.
bool named(const Json& e, const char* what, std::vector<std::string>& problems) {
  // Only the shape and the id reject a record here. A missing name or missing phrases are left for
  // check_world to report.
  if (!e.is_object() || text_or(e, "id", "").empty()) {
    problems.push_back(std::string("a ") + what + " without an id is left out");
    return false;
  }
  return true;
}

Person person_from(const Json& e, const std::string& place, std::vector<std::string>& problems) {
  Person p;
  // The place is still kept. Its person stays default with an empty id, which check_place then
  // reports.
  if (!e.is_object()) {
    problems.push_back("place " + place + " has no person");
    return p;
  }
  p.id = text_or(e, "id", "");
  p.name = text_or(e, "name", "");
  p.called = names_of(e, "called");
  p.role = text_or(e, "role", "");
  p.attitude = text_or(e, "attitude", "");
  p.line = text_or(e, "line", "");
  for (const Json& t : array_or_empty(e, "topics")) {
    Topic topic{names_of(t, "words"), text_or(t, "line", ""), text_or(t, "place", "")};
    // A topic needs both phrases and a line to be raised and answered. Its place may be empty.
    if (topic.words.empty() || topic.line.empty()) {
      problems.push_back("a topic of " + p.id + " without words or a line is left out");
      continue;
    }
    p.topics.push_back(std::move(topic));
  }
  p.wants = text_or(e, "wants", "");
  p.thanks = text_or(e, "thanks", "");
  p.pays = int_or(e, "pays", 0);
  p.joins = text_or(e, "joins", "");
  p.leaves = text_or(e, "leaves", "");
  p.joins_text = text_or(e, "joins_text", "");
  p.leaves_text = text_or(e, "leaves_text", "");
  p.away = text_or(e, "away", "");
  p.away_text = text_or(e, "away_text", "");
  return p;
}

Place place_from(const Json& e, std::vector<std::string>& problems) {
  Place p;
  p.id = text_or(e, "id", "");
  p.name = text_or(e, "name", "");
  p.called = names_of(e, "called");
  p.region = text_or(e, "region", "");
  p.blurb = text_or(e, "blurb", "");
  p.detail = text_or(e, "detail", "");
  // Exits come as an object from direction to place id. Targets that are not strings are dropped
  // without a problem.
  if (const Json& exits = member(e, "exits"); exits.is_object()) {
    for (const auto& [direction, to] : exits.items()) {
      if (to.is_string()) p.exits.push_back({direction, to.get<std::string>()});
    }
  }
  // Fixtures are kept even without phrases or a known key; check_world reports those.
  for (const Json& f : array_or_empty(e, "fixtures")) {
    p.fixtures.push_back({names_of(f, "called"), text_or(f, "text", ""), text_or(f, "key", ""),
                          text_or(f, "opened", ""), int_or(f, "gold", 0), text_or(f, "leads", "")});
  }
  p.item = text_or(e, "item", "");
  p.find = text_or(e, "find", "");
  p.creature = text_or(e, "creature", "");
  p.person = person_from(member(e, "person"), p.id, problems);
  for (const Json& c : array_or_empty(e, "changes")) {
    Change change{text_or(c, "when", ""), text_or(c, "blurb", "")};
    if (change.when.empty() || change.blurb.empty()) {
      problems.push_back("a change of " + p.id + " without a condition or a look is left out");
      continue;
    }
    p.changes.push_back(std::move(change));
  }
  if (const Json& dark = member(e, "dark"); dark.is_boolean()) p.dark = dark.get<bool>();
  if (const Json& hours = member(e, "hours"); hours.is_object()) {
    for (const auto& [phase, text] : hours.items()) {
      // The keys should match phase_of's names ("Dusk"). Other keys are stored but never looked
      // up.
      if (text.is_string()) p.hours[phase] = text.get<std::string>();
    }
  }
  return p;
}

Item item_from(const Json& e) {
  return {
      text_or(e, "id", ""),       text_or(e, "name", ""),
      names_of(e, "called"),      text_or(e, "text", ""),
      int_or(e, "gold", 0),       text_or(e, "use_place", ""),
      text_or(e, "use_text", ""), text_or(e, "used_text", "Nothing more comes of it; what it could do here is done.")};
}

Affliction affliction_from(const Json& e) {
  // The defaults are save CON, DC 10 and 1 turn. With an empty condition the creature afflicts
  // nothing.
  return {text_or(e, "condition", ""), text_or(e, "save", "CON"), int_or(e, "dc", 10), int_or(e, "turns", 1)};
}

Creature creature_from(const Json& e) {
  return {text_or(e, "id", ""),
          text_or(e, "name", ""),
          names_of(e, "called"),
          int_or(e, "ac", 10),
          int_or(e, "hp", 1),
          text_or(e, "attack", ""),
          int_or(e, "attack_bonus", 0),
          text_or(e, "damage", "1d4"),
          int_or(e, "xp", 0),
          text_or(e, "seen", ""),
          int_or(e, "prone_dc", 0),
          int_or(e, "initiative", 0),
          affliction_from(member(e, "afflicts"))};
}

Quest quest_from(const Json& e, std::vector<std::string>& problems) {
  Quest q{text_or(e, "id", ""),   text_or(e, "name", ""),   text_or(e, "begins", ""), {},
          text_or(e, "done", ""), text_or(e, "ending", ""), int_or(e, "xp", 0),       int_or(e, "gold", 0)};
  for (const Json& s : array_or_empty(e, "steps")) {
    QuestStep step{text_or(s, "when", ""), text_or(s, "note", "")};
    // A step without a condition could never be reached, so it is dropped. An empty note is
    // allowed.
    if (step.when.empty()) {
      problems.push_back("a step of the quest " + q.id + " without a condition is left out");
      continue;
    }
    q.steps.push_back(std::move(step));
  }
  return q;
}

}  // namespace

// A record without an id is left out. Anything naming it then shows up as an unknown id in
// check_world.
World world_from_json(const Json& file, std::vector<std::string>& problems) {
  World w;
  if (!file.is_object()) {
    problems.push_back("the world file is not a JSON object");
    return w;
  }
  for (const Json& e : array_or_empty(file, "places")) {
    if (named(e, "place", problems)) w.places.push_back(place_from(e, problems));
  }
  for (const Json& e : array_or_empty(file, "items")) {
    if (named(e, "item", problems)) w.items.push_back(item_from(e));
  }
  for (const Json& e : array_or_empty(file, "creatures")) {
    if (named(e, "creature", problems)) w.creatures.push_back(creature_from(e));
  }
  for (const Json& e : array_or_empty(file, "weather")) {
    if (e.is_string() && !e.get<std::string>().empty()) w.weather.push_back(e.get<std::string>());
  }
  for (const Json& e : array_or_empty(file, "quests")) {
    if (named(e, "quest", problems)) w.quests.push_back(quest_from(e, problems));
  }
  return w;
}

World load_world(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const auto bytes = read_file(file);
  // An unreadable file gives an empty world, with the reason in problems.
  if (!bytes) {
    problems.push_back("cannot read " + path_utf8(file));
    return {};
  }
  const Json parsed = parse_json(*bytes);
  if (parsed.is_discarded()) {
    problems.push_back(path_utf8(file) + " is not valid JSON");
    return {};
  }
  World w = world_from_json(parsed, problems);
  // The world is returned even with problems. The caller decides whether to use it.
  for (std::string& p : check_world(w)) problems.push_back(std::move(p));
  return w;
}

const World& world() { return installed(); }

// References returned earlier by place_by_id, item_by_id or creature_by_id point into the replaced
// vectors, so they must not be held across this call.
void use_world(World w) { installed() = std::move(w); }

const std::vector<Place>& world_places() { return installed().places; }
const std::vector<Item>& world_items() { return installed().items; }
const std::vector<Creature>& world_creatures() { return installed().creatures; }
const std::vector<Quest>& world_quests() { return installed().quests; }

// With no world there is still somewhere to be, so nothing that asks for the place fails.
const Place& place_by_id(std::string_view id) {
  // Built once, on first call. Its id, exits and person are empty.
  static const Place nowhere = [] {
    Place p;
    p.name = "Nowhere";
    p.blurb = "A grey haze where a world should be.";
    return p;
  }();
  const auto& places = world_places();
  for (const Place& p : places) {
    if (p.id == id) return p;
  }
  // An unknown id gets the first place, and only an empty world gets the placeholder.
  return places.empty() ? nowhere : places.front();
}

const Item* item_by_id(std::string_view id) {
  const auto& items = world_items();
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  // An empty id gives null even if some item has an empty id.
  return id.empty() || it == items.end() ? nullptr : &*it;
}

const Creature* creature_by_id(std::string_view id) {
  const auto& all = world_creatures();
  auto it = std::find_if(all.begin(), all.end(), [&](const Creature& c) { return c.id == id; });
  return id.empty() || it == all.end() ? nullptr : &*it;
}

bool said_of(std::string_view words, const Names& phrases) {
  // True on the first phrase that matches. An empty list never matches.
  return std::any_of(phrases.begin(), phrases.end(), [&](const std::string& p) { return names(words, p); });
}

// The first phrase serves as the thing's name when no other is given.
std::string first_name(const Names& phrases) { return phrases.empty() ? std::string() : phrases.front(); }

}  // namespace vaun::server
