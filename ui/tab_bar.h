#pragma once

#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

namespace vaun::ui {

class Painter;

// Upper-case tracked tab labels over a hairline, the chosen one underlined.
struct TabBar {
  std::vector<std::string> labels;
  int selected = 0;
  int hovered = -1;
  std::vector<SDL_FRect> hit_rects;  // from the last draw

  void draw(Painter& painter, const SDL_FRect& rect);
  // Selects the first tab under the point; false when there is none.
  bool click(float x, float y);
  // Marks the last tab under the point (or none); returns the number of tabs.
  // A label whose ink changes with it asks for its own box to be drawn again.
  int hover(float x, float y);
};

}  // namespace vaun::ui
