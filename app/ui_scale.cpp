#include "app/ui_scale.h"

#include <algorithm>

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

std::optional<float> zoom_after_key(SDL_Keycode key, SDL_Keymod mods, float zoom) {
  if ((mods & SDL_KMOD_CTRL) == 0) return std::nullopt;
  switch (key) {
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return zoom * kZoomStep;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return zoom / kZoomStep;
    case SDLK_0:
      return 1.0f;
    default:
      return std::nullopt;
  }
}

}  // namespace vaun::client
