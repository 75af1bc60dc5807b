#include "ui/scroll.h"

#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::ui {

float ScrollState::max_offset() const { return std::max(content - view, 0.0f); }

void ScrollState::update(float dt) {
  if (follow) target = max_offset();
  target = std::clamp(target, 0.0f, max_offset());
  offset += (target - offset) * (1.0f - std::exp(-14.0f * dt));
  if (std::fabs(target - offset) < 0.5f) offset = target;
  if (offset != target) redraw_next();
}

float ScrollState::scroll_by(float delta) {
  const float t = target - delta;
  target = std::clamp(t, 0.0f, max_offset());
  follow = target >= max_offset() - 1.0f;
  return t;
}

void scrollbar(Painter& painter, const SDL_FRect& track, const ScrollState& state, SDL_FColor color) {
  if (state.content <= state.view + 1.0f) return;
  const float s = Theme::get().scale;
  color.a = std::max(color.a, 0.22f);
  const float h = std::max(28.0f * s, track.h * state.view / state.content);
  const float f = state.offset / (state.content - state.view);
  painter.fill_round_rect(SDL_FRect{track.x, track.y + (track.h - h) * f, track.w, h}, track.w / 2.0f,
                          color);
}

}  // namespace vaun::ui
