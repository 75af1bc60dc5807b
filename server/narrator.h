#pragma once

#include "common/json.h"
#include "server/dice.h"
#include "server/world.h"

#include <string_view>
#include <vector>

namespace vaun::client {

enum class Intent { Help, Inventory, Cast, Look, Go, Talk, Search, Rest, Attack, Other };

// Help, the pack and spells by their own words; otherwise the first intent word
// found in the player's words (case-insensitive).
Intent intent_of(std::string_view words);

// Answers one action: moves the clock and the day's thread, the place and the
// people met, makes the ability checks, and returns the story entries to send, in
// order. The journey (character included) is updated in place.
std::vector<Json> narrate(Journey& journey, std::string_view words, Dice& dice);

// The chronicle that opens a new character's story.
Json opening_chronicle(const Journey& journey);

}  // namespace vaun::client
