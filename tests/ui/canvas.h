// A headless drawing target for pixel tests: the software renderer drawing into
// a surface, the shipped theme and fonts, and helpers to read pixels back.
#pragma once

#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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
};

inline const std::filesystem::path kShippedTheme =
    std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json";

class Canvas {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // One canvas per test program: the font engine is bound to its renderer.
  static Canvas& get() {
    static Canvas canvas;
    return canvas;
  }

  ui::Painter& painter() { return *painter_; }
  SDL_Renderer* renderer() { return renderer_; }

  // Black, opaque, no clip; the UI scale back to 1.
  void clear() {
    ui::Theme::get().scale = 1.0f;
    SDL_SetRenderClipRect(renderer_, nullptr);
    painter_->clips.clear();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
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
        if (at(x, y).sum() <= threshold) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
        ++box.count;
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

 private:
  Canvas() {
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

inline constexpr SDL_FColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace vaun::test
