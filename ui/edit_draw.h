#pragma once

// Drawing a text field's words with its selection and caret.

#include "ui/text_edit.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3_ttf/SDL_ttf.h>

namespace vaun::ui {

class Painter;

// The highlight behind the selected part of one drawn line, the bytes
// [start, end) of the text drawn from `x`. A selection that runs on past the
// line's end shows a little beyond it, so a selected line break is seen.
void draw_line_selection(Painter& painter, TTF_Font* font, const TextEdit& e, size_t start, size_t end, float x,
                         float top, float height);

// Where the field showed (as much of `rect` as the painter's clip let through)
// and where its caret stands (its x, line top and line height), for the pointer
// and the menu key.
void record_drawn(TextEdit& e, const Painter& painter, const SDL_FRect& rect, const SDL_FRect& caret);

// One line of words in `room` from `x`: the selection behind them, the caret when
// shown, and, when the words are wider than the room, shifted so the caret shows.
struct FieldLine {
  TTF_Font* font = nullptr;
  SDL_FRect box{};  // the whole field, for the pointer
  float x = 0.0f;
  float top = 0.0f;
  float room = 0.0f;
  SDL_FColor ink{};
  SDL_FColor caret{};
  bool show_caret = true;
};
void draw_field_line(Painter& painter, TextEdit& e, const FieldLine& line);

}  // namespace vaun::ui
