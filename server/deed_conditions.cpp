// Conditions that last a while: what a creature's hit leaves, the save against it,
// and the deeds it takes from the player until it wears off.
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"

#include <algorithm>
#include <array>

namespace vaun::server {

using client::Ability;
using client::ability_index;
using client::to_lower;

namespace {

// The conditions under which, by the rules, a creature can take no action.
bool cannot_act(std::string_view condition) {
  static constexpr std::array<std::string_view, 5> kHeld = {"Paralyzed", "Stunned", "Unconscious", "Petrified",
                                                            "Incapacitated"};
  return std::find(kHeld.begin(), kHeld.end(), condition) != kHeld.end();
}

std::string lasts_mark(const Affliction& a) { return "lasts:" + a.condition; }

// A saving throw against the affliction, told as a roll. The world check makes sure
// the ability is one of the six; Constitution stands in otherwise.
bool saved(Deed& d, const Affliction& a) {
  static constexpr std::array<const char*, 6> kNames = {"Strength",     "Dexterity", "Constitution",
                                                        "Intelligence", "Wisdom",    "Charisma"};
  const int index = ability_index(a.save) < 0 ? 2 : ability_index(a.save);
  const D20Test save{d.dice.roll(20), character_of(d.j).save_bonus(static_cast<Ability>(index))};
  const bool made = save.die == 20 || (save.die != 1 && save.total() >= a.dc);
  d.out.push_back(story_entry(wire::kind::roll, save.text(), std::string(kNames[static_cast<size_t>(index)]) + " save",
                              save.die == 20 ? "critical"
                              : made         ? "success"
                                             : "failure"));
  return made;
}

void wear_off(Journey& j, const Affliction& a) {
  set_condition(j, a.condition, false);
  j.marks.erase(lasts_mark(a));
}

}  // namespace

void afflict(Deed& d, const Creature& foe) {
  const Affliction& a = foe.afflicts;
  if (a.condition.empty() || has_condition(d.j, a.condition)) return;
  if (saved(d, a)) {
    tell(d, "You shake off the " + foe.name + "'s touch before it can take hold.");
    return;
  }
  set_condition(d.j, a.condition, true);
  set_mark_number(d.j, lasts_mark(a), a.turns);
  tell(d, "The " + foe.name + "'s " + foe.attack + " leaves you " + to_lower(a.condition) + ".");
}

bool held_fast(Deed& d) {
  bool held = false;
  for (const Creature& c : world_creatures()) {
    const Affliction& a = c.afflicts;
    if (a.condition.empty() || !has_condition(d.j, a.condition)) continue;
    if (cannot_act(a.condition) && !held) {
      held = true;
      tell(d, "You cannot move; you are " + to_lower(a.condition) + ".");
      if (const Creature* foe = foe_here(d.j)) strike_back(d, *foe);
    }
    // The save again at the end of the deed, or one deed less to wait.
    const int32_t left = mark_number(d.j, lasts_mark(a), 1) - 1;
    if (saved(d, a) || left <= 0) {
      wear_off(d.j, a);
      tell(d, "You are no longer " + to_lower(a.condition) + ".");
    } else {
      set_mark_number(d.j, lasts_mark(a), left);
    }
  }
  return held;
}

void end_lasting_conditions(Journey& j) {
  for (const Creature& c : world_creatures()) {
    if (!c.afflicts.condition.empty()) wear_off(j, c.afflicts);
  }
}

}  // namespace vaun::server
