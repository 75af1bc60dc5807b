// The SDL a test's window draws with: no display, the software renderer, and no
// GL stack behind it. Hints, so they must be set before SDL starts its video.
#pragma once

#include <SDL3/SDL_hints.h>

namespace vaun::test {

inline void headless_sdl() {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace vaun::test
