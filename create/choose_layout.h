#pragma once

#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace vaun::client {

// Where the choose screen's parts go (output pixels), before its scroll.
struct ChooseLayout {
  float title_centre = 0.0f;  // the vertical centre of "THE VAUN"
  float heading_top = 0.0f;
  std::vector<SDL_FRect> cards;
  float below_cards = 0.0f;  // the top of the "WAKE AS" button
  float bottom = 0.0f;       // the end of everything drawn, the own link included
};

// What the choose screen holds, for its layout.
struct ChooseContent {
  size_t cards = 0;
  bool confirm = false;  // a card is picked: its button and note stand under the cards
  bool own_link = false;
  // The height a card needs at a width to show all its text; 0 when it needs no
  // more than the usual height.
  std::function<float(size_t card, float width)> card_height;
};

// The cards stand side by side while each can be at least 200 scaled pixels
// wide, and wrap into rows otherwise; a row is as tall as its longest card needs.
// A short window moves the title and heading up before anything else gives; what
// still does not fit is left to the screen's scroll (the bottom tells how far).
ChooseLayout choose_layout(const SDL_FRect& area, const ChooseContent& content, float scale);

}  // namespace vaun::client
