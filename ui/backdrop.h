#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "ui/layer.h"

#include <cstdint>
#include <vector>

namespace vaun::ui {

class Painter;

// One generated tile of the woven cloth: square, `size` pixels on a side, made of
// 24 by 24 cells whose threads alternate between running across and down.
struct WeaveTile {
  int cell = 0;
  int size = 0;
  std::vector<uint8_t> rgba;  // row-major, 4 bytes a pixel, fully opaque
};

WeaveTile make_weave_tile(SDL_FColor color, float strength, float scale);

// The woven texture drawn behind every screen (and over chronicle cards). The
// tile is made once and cached until its colour, strength or the UI scale
// change; each frame only draws it tiled. Call `release` before the renderer
// goes away.
class Backdrop {
 public:
  Backdrop() = default;
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  // `covered`: a part of the area something opaque drawn next covers whole.
  void draw(Painter& painter, const SDL_FRect& area, SDL_FColor color, float strength, float alpha,
            bool vignette, const SDL_FRect& covered = {});
  void release();

  SDL_Texture* texture = nullptr;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float strength = 0.0f;
  float scale = 0.0f;
  // The whole page with its vignette, as last drawn.
  Layer page;

 private:
  bool stale(SDL_FColor color, float weave_strength, float ui_scale) const;
  void draw_cloth(Painter& painter, const SDL_FRect& area, float alpha, bool vignette);
  void generate(SDL_Renderer* renderer, SDL_FColor color, float weave_strength, float ui_scale);
};

}  // namespace vaun::ui
