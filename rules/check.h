#pragma once

// Checking what a player sends to a game server: a new character's build, or
// the picks of a level-up. The server derives the character itself from the
// build with the same rules the client previewed it with, and keeps the
// character and the build only when derivation finds no problem.

#include "common/json.h"
#include "rules/character.h"

#include <optional>
#include <string>
#include <vector>

namespace vaun::client {

struct Rules;

// The outcome of a check: the character and the build to keep, or the
// problems that refuse them (then character and build are null).
struct BuildCheck {
  Json character;  // character_to_json of the derived character
  Json build;      // build_to_json of the build as checked
  std::vector<std::string> problems;
};

// A new character at level 1. rolled: the scores this server rolled for the
// player, if any; a "rolled" build is refused without them. Never throws: a
// build of the wrong shape, or rules that fail while deriving, are problems.
BuildCheck check_new_build(const Rules& rules, const Json& build,
                           const std::optional<Scores>& rolled = std::nullopt);

// The next level of a live character whose build the server kept. The level-up
// must be earned (the experience reaches a level above the live one). The
// player's picks answer the choices that the build left open at the live level
// and the new level's choices; choices answered before keep their picks, and
// one that grows with the level takes the new picks after them. The
// derived character carries the live hit points, uses, slots, inventory and
// conditions over. Never throws.
BuildCheck check_level_up(const Rules& rules, const Json& build, const Json& picks,
                          const Json& live);

}  // namespace vaun::client
