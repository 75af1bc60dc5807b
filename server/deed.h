#pragma once

// What every deed of the narrator works with: the journey, the dice, the entries
// told so far, and the command read from the player's line.
#include "common/json.h"
#include "rules/character.h"
#include "server/command.h"
#include "server/dice.h"
#include "server/world.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::server {

using client::Character;
using client::Json;
using client::SpellEntry;

struct Deed {
  Journey& j;
  Dice& dice;
  std::vector<Json>& out;
  const Command& command;
};

// The character as the rules see it; a broken stored record counts as default.
Character character_of(const Journey& j);

struct Check {
  D20Test test;
  bool success = false;
  Json roll;  // the story entry
};
Check skill_check(const Journey& j, std::string_view skill, int dc, Dice& dice);

Json gain_xp(Journey& j, int amount);
void tell(Deed& d, std::string text);

// What has happened in the world, kept with the journey: "found:crossing", "met:hobb".
bool marked(const Journey& j, const std::string& mark);
void mark(Journey& j, const std::string& mark);
int32_t mark_number(const Journey& j, const std::string& mark, int32_t otherwise);
void set_mark_number(Journey& j, const std::string& mark, int32_t value);

// The pack and the purse of the live character.
bool carries(const Journey& j, const Item& item);
void add_to_pack(Journey& j, const Item& item, std::string_view where);
void remove_from_pack(Journey& j, const Item& item);
void add_gold(Journey& j, int32_t gold);

// The world's item a phrase names, among those the character carries.
const Item* carried_item(const Journey& j, std::string_view phrase);
// The name of the pack's own gear (not the world's things) a phrase names; empty when none.
std::string gear_named(const Journey& j, std::string_view phrase);
// Any world item a phrase names.
const Item* named_item(std::string_view phrase);

// How many turns back a line of the narrator's is still fresh in the player's mind.
constexpr int kFreshTurns = 20;

// How many of the narrator's entries of the last kFreshTurns turns hold the text.
int times_said_lately(const Journey& j, std::string_view text);
inline bool said_lately(const Journey& j, std::string_view text) { return times_said_lately(j, text) > 0; }

// One line of several, chosen by the turn, so answers vary yet repeat in tests:
// the first from the turn's own on that was not said lately.
std::string_view by_turn(const Journey& j, std::initializer_list<std::string_view> lines);
// The first of the lines not said lately: the plain one, and the others only so as
// not to say it again word for word.
std::string fresh_line(const Journey& j, const std::vector<std::string>& lines);

// The journal's entry for a place, made or changed; "heard" never replaces what
// the player has seen for themselves.
void remember_place(Journey& j, const Place& place, const char* status);

// The character's conditions, as the sheet lists them.
bool has_condition(const Journey& j, std::string_view condition);
void set_condition(Journey& j, std::string_view condition, bool on);

// Whoever is at the place now: its person, or no one (no name, no phrases) once
// the story has taken them elsewhere.
const Person& person_at(const Journey& j, const Place& place);

// The creature here that has not been beaten, if any.
const Creature* foe_here(const Journey& j);

// The lock that shuts the way to a place and is not yet open; none when the way is free.
const Fixture* shut_by(const Journey& j, const Place& to);

// "east to Greywater Crossing, north to The Low Barrow": the roads open to the player.
std::string roads_from(const Journey& j, const Place& place);

// The deeds. Each returns whether time passed: a refusal or a question back costs none.
bool look(Deed& d);
bool go(Deed& d);
bool talk(Deed& d);
bool search(Deed& d);
bool take(Deed& d);
bool drop(Deed& d);
bool give(Deed& d);
bool use(Deed& d);
bool attack(Deed& d);
// How a spell harms a creature: by an attack roll, by darts that never miss, by
// a save the creature makes against the caster, or not at all.
enum class SpellHarm { None, Attack, Darts, Save };
struct Harm {
  SpellHarm how = SpellHarm::None;
  std::string dice;  // "3d6", "1d4+1": what one hit or dart deals; for an attack, what its text names first
};
// Read from the spell's text: an attack roll anywhere, or one sentence that names
// both the damage dice and a save (or darts that never miss).
Harm harm_of(const SpellEntry& spell);
// A class feature with uses named by the player's words ("use second wind"): one
// use spent and its effect played; true when done, false when refused, nothing
// when the words name no such feature.
std::optional<bool> use_feature(Deed& d);
// A rest gives features their uses back: a long rest all of them, a short rest
// what the feature says.
void renew_feature_uses(Journey& j, bool long_rest);
// Dice rolled: "2d4+2" (doubled on a critical hit) with `extra` added; the total
// (at least 1) and the text of the roll, such as "2d4+2: [3, 1] = 6".
struct Roll {
  int total = 0;
  std::string text;
};
Roll roll_damage(Dice& dice, std::string_view spec, int extra, bool critical);
// The spell's harm to the creature here; nothing when none is here.
void spell_strike(Deed& d, const SpellEntry& spell);
// The creature's attack on the player.
void strike_back(Deed& d, const Creature& foe);

// A creature's hit that can leave a condition: the save against it.
void afflict(Deed& d, const Creature& foe);
// The conditions that last some deeds run down by one deed, or end on a save; true
// when one of them held the player fast and this deed could not be done.
bool held_fast(Deed& d);
// A night's sleep ends every condition that lasts some deeds.
void end_lasting_conditions(Journey& j);

}  // namespace vaun::server
