#pragma once

// The narrator's answers that are not an ability check in the world: help, the
// pack, spells, deeds it has no rule for, and the spent day.
#include "common/json.h"
#include "server/deed.h"
#include "server/dice.h"
#include "server/world.h"

#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

// What the narrator understands. Costs no time.
Json help_answer();
// The character's items and coin. Costs no time.
Json inventory_answer(const Journey& journey);
// Whether the player asks after their quests or what to do next: "journal", "what now?".
bool asks_for_journal(const Command& command, std::string_view words);
// The quests begun, the open ones first with what is to do next. Costs no time.
Json journal_answer(const Journey& journey);
// Casts the known spell the words name, spending a slot when it needs one.
// False (with a kind refusal in `out`) when nothing was cast: no time passes then.
bool cast_spell(Deed& deed, std::string_view words);
// Words the narrator did not follow: says so, one of several ways chosen by the turn,
// and names what can be done here.
Json other_answer(const Journey& journey);
// Once a day: the thread is spent and a rest renews it; after that, a short
// answer that varies by the turn instead of the same notice again.
Json spent_answer(Journey& journey);
// A long rest's renewal of spell slots.
void renew_spell_slots(Journey& journey);

}  // namespace vaun::server
