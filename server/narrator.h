#pragma once

#include "common/json.h"
#include "server/command.h"
#include "server/dice.h"
#include "server/world.h"

#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

// Answers one action: moves the clock and the day's thread, the place and the
// people met, makes the ability checks, and returns the story entries to send, in
// order. The journey (character included) is updated in place.
std::vector<Json> narrate(Journey& journey, std::string_view words, Dice& dice);

// The chronicle that opens a new character's story.
Json opening_chronicle(const Journey& journey);

}  // namespace vaun::server
