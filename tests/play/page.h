// A page-sized headless drawing target for the play screen's tests: the software
// renderer drawing into a surface, with the shipped theme and fonts.
#pragma once

#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/png.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vaun::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class Page {
 public:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 1000;

  // One page per test program: the font engine is bound to its renderer.
  static Page& get() {
    static Page page;
    return page;
  }

  ui::Painter& painter() { return *painter_; }

  // The theme's page colour, no clip, the UI scale back to 1.
  void clear() {
    ui::Theme::get().scale = 1.0f;
    SDL_SetRenderClipRect(renderer_, nullptr);
    painter_->clips.clear();
    const SDL_FColor bg = ui::Theme::get().color("bg");
    SDL_SetRenderDrawColorFloat(renderer_, bg.r, bg.g, bg.b, 1.0f);
    SDL_RenderClear(renderer_);
  }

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

  Rgb at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
  }

  // How many pixels of the region differ from `colour` by more than `tolerance`
  // in some channel.
  long differing(int x0, int y0, int x1, int y1, SDL_FColor colour, int tolerance = 6) const {
    const Rgb c = rgb(colour);
    long n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgb p = at(x, y);
        if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance || std::abs(p.b - c.b) > tolerance) ++n;
      }
    }
    return n;
  }

  static Rgb rgb(SDL_FColor c) {
    return Rgb{static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
               static_cast<int>(c.b * 255.0f + 0.5f)};
  }

  // Writes what was drawn beside the tests' binaries, for looking at by eye.
  void save(const char* name) {
    SDL_Surface* s = SDL_RenderReadPixels(renderer_, nullptr);
    if (!s) return;
    std::string error;
    ui::save_png(std::filesystem::path(VAUN_BINARY_DIR) / name, s, error);
    SDL_DestroySurface(s);
  }

 private:
  Page() {
    surface_ = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<ui::Painter>(renderer_);
    const auto theme = std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json";
    if (!ui::Theme::get().load(theme)) ADD_FAILURE() << "shipped theme did not load";
    if (!ui::Fonts::get().init(renderer_)) ADD_FAILURE() << "fonts: " << SDL_GetError();
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ui::Painter> painter_;
  std::vector<uint8_t> pixels_;
};

}  // namespace vaun::test
