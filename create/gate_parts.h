#pragma once

#include "session/model.h"
#include "ui/nodes.h"

#include <SDL3/SDL_rect.h>

#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// The node a gold button with this label registers.
ui::NodeId gold_button_id(std::string_view label);

// The gate's gold pill with a caps label, centred on cx; its rectangle. It
// registers itself as a button.
SDL_FRect gold_button(ui::Painter& painter, std::string_view label, float cx, float top);

// The short line under a ready-made character's summary, by its id; empty for an
// id without one.
std::string_view pregen_tagline(std::string_view id);

// The height a card of this width needs to show all of its text.
float pregen_card_height(const Pregen& pregen, float width);

// How far a card hovered or picked rises off its place, in scaled pixels.
inline constexpr float kCardLift = 4.0f;

void draw_pregen_card(ui::Painter& painter, const Pregen& pregen, SDL_FRect rect, bool hovered, bool picked);

}  // namespace vaun::client
