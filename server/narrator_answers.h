#pragma once

// The narrator's answers that are not an ability check in the world: help, the
// pack, spells, deeds it has no rule for, and the spent day.
#include "common/json.h"
#include "server/dice.h"
#include "server/world.h"

#include <string_view>
#include <vector>

namespace vaun::client {

// Whole-word readings of the player's words, tried before the plain intents.
bool asks_for_help(std::string_view words);
bool asks_for_inventory(std::string_view words);
bool asks_to_cast(std::string_view words);

// What the narrator understands. Costs no time.
Json help_answer();
// The character's items and coin. Costs no time.
Json inventory_answer(const Journey& journey);
// Casts the known spell the words name, spending a slot when it needs one.
// False (with a kind refusal in `out`) when nothing was cast: no time passes then.
bool cast_spell(Journey& journey, std::string_view words, Dice& dice, std::vector<Json>& out);
// A deed with no rule of its own: one of several answers, chosen by the turn.
Json other_answer(const Journey& journey);
// Once a day: the thread is spent and a rest renews it; after that, a short
// answer that varies by the turn instead of the same notice again.
Json spent_answer(Journey& journey);
// A long rest's renewal of spell slots.
void renew_spell_slots(Journey& journey);

}  // namespace vaun::client
