#include "server/narrator.h"

#include "server/narrator_answers.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"
#include "rules/character.h"

#include <algorithm>
#include <array>
#include <string>

namespace vaun::client {

namespace kind = wire::kind;

namespace {

constexpr double kThreadPerAction = 0.06;
constexpr int kMinutesPerDay = 1440;

// Experience for what the story rewards. A new character reaches its second
// level (300) in a short session of ten to fifteen actions that explore, meet
// people and search, so the reward loop shows early; fighting pays best.
constexpr int kXpCloseLook = 15;
constexpr int kXpNewPlace = 50;
constexpr int kXpNewFriend = 40;
constexpr int kXpFind = 40;
constexpr int kXpVictory = 75;

// The character as the rules see it; a broken stored record counts as default.
Character character_of(const Journey& j) {
  std::string error;
  return read_character(j.character, error).value_or(Character{});
}

struct Check {
  D20Test test;
  bool success = false;
  Json roll;  // the story entry
};

Check skill_check(const Journey& j, std::string_view skill, int dc, Dice& dice) {
  Check c;
  c.test.die = dice.roll(20);
  c.test.modifier = character_of(j).skill_bonus(skill);
  c.success = c.test.die == 20 || (c.test.die != 1 && c.test.total() >= dc);
  const char* outcome = c.test.die == 20 ? "critical" : c.success ? "success" : "failure";
  c.roll = story_entry(kind::roll, c.test.text(), std::string(skill) + " check", outcome);
  return c;
}

Json gain_xp(Journey& j, int amount) {
  j.character["xp"] = int_or(j.character, "xp", 0) + amount;
  return story_entry(kind::reward, "+" + std::to_string(amount) + " experience", "Experience");
}

void remember_place(Journey& j, const Place& place, const char* status) {
  for (Json& e : j.journal) {
    if (is_text(member(e, wire::key::name), place.name)) {
      e[wire::key::status] = status;
      return;
    }
  }
  j.journal.push_back(journal_entry(place, status));
}

bool meet(Journey& j, const Person& person) {
  for (const Json& c : j.companions) {
    if (is_text(member(c, wire::key::name), person.name)) return false;
  }
  namespace key = wire::key;
  j.companions.push_back({{key::name, person.name}, {key::role, person.role}, {key::attitude, person.attitude}});
  return true;
}

std::string ordinal_day(int day) {
  static const std::array<const char*, 10> names = {"First", "Second", "Third", "Fourth", "Fifth",
                                                    "Sixth", "Seventh", "Eighth", "Ninth", "Tenth"};
  if (day >= 1 && day <= 10) return std::string("The ") + names[static_cast<size_t>(day - 1)] + " Day";
  return "Day " + std::to_string(day);
}

Json dawn_chronicle(const Journey& j) {
  const Place& place = place_by_id(j.place);
  return story_entry(kind::chronicle,
                     "\"Morning finds you at " + std::string(place.name) + ".\" " + std::string(place.region) +
                         " wakes slowly around you, and the thread of a new day is spun.",
                     ordinal_day(j.day));
}

// Moves the clock; a new day gets its chronicle and a fresh thread.
void pass_time(Journey& j, int minutes, std::vector<Json>& out) {
  j.minute += minutes;
  while (j.minute >= kMinutesPerDay) {
    j.minute -= kMinutesPerDay;
    ++j.day;
    j.fraction_left = 1.0;
    j.spent_told = false;
    out.push_back(dawn_chronicle(j));
  }
}

void look(Journey& j, Dice& dice, std::vector<Json>& out) {
  const Place& place = place_by_id(j.place);
  Check c = skill_check(j, "Perception", 12, dice);
  out.push_back(c.roll);
  if (c.success) {
    out.push_back(story_entry(kind::narration, std::string(place.detail)));
    out.push_back(gain_xp(j, kXpCloseLook));
  } else {
    out.push_back(story_entry(kind::narration, std::string(place.blurb) + " Nothing more shows itself, not yet."));
  }
}

void go(Journey& j, std::string_view words, std::vector<Json>& out) {
  const auto& places = world_places();
  const std::string lower = to_lower(words);
  const Place* target = nullptr;
  for (const Place& p : places) {
    const std::string name = to_lower(p.name);
    const std::string last = name.substr(name.rfind(' ') + 1);
    if (p.id != j.place && lower.find(last) != std::string::npos) target = &p;
  }
  if (!target) {
    auto it = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.id == j.place; });
    size_t next = it == places.end() ? 0 : static_cast<size_t>(it - places.begin() + 1) % places.size();
    target = &places[next];
  }
  const bool first_visit = std::none_of(j.journal.begin(), j.journal.end(), [&](const Json& e) {
    return is_text(member(e, wire::key::name), target->name);
  });
  remember_place(j, place_by_id(j.place), "visited");
  j.place = std::string(target->id);
  remember_place(j, *target, "here");
  out.push_back(story_entry(
      kind::narration, "The road takes you to *" + std::string(target->name) + "*. " + std::string(target->blurb)));
  if (first_visit) out.push_back(gain_xp(j, kXpNewPlace));
}

void talk(Journey& j, Dice& dice, std::vector<Json>& out) {
  const Person& person = place_by_id(j.place).person;
  Check c = skill_check(j, "Persuasion", 11, dice);
  out.push_back(c.roll);
  std::string text = "**" + std::string(person.name) + "**, the " + std::string(person.role) +
                     ", looks you over. ";
  text += c.success ? std::string(person.line) : "\"I've nothing to say to strangers.\"";
  out.push_back(story_entry(kind::narration, text));
  if (c.success && meet(j, person)) out.push_back(gain_xp(j, kXpNewFriend));
}

void search(Journey& j, Dice& dice, std::vector<Json>& out) {
  const Place& place = place_by_id(j.place);
  Check c = skill_check(j, "Investigation", 13, dice);
  out.push_back(c.roll);
  if (!c.success) {
    out.push_back(story_entry(kind::narration, "You search until your fingers ache and find only dust."));
    return;
  }
  out.push_back(story_entry(kind::narration, "Your patience is rewarded: " + std::string(place.find) + "."));
  out.push_back(gain_xp(j, kXpFind));
}

void attack(Journey& j, Dice& dice, std::vector<Json>& out) {
  Character ch = character_of(j);
  D20Test hit;
  hit.die = dice.roll(20);
  hit.modifier = ch.attacks.empty() ? ch.modifier(Ability::Str) + proficiency_bonus(ch.level)
                                    : ch.attack_bonus(ch.attacks.front());
  const bool success = hit.die == 20 || (hit.die != 1 && hit.total() >= 12);
  const char* outcome = hit.die == 20 ? "critical" : success ? "success" : "failure";
  out.push_back(story_entry(kind::roll, hit.text(), "Attack", outcome));
  if (success) {
    out.push_back(story_entry(kind::narration, "Your blow lands true, and the shape in the gloom breaks and flees."));
    out.push_back(gain_xp(j, kXpVictory));
    return;
  }
  const int damage = dice.roll(6);
  const int hp = std::max(0, int_or(j.character, "hp", 1) - damage);
  j.character["hp"] = hp;
  out.push_back(story_entry(
      kind::narration, "You miss, and something answers with claws. You take " + std::to_string(damage) + " damage."));
  if (hp == 0) out.push_back(story_entry(kind::system, "You are down."));
}

void rest(Journey& j, std::vector<Json>& out) {
  j.character["hp"] = int_or(j.character, "hp_max", 1);
  j.character["death_successes"] = 0;
  j.character["death_failures"] = 0;
  renew_spell_slots(j);
  out.push_back(story_entry(kind::narration,
                            "You find a sheltered corner and sleep. The night passes "
                            "without dreams, and your wounds close."));
  const int until_dawn = (kMinutesPerDay - j.minute) + 420;
  pass_time(j, until_dawn, out);
}

// At 0 hit points every action but resting is a death save.
void death_save(Journey& j, Dice& dice, std::vector<Json>& out) {
  const int die = dice.roll(20);
  const bool success = die >= 10;
  out.push_back(story_entry(kind::roll, "1d20: [" + std::to_string(die) + "] = " + std::to_string(die), "Death save",
                            die == 20 ? "critical"
                            : success ? "success"
                                      : "failure"));
  const char* key = success ? "death_successes" : "death_failures";
  const int count = int_or(j.character, key, 0) + (die == 1 ? 2 : 1);
  j.character[key] = count;
  if (die == 20 || (success && count >= 3)) {
    j.character["hp"] = 1;
    j.character["death_successes"] = 0;
    j.character["death_failures"] = 0;
    out.push_back(story_entry(kind::narration, "Breath returns, ragged and painful. You are still here."));
  } else if (!success && count >= 3) {
    j.character["hp"] = 1;
    j.character["death_successes"] = 0;
    j.character["death_failures"] = 0;
    out.push_back(story_entry(kind::narration,
                              "Darkness takes you, and lets you go again. Someone has "
                              "dragged you to the roadside and left a cloak over you."));
  } else {
    out.push_back(story_entry(kind::narration, "The world is far away. You hold on."));
  }
}

}  // namespace

Intent intent_of(std::string_view words) {
  struct Word {
    const char* word;
    Intent intent;
  };
  static const Word kWords[] = {
      {"attack", Intent::Attack}, {"fight", Intent::Attack},  {"strike", Intent::Attack},
      {"rest", Intent::Rest},     {"sleep", Intent::Rest},    {"camp", Intent::Rest},
      {"search", Intent::Search}, {"investigate", Intent::Search}, {"dig", Intent::Search},
      {"talk", Intent::Talk},     {"ask", Intent::Talk},      {"speak", Intent::Talk},
      {"greet", Intent::Talk},    {"go ", Intent::Go},        {"walk", Intent::Go},
      {"travel", Intent::Go},     {"head ", Intent::Go},      {"leave", Intent::Go},
      {"look", Intent::Look},     {"examine", Intent::Look},  {"listen", Intent::Look},
  };
  if (asks_for_help(words)) return Intent::Help;
  if (asks_for_inventory(words)) return Intent::Inventory;
  if (asks_to_cast(words)) return Intent::Cast;
  const std::string lower = to_lower(words) + " ";
  for (const Word& w : kWords) {
    if (lower.find(w.word) != std::string::npos) return w.intent;
  }
  return Intent::Other;
}

Json opening_chronicle(const Journey& j) { return dawn_chronicle(j); }

std::vector<Json> narrate(Journey& j, std::string_view words, Dice& dice) {
  std::vector<Json> out;
  ++j.turn;
  const Intent intent = intent_of(words);
  // Asking costs nothing, whatever state the character is in.
  if (intent == Intent::Help) return {help_answer()};
  if (intent == Intent::Inventory) return {inventory_answer(j)};
  if (int_or(j.character, "hp", 1) <= 0 && intent != Intent::Rest) {
    death_save(j, dice, out);
    return out;
  }
  if (j.fraction_left <= 0.0 && intent != Intent::Rest) {
    out.push_back(spent_answer(j));
    return out;
  }
  switch (intent) {
    case Intent::Look: look(j, dice, out); break;
    case Intent::Go: go(j, words, out); break;
    case Intent::Talk: talk(j, dice, out); break;
    case Intent::Search: search(j, dice, out); break;
    case Intent::Attack: attack(j, dice, out); break;
    case Intent::Cast:
      if (!cast_spell(j, words, dice, out)) return out;
      break;
    case Intent::Rest: rest(j, out); return out;
    case Intent::Help:
    case Intent::Inventory:
    case Intent::Other: out.push_back(other_answer(j)); break;
  }
  j.fraction_left = std::max(0.0, j.fraction_left - kThreadPerAction);
  pass_time(j, intent == Intent::Go ? 90 : 20, out);
  return out;
}

}  // namespace vaun::client
