#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <algorithm>
#include <cmath>

namespace vaun::ui {

// Nearest whole pixel, halves away from zero (10.5 -> 11, -10.5 -> -11).
inline float nearest(float v) { return std::round(v); }

// A clamp that tolerates lo > hi (it then answers lo), for boxes that can be
// narrower than their margins.
inline float clamp_to(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Hit tests are half-open, so neighbouring rectangles never both claim a point.
inline bool contains(const SDL_FRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// `r` grown by `by` on every side: what a shape drawn with soft edges touches.
inline SDL_FRect outset(const SDL_FRect& r, float by) { return SDL_FRect{r.x - by, r.y - by, r.w + 2.0f * by, r.h + 2.0f * by}; }

inline SDL_FColor with_alpha(SDL_FColor c, float factor) {
  c.a *= factor;
  return c;
}

}  // namespace vaun::ui
