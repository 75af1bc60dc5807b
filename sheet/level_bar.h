#pragma once

// The sheet's status widgets: the experience bar with its "LEVEL UP" button, and
// how long a condition still lasts, in words.

#include "session/model.h"
#include "ui/nodes.h"

#include <SDL3/SDL_rect.h>

#include <string>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// How long something still lasts, in words.
std::string duration_text(int minutes);

// The node the "LEVEL UP" button registers.
ui::NodeId level_up_id();

// The experience bar with the level label and either the points or, when the
// character may level up, the "LEVEL UP" button, whose rectangle goes to
// `level_up_rect` (zero when the button is not drawn). Returns the y below.
float draw_level_bar(ui::Painter& painter, const Model& model, SDL_FRect& level_up_rect, float x, float y,
                     float width);

// Returns the bottom of the button.
float draw_level_up_button(ui::Painter& painter, SDL_FRect& level_up_rect, float x, float y);

}  // namespace vaun::client
