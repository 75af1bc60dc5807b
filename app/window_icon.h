#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

#include <filesystem>

namespace vaun::client {

// The emblem the window shows in the task bar and the title bar, from the data
// folder's icons. Without it the window keeps the system's own; the log says why.
bool set_window_icon(SDL_Window* window, const std::filesystem::path& png);

// The icon as a surface the caller destroys; null (and a log line) when the file
// cannot be read as a picture.
SDL_Surface* window_icon_surface(const std::filesystem::path& png);

// Where the window's icon is kept in the data folder.
std::filesystem::path window_icon_file();

}  // namespace vaun::client
