#pragma once

#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <string>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// What the window says when it is closed while `waiting` actions have not reached
// the server.
std::string quit_question_text(std::size_t waiting);
// What the player may do about it.
inline constexpr const char* kQuitChoice = "They are kept for next time. Close again to leave, or press Escape to stay.";

// The question over the page, in the middle of the window.
void draw_quit_question(ui::Painter& painter, const SDL_FRect& rect, std::size_t waiting);

}  // namespace vaun::client
