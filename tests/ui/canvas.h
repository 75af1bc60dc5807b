// A headless drawing target for pixel tests: the software renderer drawing into
// a surface, the shipped theme and fonts, and helpers to read pixels back.
#pragma once

#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/png.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vaun::test {

struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  int sum() const { return r + g + b; }
};

// Bounding box of the pixels that differ from the clear colour.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  long count = 0;

  // Grows to take in the pixel at (x, y).
  void take(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
    ++count;
  }
};

inline const std::filesystem::path kShippedTheme =
    std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json";

// The integer colour a theme colour is drawn as.
inline Pixel pixel_of(SDL_FColor c) {
  auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return Pixel{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

template <int W, int H>
class CanvasOf {
 public:
  static constexpr int kWidth = W;
  static constexpr int kHeight = H;

  // One canvas per test program: the font engine is bound to its renderer.
  static CanvasOf& get() {
    static CanvasOf canvas;
    return canvas;
  }

  ui::Painter& painter() { return *painter_; }
  SDL_Renderer* renderer() { return renderer_; }

  // Opaque (black unless told), no clip; the UI scale back to 1.
  void clear(SDL_FColor colour = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f}) {
    ui::Theme::get().scale = 1.0f;
    SDL_SetRenderClipRect(renderer_, nullptr);
    painter_->clips.clear();
    SDL_SetRenderDrawColorFloat(renderer_, colour.r, colour.g, colour.b, 1.0f);
    SDL_RenderClear(renderer_);
  }

  // Reads back everything drawn so far.
  void read() {
    SDL_Surface* s = SDL_RenderReadPixels(renderer_, nullptr);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_Surface* rgba = SDL_ConvertSurface(s, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(s);
    ASSERT_NE(rgba, nullptr);
    pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
      std::copy(row, row + kWidth * 4, pixels_.begin() + static_cast<ptrdiff_t>(y) * kWidth * 4);
    }
    SDL_DestroySurface(rgba);
  }

  Pixel at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
  }

  // Pixels brighter than `threshold` (summed channels) inside the region.
  Box lit(int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight, int threshold = 0) const {
    Box box{x1, y1, x0, y0, 0};
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (at(x, y).sum() > threshold) box.take(x, y);
      }
    }
    return box;
  }

  int brightest(int x0, int y0, int x1, int y1) const {
    int best = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) best = std::max(best, at(x, y).r);
    }
    return best;
  }

  // Pixels of the region that differ from `colour` by more than `tolerance` in
  // some channel.
  long differing(int x0, int y0, int x1, int y1, SDL_FColor colour, int tolerance = 6) const {
    const Pixel c = pixel_of(colour);
    long n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Pixel p = at(x, y);
        if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance || std::abs(p.b - c.b) > tolerance) ++n;
      }
    }
    return n;
  }

  // Writes what was drawn beside the tests' binaries, for looking at by eye.
  void save(const char* name) {
    SDL_Surface* s = SDL_RenderReadPixels(renderer_, nullptr);
    if (!s) return;
    std::string error;
    if (!ui::save_png(std::filesystem::path(VAUN_BINARY_DIR) / name, s, error)) ADD_FAILURE() << error;
    SDL_DestroySurface(s);
  }

 private:
  CanvasOf() {
    surface_ = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<ui::Painter>(renderer_);
    if (!ui::Theme::get().load(kShippedTheme)) ADD_FAILURE() << "shipped theme did not load";
    if (!ui::Fonts::get().init(renderer_)) ADD_FAILURE() << "fonts: " << SDL_GetError();
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ui::Painter> painter_;
  std::vector<uint8_t> pixels_;
};

using Canvas = CanvasOf<400, 300>;

inline constexpr SDL_FColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace vaun::test
