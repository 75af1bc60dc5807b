// A page-sized software target with the shipped theme and fonts, made once for the
// whole benchmark program: the fonts serve one renderer, so every benchmark of a
// program draws into this one.
#pragma once

#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>

#include <filesystem>
#include <memory>

namespace vaun::bench {

inline constexpr int kPageW = 1600;
inline constexpr int kPageH = 1000;

struct PageTarget {
  PageTarget() {
    ui::Theme::get().load(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json");
    surface = SDL_CreateSurface(kPageW, kPageH, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ok = renderer && ui::Fonts::get().init(renderer);
    if (ok) painter = std::make_unique<ui::Painter>(renderer);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::Painter> painter;
  bool ok = false;
};

inline PageTarget& page_target() {
  static PageTarget t;
  return t;
}

}  // namespace vaun::bench
