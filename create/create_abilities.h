#pragma once

// The abilities step: how the six scores are set (standard array, point buy or
// the server's roll), where they go, and the background's +2/+1 or +1/+1/+1.

#include "create/create_ui.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace vaun::client {

struct CreateState;

// The methods offered, as (build method, label). Rolling asks the server once;
// its scores are the player's for good.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kScoreMethods{{
    {"standard", "Standard array"},
    {"point_buy", "Point buy"},
    {"rolled", "Roll 4d6"},
}};

// Where the score table's columns start. They close up in a narrow body, down
// to what their cells need; the "MAIN" label then moves under the ability's name.
struct AbilityColumns {
  float name = 0.0f;
  float score = 0.0f;
  float bonus = 0.0f;
  float total = 0.0f;
  bool main_below = false;
};
AbilityColumns ability_columns(float x, float width, float scale);

// The width the TOTAL column's number and modifier take from its start.
inline constexpr float kAbilityTotalWidth = 90.0f;

// Draws the whole step and advances ctx.y. on_roll asks the server for scores;
// swap_pick is the ability picked first for a swap, or -1.
void create_abilities(CreateCtx& ctx, const std::function<void()>& on_roll, int32_t& swap_pick);

// Whether the build's class names the ability among its main ones.
bool is_main_ability(const CreateState& state, int ability);

// The abilities the selected background may raise, in its listed order.
std::vector<int> allowed_bonus_abilities(const CreateState& state);

}  // namespace vaun::client
