#include "ui/layer.h"

#include "ui/painter.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_video.h>

#include <cmath>
#include <vector>

namespace vaun::ui {

namespace {

bool g_caching = true;

// The picture is drawn in the pixel format it is copied to, so that blending
// rounds exactly as it would have drawn straight onto the target, and so that the
// copy is a plain copy of memory rather than a conversion of every pixel.
SDL_PixelFormat target_format(SDL_Renderer* renderer) {
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  if (target) return SDL_ISPIXELFORMAT_ALPHA(target->format) ? target->format : SDL_PIXELFORMAT_ARGB8888;
  // The software renderer draws straight into the window's own pixels; asking
  // another renderer for the window's surface would take the window from it.
  const char* name = SDL_GetRendererName(renderer);
  SDL_Window* window = SDL_GetRenderWindow(renderer);
  if (window && name && SDL_strcmp(name, SDL_SOFTWARE_RENDERER) == 0) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface && SDL_BYTESPERPIXEL(surface->format) == 4) return surface->format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// `area` without the whole pixels of `hole` inside it: up to four bands, above,
// below, left and right of it. The hole shrinks to whole pixels, so a copy never
// starts between two.
std::vector<SDL_FRect> bands_outside(const SDL_FRect& area, const SDL_FRect& hole) {
  const float left = std::ceil(std::max(hole.x, area.x));
  const float top = std::ceil(std::max(hole.y, area.y));
  const float right = std::floor(std::min(hole.x + hole.w, area.x + area.w));
  const float bottom = std::floor(std::min(hole.y + hole.h, area.y + area.h));
  if (left >= right || top >= bottom) return {area};
  std::vector<SDL_FRect> bands;
  auto add = [&](float x, float y, float w, float h) {
    if (w > 0.0f && h > 0.0f) bands.push_back(SDL_FRect{x, y, w, h});
  };
  add(area.x, area.y, area.w, top - area.y);
  add(area.x, bottom, area.w, area.y + area.h - bottom);
  add(area.x, top, left - area.x, bottom - top);
  add(right, top, area.x + area.w - right, bottom - top);
  return bands;
}

}  // namespace

void set_layer_caching(bool on) { g_caching = on; }
bool layer_caching() { return g_caching; }

Layer::~Layer() { release(); }

void Layer::release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  width_ = 0;
  height_ = 0;
  inputs_.clear();
}

bool Layer::repaint(Painter& painter, int w, int h, const std::function<void(const SDL_FRect& local)>& paint) {
  SDL_Renderer* renderer = painter.renderer;
  if (!texture_ || w != width_ || h != height_) {
    release();
    texture_ = SDL_CreateTexture(renderer, target_format(renderer), SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture_) {
      SDL_Log("layer of %dx%d not made: %s", w, h, SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = w;
    height_ = h;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (!SDL_SetRenderTarget(renderer, texture_)) {
    SDL_Log("layer not drawn: %s", SDL_GetError());
    release();
    return false;
  }
  // The whole picture is kept, whatever part of the frame is being drawn: the
  // texture has no clip of its own, and the painter's clips are the frame's.
  std::vector<SDL_Rect> frame_clips;
  frame_clips.swap(painter.clips);
  paint(SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  painter.clips.swap(frame_clips);
  SDL_SetRenderTarget(renderer, previous);
  ++paints;
  return true;
}

void Layer::draw(Painter& painter, const SDL_FRect& area, const std::string& inputs,
                 const std::function<void(const SDL_FRect& local)>& paint, const SDL_FRect& covered) {
  const int w = static_cast<int>(std::lround(area.w));
  const int h = static_cast<int>(std::lround(area.h));
  // Off, or at a fractional size or position, the copy could differ from the
  // picture: draw it directly.
  const bool copyable = g_caching && w > 0 && h > 0 && static_cast<float>(w) == area.w &&
                        static_cast<float>(h) == area.h && area.x == std::floor(area.x) && area.y == std::floor(area.y);
  if (!copyable) {
    paint(area);
    return;
  }
  const bool fresh = texture_ && w == width_ && h == height_ && inputs == inputs_;
  if (!fresh) {
    if (!repaint(painter, w, h, paint)) {
      paint(area);
      return;
    }
    inputs_ = inputs;
  }
  for (const SDL_FRect& band : bands_outside(area, covered)) {
    const SDL_FRect from{band.x - area.x, band.y - area.y, band.w, band.h};
    SDL_RenderTexture(painter.renderer, texture_, &from, &band);
  }
}

}  // namespace vaun::ui
