// Placing and drawing the tooltip box of the glossary service.
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

namespace vaun::ui {

namespace {

// Each triangle has its base on the box edge at place.tip and its apex 8*s outside the box. No
// pointer is drawn for any other placement.
void draw_pointer(Painter& painter, const TooltipPlacement& place, SDL_FColor fill, SDL_FColor edge,
                  float s) {
  const SDL_FPoint t = place.tip;
  if (place.pointer == TooltipPointer::kRight) {
    painter.triangle({t.x, t.y - 7 * s}, {t.x + 8 * s, t.y}, {t.x, t.y + 7 * s}, fill, edge);
    // Covers the box border under the triangle's base so the two read as one shape.
    painter.fill_rect(SDL_FRect{t.x - s, t.y - 6 * s, 2 * s, 12 * s}, fill);
  } else if (place.pointer == TooltipPointer::kUp) {
    painter.triangle({t.x - 7 * s, t.y}, {t.x, t.y - 8 * s}, {t.x + 7 * s, t.y}, fill, edge);
    painter.fill_rect(SDL_FRect{t.x - 6 * s, t.y - s, 12 * s, 2 * s}, fill);
  }
}

// The line's width is its last piece's right edge, which includes any indent. An empty layout
// gives 0.
float widest_line(const TextLayout& layout) {
  float widest = 0.0f;
  for (const LayoutLine& line : layout.lines) {
    if (!line.pieces.empty()) widest = std::max(widest, line.pieces.back().x + line.pieces.back().width);
  }
  return widest;
}

}  // namespace

// Example at s=1: with side_left 800 and side_content_right 560, the room is 800-560-28 = 212,
// which is at least 200, so the tooltip goes beside. The side values must be positive, and the
// anchor must not lie left of side_left by more than s.
bool tooltip_beside(const SDL_FRect& anchor, float side_left, float side_content_right, float s) {
  if (side_left <= 0.0f || side_content_right <= 0.0f || anchor.x < side_left - s) return false;
  return side_left - side_content_right - 28 * s >= 200 * s;
}

float tooltip_wrap_width(bool beside, float side_left, float side_content_right, float s) {
  const float widest = Theme::get().size(key::tooltip_width) * s;
  if (!beside) return widest;
  // Takes another 28*s off the room. With the example above, min(212-28, 300) = 184.
  return std::min(side_left - side_content_right - 28 * s - 28 * s, widest);
}

TooltipPlacement place_tooltip(const SDL_FRect& anchor, float box_w, float box_h,
                               const SDL_FRect& screen, bool beside, float side_left, float s) {
  const float margin = Theme::get().size(key::tooltip_margin) * s;
  TooltipPlacement place;
  SDL_FRect& box = place.box;
  box.w = box_w;
  box.h = box_h;
  const float anchor_mid = anchor.y + anchor.h / 2.0f;
  if (beside) {
    box.x = side_left - box_w - 14 * s;
    // Puts the box top 24*s above the anchor's middle, but never above the screen's top margin.
    box.y = std::max(anchor_mid - 24 * s, screen.y + margin);
  } else {
    box.x = anchor.x;
    box.y = anchor.y + anchor.h + 10 * s;
  }
  const float right = screen.x + screen.w - margin;
  const float bottom = screen.y + screen.h - margin;
  if (box.x + box_w > right) box.x = right - box_w;
  // The left clamp runs after the right one, so a box wider than the screen keeps its left margin.
  box.x = std::max(box.x, screen.x + margin);
  bool flipped = false;
  // A box under the anchor that runs past the bottom moves above the anchor. It is then marked
  // flipped and gets no pointer.
  if (box.y + box_h > bottom) {
    if (beside) {
      box.y = bottom - box_h;
    } else {
      box.y = anchor.y - box_h - 10 * s;
      flipped = true;
    }
  }
  if (beside) {
    place.pointer = TooltipPointer::kRight;
    // Keeping the tip 14*s from the box's ends leaves room for the triangle's 7*s half-base clear
    // of the rounded corners.
    place.tip = {box.x + box_w - 0.5f * s, clamp_to(anchor_mid, box.y + 14 * s, box.y + box_h - 14 * s)};
  } else if (!flipped) {
    place.pointer = TooltipPointer::kUp;
    place.tip = {clamp_to(anchor.x + 12 * s, box.x + 14 * s, box.x + box_w - 14 * s), box.y + 0.5f * s};
  }
  return place;
}

void Glossary::draw(Painter& painter, const SDL_FRect& screen) {
  schedule_redraw();
  const std::optional<TooltipView> view = due();
  if (!view) return;
  const float a = view->alpha;
  // The tooltip counts as seen only once it is fully opaque and not instant. tooltips_seen rises
  // only when the text differs from the last one shown.
  if (!instant && a >= 1.0f) {
    // Whatever hides once a tooltip was seen was drawn earlier in this frame.
    if (!tooltip_shown) redraw_next();
    tooltip_shown = true;
    if (view->text != last_shown) {
      ++tooltips_seen;
      last_shown = view->text;
    }
  }
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool beside = tooltip_beside(view->anchor, side_left, side_content_right, s);
  const TextStyle style = tooltip_style();
  const TextLayout layout = layout_text(parse_markup(smart_punctuation(view->text)), style,
                                        tooltip_wrap_width(beside, side_left, side_content_right, s));
  const float pad = theme.px(key::tooltip_pad);
  // The box is the laid-out text plus pad on every side.
  const TooltipPlacement place = place_tooltip(view->anchor, 2 * pad + widest_line(layout),
                                               2 * pad + layout.height, screen, beside, side_left, s);
  const SDL_FRect& box = place.box;

  const SDL_FColor fill = theme.color(key::tooltip_bg, a);
  const SDL_FColor edge = theme.color(key::gold, (view->pinned ? 0.7f : 0.35f) * a);
  // The shadow is drawn first, 4*s lower, so the box covers all but its lower edge.
  painter.soft_round_rect(SDL_FRect{box.x, box.y + 4 * s, box.w, box.h}, 8 * s, 16 * s,
                          theme.color(key::shadow, a));
  painter.fill_round_rect(box, 7 * s, fill);
  painter.stroke_round_rect(box, 7 * s, s, edge);
  // The pointer is drawn after the border, so its fill patch covers the border line under the
  // triangle's base.
  draw_pointer(painter, place, fill, edge, s);
  draw_layout(layout, style, box.x + pad, box.y + pad, theme.color(key::ink_soft, a));
}

}  // namespace vaun::ui
