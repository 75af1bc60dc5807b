#include "ui/focus.h"

#include "ui/painter.h"
#include "ui/theme.h"

namespace vaun::ui {

namespace {

// The place of the node to count from; -1 before the first.
int place_of(const NodeFrame& frame, NodeId from) {
  const auto n = static_cast<int>(frame.nodes.size());
  for (int i = 0; from != 0 && i < n; ++i) {
    if (frame.nodes[static_cast<size_t>(i)].id == from) return i;
  }
  for (int i = 0; i < n; ++i) {
    if (frame.nodes[static_cast<size_t>(i)].has(kFocused)) return i;
  }
  return -1;
}

}  // namespace

NodeId next_focus(const NodeFrame& frame, NodeId from, int step) {
  const auto n = static_cast<int>(frame.nodes.size());
  if (n == 0 || step == 0) return 0;
  const int way = step > 0 ? 1 : -1;
  int at = place_of(frame, from);
  if (at < 0 && way < 0) at = n;
  for (int moved = 0; moved < n; ++moved) {
    at = ((at + way) % n + n) % n;
    const Node& node = frame.nodes[static_cast<size_t>(at)];
    if (node.focusable()) return node.id;
  }
  return 0;
}

NodeId next_in_group(const NodeFrame& frame, NodeId from, int step) {
  const Node* node = from != 0 ? frame.find(from) : nullptr;
  if (node == nullptr || step == 0) return 0;
  const auto n = static_cast<int>(frame.nodes.size());
  const int way = step > 0 ? 1 : -1;
  int at = static_cast<int>(node - frame.nodes.data());
  for (int moved = 1; moved < n; ++moved) {
    at = ((at + way) % n + n) % n;
    const Node& other = frame.nodes[static_cast<size_t>(at)];
    if (other.role == node->role && other.parent == node->parent && other.focusable()) return other.id;
  }
  return from;
}

std::optional<SDL_FPoint> press_point(const NodeFrame& frame, NodeId id) {
  const Node* node = id != 0 ? frame.find(id) : nullptr;
  if (node == nullptr || node->has(kHidden)) return std::nullopt;
  const SDL_FRect r = frame.output_rect(*node);
  return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

void draw_focus_ring(Painter& painter, const SDL_FRect& bounds) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float gap = 3.0f * s;
  const SDL_FRect ring{bounds.x - gap, bounds.y - gap, bounds.w + 2.0f * gap, bounds.h + 2.0f * gap};
  painter.stroke_round_rect(ring, 6.0f * s, 1.5f * s, theme.color(key::gold));
}

}  // namespace vaun::ui
