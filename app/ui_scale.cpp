#include "app/ui_scale.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

namespace {

// The steps, in whole and fractional steps, from 1 to a positive zoom.
float steps_of(float zoom) { return std::log(zoom) / std::log(kZoomStep); }

}  // namespace

float compute_ui_scale(float option_scale, float display_scale, float window_w, float window_h,
                       float zoom) {
  float scale = option_scale > 0.0f ? option_scale : display_scale;
  if (option_scale <= 0.0f) {
    float m = std::min(window_w / 1600.0f, window_h / 1000.0f);
    scale *= std::clamp(m, 1.0f, 1.6f);
  }
  return std::clamp(scale * zoom, 0.75f, 4.0f);
}

float held_zoom(float zoom) {
  if (!(zoom > 0.0f) || !std::isfinite(zoom)) return 1.0f;
  return std::clamp(zoom, kZoomLeast, kZoomMost);
}

float zoom_for_steps(int steps) {
  // Far enough to reach either bound from 1, and no further: the power stays finite.
  const int reach = static_cast<int>(std::ceil(std::max(steps_of(kZoomMost), -steps_of(kZoomLeast))));
  return held_zoom(std::pow(kZoomStep, static_cast<float>(std::clamp(steps, -reach, reach))));
}

float zoom_step(float zoom, int direction) {
  if (direction == 0) return held_zoom(zoom);
  // From the nearest whole step, one on: never back past where the zoom stands,
  // even when it stands between steps (a bound, or an older settings file).
  const float here = std::round(steps_of(held_zoom(zoom)));
  return held_zoom(std::pow(kZoomStep, here + (direction > 0 ? 1.0f : -1.0f)));
}

}  // namespace vaun::client
