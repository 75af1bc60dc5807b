#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <span>

namespace vaun::ui {

class Painter;

// A smoothly eased scroll position. The owner sets `content` and `view` every
// frame before `update`.
struct ScrollState {
  float offset = 0.0f;  // what is drawn
  float target = 0.0f;  // what `offset` eases towards
  float content = 0.0f;
  float view = 0.0f;
  bool follow = false;  // keep the target at the end while the content grows

  float max_offset() const;
  // Frame-rate independent: about three quarters of the way in a tenth of a second.
  // While it moves it asks for the next frame: the whole of it, or with `moves`
  // only those areas (output pixels), when nothing outside them depends on the offset.
  void update(float dt);
  void update(float dt, std::span<const SDL_FRect> moves);
  // A positive wheel amount scrolls towards the top. Scrolling back to the end
  // resumes following. Returns the unclamped new target.
  float scroll_by(float delta);
};

// The thumb of a scroll state inside its track; nothing when all content fits.
void scrollbar(Painter& painter, const SDL_FRect& track, const ScrollState& state, SDL_FColor color);

}  // namespace vaun::ui
