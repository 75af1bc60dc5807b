#pragma once

// Which of the windowing library's 2D renderers the window draws with. A player
// who sets nothing gets the one that serves this client's drawing best: the
// software renderer, drawing into the window's own pixels, whenever the only
// OpenGL the machine has is itself a software rasterizer (a virtual machine, a
// remote desktop, missing drivers), since such a GL redraws and uploads the
// whole window on every frame however little changed.

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// True for the renderer strings of OpenGL implementations that rasterize on the
// CPU (Mesa's llvmpipe and softpipe, its generic "Software Rasterizer", Windows'
// "GDI Generic"); case-insensitive.
bool is_software_rasterizer(std::string_view gl_renderer);

// The renderers this build of the windowing library offers, in its own order.
std::vector<std::string> renderer_names();

// The name in `names` that `wanted` means (case-insensitive), or empty.
std::string known_renderer(std::string_view wanted, const std::vector<std::string>& names);

// The text a player reads when `wanted` is no renderer of `names`.
std::string unknown_renderer_text(std::string_view wanted, const std::vector<std::string>& names);

// Creates the window's renderer: the one named by `wanted` when it is not empty,
// the one the player's SDL_RENDER_DRIVER names when set, else the library's own
// choice unless that is OpenGL on a software rasterizer, in which case the
// software renderer. Logs the renderer chosen and why; null with the library's
// error set when none could be made.
SDL_Renderer* create_renderer(SDL_Window* window, const std::string& wanted);

}  // namespace vaun::client
