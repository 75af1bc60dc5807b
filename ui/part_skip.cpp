#include "ui/part_skip.h"

#include "ui/geometry.h"
#include "ui/painter.h"

namespace vaun::ui {

void draw_if_reached(Painter& painter, const SDL_FRect& bounds, SDL_FPoint pointer, float now,
                     RedrawAsks& last_asks, KeptNodes& last_nodes, const std::function<void()>& draw) {
  NodeRegistry& nodes = frame_nodes();
  // Never drawn yet, a part has no nodes to show: it is drawn once whatever the clip.
  if (painter.in_clip(bounds) || contains(bounds, pointer.x, pointer.y) || !last_nodes.any) {
    const size_t from = nodes.mark();
    last_asks = record_asks(draw);
    nodes.keep(from, last_nodes);
    return;
  }
  ask_again(last_asks, now);
  nodes.restore(last_nodes);
}

}  // namespace vaun::ui
