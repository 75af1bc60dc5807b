/*
 * Eases a scroll offset towards a clamped target and draws the thumb for it. Both update overloads
 * share one easing step and differ only in whether the next frame is asked for whole or as areas;
 * scroll_by changes only the target, so the offset catches up over later updates.
 */
#include "ui/scroll.h"

#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::ui {

float ScrollState::max_offset() const { return std::max(content - view, 0.0f); }

namespace {

// One eased step of `state`; true while it has not arrived.
bool ease(ScrollState& state, float dt) {
  if (state.follow) state.target = state.max_offset();
  state.target = std::clamp(state.target, 0.0f, state.max_offset());
  // Covers 1 - exp(-14 dt) of the distance: dt 0.1 gives about 0.75.
  state.offset += (state.target - state.offset) * (1.0f - std::exp(-14.0f * dt));
  // Snapping within half a pixel lets the easing end, so frames stop being asked for.
  if (std::fabs(state.target - state.offset) < 0.5f) state.offset = state.target;
  return state.offset != state.target;
}

}  // namespace

void ScrollState::update(float dt) {
  if (ease(*this, dt)) redraw_next();
}

void ScrollState::update(float dt, std::span<const SDL_FRect> moves) {
  if (!ease(*this, dt)) return;
  for (const SDL_FRect& area : moves) redraw_area_at(0.0f, area);
}

float ScrollState::scroll_by(float delta) {
  const float t = target - delta;
  target = std::clamp(t, 0.0f, max_offset());
  // Within one pixel of the end counts as at the end.
  follow = target >= max_offset() - 1.0f;
  return t;
}

void scrollbar(Painter& painter, const SDL_FRect& track, const ScrollState& state, SDL_FColor color) {
  // Also keeps the divisor below above one pixel.
  if (state.content <= state.view + 1.0f) return;
  const float s = Theme::get().scale;
  color.a = std::max(color.a, 0.22f);
  // The thumb never shrinks below 28 logical pixels.
  const float h = std::max(28.0f * s, track.h * state.view / state.content);
  const float f = state.offset / (state.content - state.view);
  painter.fill_round_rect(SDL_FRect{track.x, track.y + (track.h - h) * f, track.w, h}, track.w / 2.0f,
                          color);
}

}  // namespace vaun::ui
