#include "ui/tab_bar.h"

#include "ui/redraw.h"

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

namespace vaun::ui {

void TabBar::draw(Painter& painter, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  hit_rects.clear();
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
    const ColorKey ink = index == selected ? key::gold : index == hovered ? key::ink : key::ink_dim;
    draw_tracked(font, label, x, text_y, theme.color(ink), tracking, kAlignLeft);
    if (index == selected) {
      painter.fill_rect(SDL_FRect{x, rect.y + rect.h - 2.0f * s, w, 2.0f * s}, theme.color(key::gold));
    }
    hit_rects.push_back(SDL_FRect{x - gap / 2.0f, rect.y, w + gap, rect.h});
    frame_nodes().add(NodeSpec{.id = node_id(labels[i], node_id("tab")),
                               .role = Role::Tab,
                               .name = labels[i],
                               .rect = hit_rects.back(),
                               .states = index == selected ? kSelected : uint8_t{0},
                               .action = Action::Select,
                               .tag = index});
    x += w + gap;
  }
}

bool TabBar::click(float x, float y) {
  for (size_t i = 0; i < hit_rects.size(); ++i) {
    if (contains(hit_rects[i], x, y)) {
      selected = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

int TabBar::hover(float x, float y) {
  const int before = hovered;
  hovered = -1;
  for (size_t i = 0; i < hit_rects.size(); ++i) {
    if (contains(hit_rects[i], x, y)) hovered = static_cast<int>(i);
  }
  for (const int changed : {before, hovered}) {
    if (hovered != before && changed >= 0 && changed < static_cast<int>(hit_rects.size())) {
      redraw_area_at(0.0f, hit_rects[static_cast<size_t>(changed)]);
    }
  }
  return static_cast<int>(labels.size());
}

}  // namespace vaun::ui
