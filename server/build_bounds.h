#pragma once

#include "common/json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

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

// True when a name shows what it holds: no control character (U+0000 to U+001F, DEL,
// U+0080 to U+009F) and no bidirectional embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069), which make a name read as another on the player's screen
// and in their files, or run its direction on into the text after it.
bool plain_name(std::string_view name);
// Why the build's name cannot be taken as it is; empty when it can (or is no text).
std::vector<std::string> build_name_problems(const Json& build);

}  // namespace vaun::server
