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

// The question over the page, in the middle of the window.
void draw_quit_question(ui::Painter& painter, const SDL_FRect& rect, std::size_t waiting);

}  // namespace vaun::client
