#pragma once

#include <SDL3/SDL_surface.h>

#include <filesystem>
#include <string>

namespace vaun::ui {

// Writes a surface as an 8-bit RGBA PNG (through write_file_atomic, so a failed
// save never leaves a broken file). On failure returns false and sets `error`.
bool save_png(const std::filesystem::path& path, SDL_Surface* surface, std::string& error);

}  // namespace vaun::ui
