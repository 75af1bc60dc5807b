/*
 * Turns one line of a player's words into the story entries for that turn. narrate reads the
 * command and answers help, the pack and the journal at once; everything else goes through
 * narrate_turn. narrate_turn handles, in order, words said to someone present, words not
 * understood, death saves at 0 hit points, a day's thread that is used up, a long rest and getting
 * up from Prone, and only then plays the deed. A deed that passes time uses up part of the day's
 * thread and moves the clock through pass_time, which adds a dawn chronicle for each new day.
 * Last, no_echoes rewrites narration the player has just read.
 */
#include "server/narrator.h"

#include "server/narrator_answers.h"

#include "server/deed.h"
#include "server/story.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"
#include "rules/character.h"

#include <algorithm>
#include <array>
#include <string>

namespace vaun::server {

using client::Ability;
using client::Character;
using client::int_or;
using client::Json;
using client::parse_int32;
using client::text_or;

namespace kind = wire::kind;

namespace {

// The share of a day's thread each time-passing action uses: from 1.0 the thread runs out after
// about seventeen such actions, and a new day sets it back to 1.0.
constexpr double kThreadPerAction = 0.06;
constexpr int kMinutesPerDay = 1440;

// Days 1 to 10 get names, so 3 gives "The Third Day"; any other day, 11 or 0 alike, gives the
// number, as in "Day 11".
std::string ordinal_day(int day) {
  static const std::array<const char*, 10> names = {"First", "Second",  "Third",  "Fourth", "Fifth",
                                                    "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
  if (day >= 1 && day <= 10) return std::string("The ") + names[static_cast<size_t>(day - 1)] + " Day";
  return "Day " + std::to_string(day);
}

Json dawn_chronicle(const Journey& j) {
  const Place& place = place_by_id(j.place);
  return story_entry(kind::chronicle,
                     "\"Morning finds you at " + std::string(place.name) + ".\" " + std::string(place.region) +
                         " wakes slowly around you, and the thread of a new day is spun." + weather_at(j, place),
                     ordinal_day(j.day));
}

// Moves the clock; a new day gets its chronicle and a fresh thread.
void pass_time(Journey& j, int minutes, std::vector<Json>& out) {
  // A long span can cross more than one midnight; each crossing gets its own dawn. For example,
  // minute 1400 plus 90 gives 1490, so the minute becomes 50 and the day goes up by one.
  j.minute += minutes;
  while (j.minute >= kMinutesPerDay) {
    j.minute -= kMinutesPerDay;
    ++j.day;
    j.fraction_left = 1.0;
    j.spent_told = false;
    out.push_back(dawn_chronicle(j));
  }
}

// An hour's breath: one hit die spent on wounds, if any are left.
void short_rest(Deed& d) {
  Journey& j = d.j;
  renew_feature_uses(j, false);
  // The hit die is read from the text after the 'd', so "d10" gives 10 faces. When that does not
  // parse it counts as 8, and never less than 1.
  const Character ch = character_of(j);
  const int left = int_or(j.character, "hit_dice_left", 0);
  const int hp = int_or(j.character, "hp", 1);
  const int hp_max = int_or(j.character, "hp_max", 1);
  // No die is spent when none are left or the character is unhurt. The extra sentence is added
  // only when the character is still wounded.
  if (left <= 0 || hp >= hp_max) {
    tell(d, "You sit for an hour and catch your breath." +
                std::string(hp >= hp_max ? "" : " Your wounds want a night's sleep now; no hit dice are left."));
    return;
  }
  const int faces = std::max(1, parse_int32(ch.hit_die.substr(ch.hit_die.find('d') + 1)).value_or(8));
  const int die = d.dice.roll(faces);
  // Healing is at least 1 even with a low Constitution: a roll of 2 with a modifier of -2 heals 1.
  // It is also capped at hp_max.
  const int healed = std::max(1, die + ch.modifier(Ability::Con));
  j.character["hit_dice_left"] = left - 1;
  j.character["hp"] = std::min(hp_max, hp + healed);
  d.out.push_back(story_entry(kind::roll, "1" + ch.hit_die + ": [" + std::to_string(die) + "]", "Hit die", "success"));
  tell(d, "You sit for an hour, bind your hurts and catch your breath. You regain " + std::to_string(healed) +
              " hit points.");
}

void rest(Journey& j, std::vector<Json>& out) {
  j.character["hp"] = int_or(j.character, "hp_max", 1);
  set_condition(j, "Prone", false);
  end_lasting_conditions(j);
  j.character["death_successes"] = 0;
  j.character["death_failures"] = 0;
  renew_spell_slots(j);
  renew_feature_uses(j, true);
  out.push_back(story_entry(kind::narration,
                            "You find a sheltered corner and sleep. The night passes "
                            "without dreams, and your wounds close."));
  // This sleeps until 07:00 the next day. At minute 1320 it adds 120 + 420 = 540, giving 1860, so
  // pass_time crosses exactly one midnight and stops at minute 420. The new day also refills the
  // thread.
  const int until_dawn = (kMinutesPerDay - j.minute) + 420;
  pass_time(j, until_dawn, out);
}

// At 0 hit points every action but resting is a death save.
void death_save(Journey& j, Dice& dice, std::vector<Json>& out) {
  const int die = dice.roll(20);
  // A roll of 10 or more succeeds. A natural 1 counts as two failures, and a natural 20 brings the
  // character back at once.
  const bool success = die >= 10;
  out.push_back(story_entry(kind::roll, "1d20: [" + std::to_string(die) + "] = " + std::to_string(die), "Death save",
                            die == 20 ? "critical"
                            : success ? "success"
                                      : "failure"));
  const char* key = success ? "death_successes" : "death_failures";
  const int count = int_or(j.character, key, 0) + (die == 1 ? 2 : 1);
  j.character[key] = count;
  // Three successes and three failures both leave the character at 1 hit point with both counts
  // cleared; they differ only in what is told.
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

// A journey's first entry is the same chronicle a new day gets.
Json opening_chronicle(const Journey& j) { return dawn_chronicle(j); }

namespace {

// "Old Hobb, what of the claws?": words that open with the name of whoever is here
// are said to them.
void addressed(const Journey& j, std::string_view words, Command& c) {
  // The words and each name the person here goes by are both passed through words_of and joined. A
  // match is the whole line or the line starting with the name and a space: with the name "old
  // hobb", the line "old hobb what of the claws" becomes Talk with the topic "what of the claws".
  const std::string line = joined(words_of(words));
  for (const std::string& phrase : person_at(j, place_by_id(j.place)).called) {
    const std::string name = joined(words_of(phrase));
    if (!name.empty() && (line == name || line.rfind(name + " ", 0) == 0)) {
      c.intent = Intent::Talk;
      c.object = name;
      // When the line is just the name, the min keeps the start at the end of the line, so the
      // topic is empty.
      c.topic = line.substr(std::min(line.size(), name.size() + 1));
      return;
    }
  }
}

// Plays the deed; true when it passed time.
bool play(Deed& d, std::string_view words) {
  // Rest here is always a short rest, because narrate_turn handles a long rest earlier. Help,
  // Inventory and Other never reach this point, so they only fall through to false.
  switch (d.command.intent) {
    case Intent::Look: return look(d);
    case Intent::Go: return go(d);
    case Intent::Talk: return talk(d);
    case Intent::Search: return search(d);
    case Intent::Take: return take(d);
    case Intent::Drop: return drop(d);
    case Intent::Give: return give(d);
    case Intent::Use: return use(d);
    case Intent::Attack: return attack(d);
    case Intent::Cast: return cast_spell(d, words);
    case Intent::Rest: short_rest(d); return true;
    case Intent::Help:
    case Intent::Inventory:
    case Intent::Other: break;
  }
  return false;
}

// A line the player read a few turns ago is not told again word for word: when the
// same thing happens again, the narrator says that it is the same again.
void no_echoes(const Journey& j, std::vector<Json>& out) {
  // A narration entry echoes when its text already came earlier in this turn's entries or was said
  // lately. It then gets the first of these endings that does not echo either.
  static constexpr std::array<const char*, 6> kAgain = {"*Again.*",          "*Once more.*",      "*As before.*",
                                                        "*Just as before.*", "*The same again.*", "*Still the same.*"};
  for (size_t i = 0; i < out.size(); ++i) {
    if (text_or(out[i], wire::key::kind, "") != kind::narration) continue;
    const std::string text = text_or(out[i], wire::key::text, "");
    const auto echoes = [&](const std::string& t) {
      const bool this_turn = std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(i),
                                         [&](const Json& e) { return text_or(e, wire::key::text, "") == t; });
      return this_turn || said_lately(j, t);
    };
    if (text.empty() || !echoes(text)) continue;
    // When all six endings have been used, the line instead says how many times it has been said
    // lately, plus this one.
    std::string fresh = text + " *(" + std::to_string(times_said_lately(j, text) + 1) + " times now.)*";
    for (const char* again : kAgain) {
      if (!echoes(text + " " + again)) {
        fresh = text + " " + again;
        break;
      }
    }
    out[i][wire::key::text] = fresh;
  }
}

std::vector<Json> narrate_turn(Journey& j, Command command, std::string_view words, Dice& dice) {
  std::vector<Json> out;
  // Only words that were not understood are tried as speech to whoever is here.
  if (command.intent == Intent::Other) addressed(j, words, command);
  const Intent intent = command.intent;
  // Words the narrator did not follow cost nothing, whatever state the character is in.
  if (intent == Intent::Other) return {other_answer(j)};
  // Any rest not named "short" is a long one. A long rest is still allowed at 0 hit points and
  // with the thread used up.
  const bool long_rest = intent == Intent::Rest && command.rest != "short";
  if (int_or(j.character, "hp", 1) <= 0 && !long_rest) {
    death_save(j, dice, out);
    return out;
  }
  if (j.fraction_left <= 0.0 && !long_rest) {
    out.push_back(spent_answer(j));
    return out;
  }
  if (long_rest) {
    rest(j, out);
    return out;
  }
  // Standing up is the start of whatever comes next.
  if (has_condition(j, "Prone")) {
    set_condition(j, "Prone", false);
    out.push_back(story_entry(kind::narration, fresh_line(j, {"You get back to your feet.", "You scramble up again.",
                                                              "You push yourself up off the ground."})));
  }
  Deed deed{j, dice, out, command};
  const std::string named_before = j.last_named;
  // When held_fast returns true, play is skipped and the turn still counts as passing time.
  const bool passed = held_fast(deed) || play(deed, words);
  follow_story(j, out);
  // If the deed did not set last_named itself, the object named is kept so that read_command can
  // resolve a later reference to it. Go and Cast are left out.
  if (j.last_named == named_before && !command.object.empty() && intent != Intent::Go && intent != Intent::Cast) {
    j.last_named = command.object;
  }
  if (!passed) return out;
  j.fraction_left = std::max(0.0, j.fraction_left - kThreadPerAction);
  // Going somewhere takes 90 minutes, a short rest 60, and any other deed 20.
  pass_time(j, intent == Intent::Go ? 90 : intent == Intent::Rest ? 60 : 20, out);
  return out;
}

}  // namespace

std::vector<Json> narrate(Journey& j, std::string_view words, Dice& dice) {
  // The turn count goes up for every message, including help, the pack and the journal.
  ++j.turn;
  const Command command = read_command(words, j.last_named);
  // Help, the pack and the journal are answered as asked, however often.
  if (command.intent == Intent::Help) return {help_answer()};
  if (command.intent == Intent::Inventory) return {inventory_answer(j)};
  if (asks_for_journal(command, words)) return {journal_answer(j)};
  std::vector<Json> out = narrate_turn(j, command, words, dice);
  // Help, pack and journal answers skip this step, so they are given word for word however often
  // they are asked.
  no_echoes(j, out);
  return out;
}

}  // namespace vaun::server
