#pragma once

#include "common/json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vaun::client {

// What a build or a level-up from outside may hold, far beyond anything the rules
// offer, so that no account grows too large to be sent back to its player.
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxDetailBytes = 2000;  // appearance, belief, alignment
inline constexpr std::size_t kMaxIdBytes = 64;           // class, kit, choice and pick ids
inline constexpr std::size_t kMaxChoices = 128;          // distinct choice ids in the picks
inline constexpr std::size_t kMaxPicks = 64;             // picks of one choice

// Why a build's texts and picks are out of bounds, as problems the player can act
// on; empty when they are within. Fields of another type are left to the rules.
std::vector<std::string> build_size_problems(const Json& build);
// The same for level-up picks (an object from choice id to picks).
std::vector<std::string> picks_size_problems(const Json& picks);

}  // namespace vaun::client
