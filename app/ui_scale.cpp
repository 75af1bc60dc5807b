#include "app/ui_scale.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

float compute_ui_scale(float option_scale, float display_scale, float window_w, float window_h,
                       float zoom) {
  float scale = option_scale > 0.0f ? option_scale : display_scale;
  if (option_scale <= 0.0f) {
    float m = std::min(window_w / 1600.0f, window_h / 1000.0f);
    scale *= std::clamp(m, 1.0f, 1.6f);
  }
  return std::clamp(scale * zoom, 0.75f, 4.0f);
}

float zoom_for_steps(int steps) {
  return std::pow(kZoomStep, static_cast<float>(std::clamp(steps, -kMaxZoomOut, kMaxZoomIn)));
}

namespace {

// The whole number of steps nearest a zoom, so repeated presses never drift.
int steps_of(float zoom) {
  if (!(zoom > 0.0f)) return 0;
  return static_cast<int>(std::lround(std::log(zoom) / std::log(kZoomStep)));
}

}  // namespace

std::optional<float> zoom_after_key(SDL_Keycode key, SDL_Keymod mods, float zoom) {
  if ((mods & SDL_KMOD_CTRL) == 0) return std::nullopt;
  switch (key) {
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return zoom_for_steps(steps_of(zoom) + 1);
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return zoom_for_steps(steps_of(zoom) - 1);
    case SDLK_0:
      return 1.0f;
    default:
      return std::nullopt;
  }
}

}  // namespace vaun::client
