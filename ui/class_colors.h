#pragma once

// A character's emblem wherever one is shown (the sheet, the ready-made character
// cards): the class's colour and the woven monogram with the name's initials.

#include <SDL3/SDL_pixels.h>

#include <string>
#include <string_view>

namespace vaun::ui {

class Painter;

// Martial classes in madder, arcane in woad, the wild ones in weld, all others in
// gold; the class name is compared in lower case.
SDL_FColor class_colour(std::string_view class_name);

// Up to two initials: the first character of the name and of each word after it,
// whole UTF-8 characters, so a name that begins outside ASCII keeps its letter.
std::string monogram_initials(std::string_view name);

// The woven emblem: a tile disc with a grid in the class's colour and the initials.
void draw_monogram(Painter& painter, std::string_view name, std::string_view class_name, float cx, float cy,
                   float r);

}  // namespace vaun::ui
