#include "ui/part_skip.h"

#include "ui/geometry.h"
#include "ui/painter.h"

namespace vaun::ui {

void draw_if_reached(Painter& painter, const SDL_FRect& bounds, SDL_FPoint pointer, float now,
                     RedrawAsks& last_asks, const std::function<void()>& draw) {
  if (painter.in_clip(bounds) || contains(bounds, pointer.x, pointer.y)) {
    last_asks = record_asks(draw);
    return;
  }
  ask_again(last_asks, now);
}

}  // namespace vaun::ui
