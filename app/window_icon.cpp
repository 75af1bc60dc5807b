/*
 * Loads the window's PNG icon from the data folder, copies its decoded RGBA pixels into an SDL
 * surface, and gives that surface to the window; any failure is logged and the window keeps the
 * system's icon.
 */
#include "app/window_icon.h"

#include "common/files.h"
#include "common/log.h"
#include "ui/png.h"
#include "ui/theme.h"

#include <cstring>

namespace vaun::client {

std::filesystem::path window_icon_file() { return ui::data_root() / "data" / "icons" / "vaun-256.png"; }

SDL_Surface* window_icon_surface(const std::filesystem::path& png) {
  ui::RgbaImage image;
  if (!ui::load_png(png, image) || image.width <= 0 || image.height <= 0) {
    log_line("window icon: %s could not be read; the window keeps the system's icon", path_utf8(png).c_str());
    return nullptr;
  }
  // A surface of its own: the decoded pixels go out of scope here.
  SDL_Surface* surface = SDL_CreateSurface(image.width, image.height, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log_line("window icon: no surface: %s", SDL_GetError());
    return nullptr;
  }
  // Four bytes per RGBA pixel, so a 256-wide icon copies 1024 bytes a row; rows go one at a time
  // because the surface's pitch can be wider than that.
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                image.at(0, y), row);
  }
  return surface;
}

bool set_window_icon(SDL_Window* window, const std::filesystem::path& png) {
  SDL_Surface* surface = window_icon_surface(png);
  if (surface == nullptr) return false;
  const bool set = SDL_SetWindowIcon(window, surface);
  if (!set) log_line("window icon: not set: %s", SDL_GetError());
  // Destroyed whether or not the icon was set, since window_icon_surface leaves the surface to its
  // caller.
  SDL_DestroySurface(surface);
  return set;
}

}  // namespace vaun::client
