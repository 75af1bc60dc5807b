#pragma once

#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

namespace vaun::ui {

class Painter;

// Upper-case tracked tab labels over a hairline, the chosen one underlined. Each
// tab registers a node as it is drawn; presses and the hover are read from the
// last frame's nodes, so a tab under a panel is neither pressed nor lit.
struct TabBar {
  std::vector<std::string> labels;
  int selected = 0;
  int hovered = -1;

  void draw(Painter& painter, const SDL_FRect& rect);
  // Selects the tab under the point (output pixels); false when there is none.
  bool click(float x, float y);
  // Marks the tab under the point (or none); returns the number of tabs.
  // A label whose ink changes with it asks for its own box to be drawn again.
  int hover(float x, float y);
  // Where the tab stood in the last frame (output pixels); empty when it was not drawn.
  SDL_FRect rect_of(int index) const;

 private:
  // The tab the last frame's topmost control under the point is; -1 when none.
  int index_at(float x, float y) const;
};

}  // namespace vaun::ui
