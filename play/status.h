#pragma once

#include "net/model.h"
#include "rules/character.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <string>
#include <string_view>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// The colour of a class's emblem: martial classes in madder, arcane in woad,
// the wild ones in weld, all others in gold.
SDL_FColor class_colour(std::string_view class_name);

// Up to two initials: the first character of the name and of each word after it.
std::string monogram_initials(std::string_view name);

// The character's woven emblem.
void draw_monogram(ui::Painter& painter, const Character& character, float cx, float cy, float r);

// How long something still lasts, in words.
std::string duration_text(int minutes);

// The experience bar with the level label and either the points or, when the
// character may level up, the "LEVEL UP" button, whose rectangle goes to
// `level_up_rect` (zero when the button is not drawn). Returns the y below.
float draw_level_bar(ui::Painter& painter, const Model& model, SDL_FRect& level_up_rect, float x, float y,
                     float width);

// Returns the bottom of the button.
float draw_level_up_button(ui::Painter& painter, SDL_FRect& level_up_rect, float x, float y);

}  // namespace vaun::client
