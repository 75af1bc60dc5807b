// Looking, going and searching: the deeds that take in a place.
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"

#include <algorithm>

namespace vaun::server {

using client::is_text;
using client::Json;
using client::member;

namespace {

// Each is given once: a close look and a find once per place, a new place once on first arrival.
constexpr int kXpCloseLook = 15;
constexpr int kXpNewPlace = 50;
constexpr int kXpFind = 40;

// An empty object or one of these exact words means the place itself; anything else must name the
// place.
bool the_place_itself(const Place& place, std::string_view object) {
  if (object.empty()) return true;
  for (const char* w : {"around", "room", "area", "surroundings", "place", "here", "about", "round"}) {
    if (object == w) return true;
  }
  return said_of(object, place.called);
}

void look_around(Deed& d, const Place& place) {
  // Perception against 12 decides between the full detail and the short blurb; both go on to hour,
  // weather, any foe and the roads.
  Check c = skill_check(d.j, "Perception", 12, d.dice);
  d.out.push_back(c.roll);
  std::string text =
      c.success ? std::string(place.detail) : blurb_of(d.j, place) + " Nothing more shows itself, not yet.";
  text += hour_of(d.j, place) + weather_at(d.j, place);
  if (const Creature* foe = foe_here(d.j)) text += " " + std::string(foe->seen);
  text += " Roads lead " + roads_from(d.j, place) + ".";
  tell(d, std::move(text));
  // The "looked:" mark keeps the close-look XP to the first success at each place; failures never
  // set it.
  if (c.success && !marked(d.j, "looked:" + std::string(place.id))) {
    mark(d.j, "looked:" + std::string(place.id));
    d.out.push_back(gain_xp(d.j, kXpCloseLook));
  }
}

// What is here to look at, for an answer that names nothing here.
std::string what_is_here(const Journey& j, const Place& place) {
  const Person& person = person_at(j, place);
  // Builds "**Name**, the well, the gate" from the person here, each fixture's first name and any
  // foe.
  std::string list = person.name.empty() ? std::string() : "**" + person.name + "**";
  for (const Fixture& f : place.fixtures) list += (list.empty() ? "the " : ", the ") + first_name(f.called);
  if (const Creature* foe = foe_here(j)) list += ", a " + std::string(foe->name);
  return list;
}

}  // namespace

bool look(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  const std::string& object = d.command.object;
  // Checks run in this order: the place, the person here, fixtures, carried items, the place's
  // creature; the first match wins.
  if (the_place_itself(place, object)) {
    look_around(d, place);
    return true;
  }
  const Person& person = person_at(d.j, place);
  if (said_of(object, person.called)) {
    tell(d, "**" + std::string(person.name) + "**, the " + std::string(person.role) + ", meets your eye, " +
                std::string(person.attitude) + " as ever.");
    return true;
  }
  for (const Fixture& f : place.fixtures) {
    if (!said_of(object, f.called)) continue;
    std::string text(f.text);
    // Keyed fixtures show their opened text once the "opened:" mark is set; this string must match
    // opened_mark in the code for things.
    if (!f.key.empty() && marked(d.j, "opened:" + std::string(place.id) + ":" + std::string(f.key)))
      text = "It stands open now. " + std::string(f.opened);
    tell(d, std::move(text));
    return true;
  }
  if (const Item* item = carried_item(d.j, object)) {
    tell(d, std::string(item->text));
    return true;
  }
  // Uses the place's creature rather than foe_here, so a defeated one can still be looked at.
  if (const Creature* foe = creature_by_id(place.creature); foe && said_of(object, foe->called)) {
    tell(d, marked(d.j, "defeated:" + std::string(foe->id)) ? "The " + std::string(foe->name) + " troubles no one now."
                                                            : std::string(foe->seen));
    return true;
  }
  tell(d, "You look for the " + object + ", but nothing of that name is here. At " + std::string(place.name) +
              " you can see " + what_is_here(d.j, place) + ".");
  // A name that matches nothing returns false, after listing what is here to look at.
  return false;
}

bool go(Deed& d) {
  const Place& here = place_by_id(d.j.place);
  const std::string& object = d.command.object;
  const Place* target = nullptr;
  for (const Exit& e : here.exits) {
    // The loop does not stop, so when two exits share a direction the last one wins.
    if (object == e.direction) target = &place_by_id(e.place);
  }
  for (const Place& p : world_places()) {
    // Only when no exit matched: the first place anywhere in the world that the phrase names, not
    // only one an exit leads to.
    if (!target && !object.empty() && said_of(object, p.called)) target = &p;
  }
  const std::string roads = " From " + std::string(here.name) + " the roads lead " + roads_from(d.j, here) + ".";
  if (!target) {
    tell(d, object.empty() ? "Which way?" + roads : "You know of no road to " + object + "." + roads);
    return false;
  }
  if (target->id == here.id) {
    // "leave" with a phrase naming the current place asks where to, instead of saying the player
    // is already there.
    tell(d, (d.command.verb == "leave" ? "Where to?" : "You are already at " + std::string(here.name) + ".") + roads);
    return false;
  }
  if (const Fixture* lock = shut_by(d.j, *target)) {
    // A way never yet opened keeps the name of where it leads to itself.
    const bool by_road =
        std::any_of(here.exits.begin(), here.exits.end(), [&](const Exit& e) { return e.direction == object; });
    tell(d, (by_road ? "The way " + object : "The way to " + target->name) + " is shut. " + lock->text);
    return false;
  }
  // A place only heard of is still new when first reached.
  const bool first_visit = std::none_of(d.j.journal.begin(), d.j.journal.end(), [&](const Json& e) {
    return is_text(member(e, wire::key::name), target->name) && !is_text(member(e, wire::key::status), "heard");
  });
  // The place being left is recorded as "danger" while a foe is still there.
  remember_place(d.j, here, foe_here(d.j) ? "danger" : "visited");
  d.j.marks.erase("fighting:" + here.creature);  // a fight walked away from starts afresh
  // first_visit was worked out above, before the target is recorded as "here", which would
  // otherwise make every arrival look like a return.
  d.j.place = std::string(target->id);
  remember_place(d.j, *target, "here");
  std::string text = (first_visit ? "The road takes you to *" + target->name + "*. "
                                  : fresh_line(d.j, {"You come back to *" + target->name + "*. ",
                                                     "The road brings you back to *" + target->name + "*. ",
                                                     "Once again you reach *" + target->name + "*. ",
                                                     "You return to *" + target->name + "*. "})) +
                     blurb_of(d.j, *target);
  text += hour_of(d.j, *target) + weather_at(d.j, *target);
  if (const Creature* foe = foe_here(d.j)) text += " " + std::string(foe->seen);
  tell(d, std::move(text));
  if (first_visit) d.out.push_back(gain_xp(d.j, kXpNewPlace));
  return true;
}

bool search(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  // One mark per place, since each place hides at most one item.
  const std::string found = "found:" + std::string(place.id);
  const Item* item = item_by_id(place.item);
  // Nothing left to find returns false, and no roll is made.
  if (!item || marked(d.j, found)) {
    tell(d, std::string(by_turn(d.j, {"You have turned this place over already; it has nothing more to give.",
                                      "You search again, out of habit. Nothing new turns up here.",
                                      "Whatever this place hid, you already have it."})) +
                " Roads lead " + roads_from(d.j, place) + ".");
    return false;
  }
  // Investigation against 13; a failure returns true and leaves the item to be found later.
  Check c = skill_check(d.j, "Investigation", 13, d.dice);
  d.out.push_back(c.roll);
  if (!c.success) {
    tell(d, fresh_line(d.j, {"You search until your fingers ache and find only dust.",
                             "You turn over stones and poke into corners, and come up with nothing.",
                             "An hour of looking, and nothing to show for it but dirty hands.",
                             "Whatever is hidden here stays hidden for now.",
                             "You search high and low. If something is here, it hides well.",
                             "Nothing. You are sure you missed something, but not where."}));
    return true;
  }
  mark(d.j, found);
  // An item with gold goes to the purse as its worth and never enters the pack.
  if (item->gold > 0) {
    add_gold(d.j, item->gold);
    tell(d, "Your patience is rewarded: " + std::string(place.find) + ", worth " + std::to_string(item->gold) +
                " gold. It goes into your purse.");
  } else {
    add_to_pack(d.j, *item, place.name);
    tell(d, "Your patience is rewarded: " + std::string(place.find) + ". It goes into your pack.");
  }
  d.j.last_named = std::string(first_name(item->called));
  d.out.push_back(gain_xp(d.j, kXpFind));
  return true;
}

}  // namespace vaun::server
