#pragma once

#include <SDL3/SDL_surface.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vaun::ui {

// Writes a surface as an 8-bit RGBA PNG (through write_file_atomic, so a failed
// save never leaves a broken file). On failure returns false and sets `error`.
bool save_png(const std::filesystem::path& path, SDL_Surface* surface, std::string& error);

// An image as 8-bit RGBA, rows top first, tightly packed.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads a PNG of any kind as RGBA; false when it cannot be read or decoded.
bool load_png(const std::filesystem::path& path, RgbaImage& out);

}  // namespace vaun::ui
