// Talking with people and giving them things. People remember the player and what
// they were asked.
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"

namespace vaun::server {

using client::is_text;
using client::Json;
using client::member;

namespace {

// Given once per person, when a stranger first passes the Persuasion check and is marked met;
// later talks give none.
constexpr int kXpNewFriend = 40;

// Anyone in the world the words name, here or elsewhere.
const Place* home_of_named(std::string_view phrase) {
  // An empty phrase names no one, so a bare "talk" falls to whoever is here.
  if (phrase.empty()) return nullptr;
  // Searches every place, not just the current one; the first whose person the phrase names wins,
  // so talk and give can say that person is elsewhere.
  for (const Place& p : world_places()) {
    if (said_of(phrase, p.person.called)) return &p;
  }
  return nullptr;
}

// Someone the story has brought along is at hand wherever the player is.
const Person* companion_named(const Journey& j, std::string_view phrase) {
  if (phrase.empty()) return nullptr;
  for (const Place& p : world_places()) {
    const Person& who = p.person;
    // Both marks are needed, so someone who joined and later left is no longer at hand; the first
    // in world order wins.
    if (marked(j, "joined:" + who.id) && !marked(j, "left:" + who.id) && said_of(phrase, who.called)) return &who;
  }
  return nullptr;
}

// Met before: marked, or (in an account older than the marks) already among the companions.
bool known(const Journey& j, const Person& person) {
  if (marked(j, "met:" + std::string(person.id))) return true;
  for (const Json& c : j.companions) {
    // Compares each companion's name member with the person's display name, not their id.
    if (is_text(member(c, wire::key::name), person.name)) return true;
  }
  return false;
}

// What a person tells of a place puts it in the journal, if it is not there yet.
std::string told(Journey& j, const Topic& topic) {
  if (!topic.place.empty()) {
    const Place& place = place_by_id(topic.place);
    // The journal only changes when place_by_id hands back a place with that very id; a topic with
    // no place just returns its line.
    if (place.id == topic.place) remember_place(j, place, "heard");
  }
  return topic.line;
}

std::string asked_mark(const Person& person, size_t topic) {
  // Keyed by the topic's index, e.g. "asked:" + id + ":2" for the third topic; reordering a
  // person's topics shifts which ones saved journeys count as asked.
  return "asked:" + std::string(person.id) + ":" + std::to_string(topic);
}

// The answer to a named topic, acknowledged when it was asked before.
std::string answer_topic(Journey& j, const Person& person, std::string_view topic) {
  for (size_t i = 0; i < person.topics.size(); ++i) {
    // The first topic whose words the phrase names is answered.
    if (!said_of(topic, person.topics[i].words)) continue;
    const std::string m = asked_mark(person, i);
    // Read before mark sets it, or every ask would count as a repeat.
    const bool again = marked(j, m);
    mark(j, m);
    if (!again) return told(j, person.topics[i]);
    // A repeat does not call told again, so the journal is not touched; the same line follows a
    // varied preface.
    return std::string(by_turn(j, {"\"You asked me that already, and it's still true.\" ", "\"As I told you before:\" ",
                                   "A patient sigh. \"Once more, then.\" "})) +
           std::string(person.topics[i].line);
  }
  std::string text(by_turn(j, {"\"Can't help you there.\"", "A shrug. \"Ask me something I know about.\"",
                               "\"That's not a thing I know, and I know a fair few.\""}));
  // front() needs at least one topic; a person with none gives the bare refusal.
  if (!person.topics.empty()) {
    text +=
        " (" + first_name(person.called) + " might know about the " + first_name(person.topics.front().words) + ".)";
  }
  return text;
}

// Unasked, the next thing they have not yet told; then that all is told.
std::string next_news(Journey& j, const Person& person) {
  // Shares the asked marks with answer_topic, so a topic asked by name is never offered again as
  // news and news once told counts as asked.
  for (size_t i = 0; i < person.topics.size(); ++i) {
    if (marked(j, asked_mark(person, i))) continue;
    mark(j, asked_mark(person, i));
    return told(j, person.topics[i]);
  }
  // Reached once every topic is marked, or at once for a person with no topics.
  return std::string(
      by_turn(j, {"\"I've told you all I know, friend. Go and do something with it.\"",
                  "\"Nothing new since we last spoke.\"", "\"You again. Still nothing new, I'm afraid.\""}));
}

}  // namespace

bool talk(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  const Command& c = d.command;
  // Whoever is here comes first: "the woman" is the one in front of you.
  const Person& here = person_at(d.j, place);
  // When the phrase names the person here, companions are not searched, so the one in front of you
  // wins; an empty phrase finds no companion.
  const Person* along = said_of(c.object, here.called) ? nullptr : companion_named(d.j, c.object);
  const Person& person = along ? *along : here;
  // Companions are never sent away to a home, since they are at hand wherever the player is.
  const Place* home = along ? nullptr : home_of_named(c.object);
  // Refuses when the named person lives elsewhere, or lives here but no one is here now.
  if (home && (home->id != place.id || person.name.empty())) {
    const Person& named = home->person;
    // If person_at at their home returns someone other than them, they are away, and their
    // away_text is used when they have one.
    const bool gone = &person_at(d.j, *home) != &named;
    tell(d, gone && !named.away_text.empty()
                ? named.away_text
                : "**" + named.name + "** is not here; you last knew of them at " + home->name + "." +
                      (here.name.empty() ? std::string() : " Here there is **" + here.name + "**."));
    return false;
  }
  if (person.name.empty()) {
    tell(d, "There is no one at " + place.name + " to talk to now.");
    return false;
  }
  d.j.last_named = std::string(first_name(person.called));
  const std::string intro = "**" + std::string(person.name) + "**, the " + std::string(person.role);
  // Strangers must pass Persuasion against 11; the roll goes out whether it succeeds or not.
  if (!known(d.j, person)) {
    Check check = skill_check(d.j, "Persuasion", 11, d.dice);
    d.out.push_back(check.roll);
    if (!check.success) {
      tell(d, intro + ", looks you over. " +
                  std::string(by_turn(d.j, {"\"I've nothing to say to strangers.\"", "\"Not now. Maybe not ever.\"",
                                            "\"Strangers ask a lot of questions. Try again when you're less strange.\"",
                                            "A long look, and a turned shoulder.", "\"Do I know you? No. Well, then.\"",
                                            "\"Come back when I've a reason to trust you.\""})));
      // A failed check still returns true, unlike the refusals above, which return false.
      return true;
    }
    std::string text = intro + ", looks you over. " + std::string(person.line);
    // On a first meeting, news is only given when a topic was asked; otherwise just their greeting
    // line.
    if (!c.topic.empty()) text += " " + answer_topic(d.j, person, c.topic);
    tell(d, std::move(text));
    // Marked only after success, so a refused stranger faces the check again next time.
    mark(d.j, "met:" + person.id);
    d.out.push_back(gain_xp(d.j, kXpNewFriend));
    return true;
  }
  const std::string greeting = std::string(
      along
          ? by_turn(d.j, {", at your side, answers. ", ", walking with you, answers. ", ", beside you, turns to you. "})
          : by_turn(d.j, {", knows you at once. ", ", nods to you as to a friend. ", ", greets you by name. ",
                          ", looks up as you come. ", ", has been expecting you. ", ", smiles at the sight of you. "}));
  // With no topic named, the next untold topic is given; a named topic is answered or refused.
  tell(d, intro + greeting + (c.topic.empty() ? next_news(d.j, person) : answer_topic(d.j, person, c.topic)));
  return true;
}

bool give(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  // Only the person at the current place can receive; a companion named as target is not used.
  const Person& person = person_at(d.j, place);
  const Command& c = d.command;
  const Item* item = carried_item(d.j, c.object);
  if (!item) {
    const std::string gear = gear_named(d.j, c.object);
    // An item not in the pack but known to gear_named is refused as gear the player keeps.
    tell(d, gear.empty()
                ? "You carry no " + (c.object.empty() ? std::string("such thing") : c.object) + " to give."
                : "**" + person.name + "** eyes your " + gear + " and shakes their head. \"Keep it; you'll want it.\"");
    return false;
  }
  // A target naming someone whose home is elsewhere is refused; with no target, home_of_named
  // finds no one.
  if (const Place* home = home_of_named(c.target); home && home->id != place.id) {
    tell(d, "**" + std::string(home->person.name) + "** is not here to take it.");
    return false;
  }
  // Set before the check for someone present, so even a give with no one to take it updates it.
  d.j.last_named = std::string(first_name(item->called));
  if (person.name.empty()) {
    tell(d, "There is no one at " + place.name + " to give it to.");
    return false;
  }
  // Only the exact item id the person wants is taken; anything else is handed back, yet still
  // returns true.
  if (person.wants != item->id) {
    tell(d, "**" + std::string(person.name) + "** turns the " + std::string(first_name(item->called)) +
                " over and hands it back. \"Keep it. It's no use to me.\"");
    return true;
  }
  // The item leaves the pack and pays its gold, and a "given:" mark records it by item id.
  remove_from_pack(d.j, *item);
  add_gold(d.j, person.pays);
  mark(d.j, "given:" + std::string(item->id));
  tell(d, std::string(person.thanks) + " (+" + std::to_string(person.pays) + " gold)");
  return true;
}

}  // namespace vaun::server
