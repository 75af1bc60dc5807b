#pragma once

#include <SDL3/SDL_pixels.h>

#include <string>
#include <string_view>

namespace vaun::ui {

class Painter;

// The colour of a class's emblem: martial classes in madder, arcane in woad,
// the wild ones in weld, all others in gold.
SDL_FColor class_colour(std::string_view class_name);

// Up to two initials: the first character of the name and of each word after it.
std::string monogram_initials(std::string_view name);

// A character's woven emblem: its initials on a tile crossed by threads in its
// class's colour, `r` output pixels in radius.
void draw_monogram(Painter& painter, std::string_view name, std::string_view class_name, float cx, float cy,
                   float r);

}  // namespace vaun::ui
