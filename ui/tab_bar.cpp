/*
 * Draws tab labels left to right over a hairline and registers one node per tab while drawing.
 * Clicks and hover find the last frame's topmost node under the point and match its id against
 * each label's id, so they see only tabs drawn in an earlier frame. Hover asks for the boxes of
 * the tabs whose ink changed rather than the whole bar.
 */
#include "ui/tab_bar.h"

#include "ui/redraw.h"

#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

namespace vaun::ui {

namespace {

// The id comes from the label text alone, so two tabs with equal labels share one id and lookups
// find the first.
NodeId tab_id(std::string_view label) { return node_id(label, node_id("tab")); }

}  // namespace

void TabBar::draw(Painter& painter, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = Fonts::get().font("caps", 13.0f);
  const float tracking = 1.8f * s;
  const float gap = 22.0f * s;
  painter.fill_rect(SDL_FRect{rect.x, rect.y + rect.h - s, rect.w, s}, theme.color(key::edge));
  float x = rect.x;
  const float text_y = rect.y + (rect.h - line_height(font)) / 2.0f - 2.0f * s;
  for (size_t i = 0; i < labels.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string label = upper_ascii(labels[i]);
    const float w = measure_tracked(font, label, tracking);
    // Selected wins over hovered when both are the same tab.
    const ColorKey ink = index == selected ? key::gold : index == hovered ? key::ink : key::ink_dim;
    draw_tracked(font, label, x, text_y, theme.color(ink), tracking, kAlignLeft);
    if (index == selected) {
      painter.fill_rect(SDL_FRect{x, rect.y + rect.h - 2.0f * s, w, 2.0f * s}, theme.color(key::gold));
    }
    // The node's box spreads half a gap on each side, so the space between tabs still hits a tab.
    frame_nodes().add(NodeSpec{.id = tab_id(labels[i]),
                               .role = Role::Tab,
                               .name = labels[i],
                               .rect = SDL_FRect{x - gap / 2.0f, rect.y, w + gap, rect.h},
                               .states = index == selected ? kSelected : uint8_t{0},
                               .action = Action::Select,
                               .tag = index});
    x += w + gap;
  }
}

int TabBar::index_at(float x, float y) const {
  // Null when nothing is under the point, which ends the loop at once.
  const Node* target = frame_nodes().last().target_at(x, y);
  for (size_t i = 0; target != nullptr && i < labels.size(); ++i) {
    if (target->id == tab_id(labels[i])) return static_cast<int>(i);
  }
  return -1;
}

SDL_FRect TabBar::rect_of(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= labels.size()) return SDL_FRect{};
  const NodeFrame& frame = frame_nodes().last();
  const Node* node = frame.find(tab_id(labels[static_cast<size_t>(index)]));
  // The node's box is converted to output pixels for the redraw area.
  return node != nullptr ? frame.output_rect(*node) : SDL_FRect{};
}

bool TabBar::click(float x, float y) {
  const int index = index_at(x, y);
  if (index < 0) return false;
  selected = index;
  return true;
}

int TabBar::hover(float x, float y) {
  const int before = hovered;
  hovered = index_at(x, y);
  // Both the old and the new tab are asked for once hover changes; -1 entries are skipped.
  for (const int changed : {before, hovered}) {
    if (hovered != before && changed >= 0) redraw_area_at(0.0f, rect_of(changed));
  }
  // Returns the tab count, not the hovered index.
  return static_cast<int>(labels.size());
}

}  // namespace vaun::ui
