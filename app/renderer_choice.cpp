/*
 * create_renderer tries three routes in order: a requested name, matched against the driver list
 * without regard to case; an SDL_RENDER_DRIVER hint, left to SDL's own creation; and SDL's
 * default. When the default runs on OpenGL, its GL renderer string is read, and a CPU rasterizer
 * there means the software renderer is made in its place. Every software renderer comes from
 * create_software, which turns framebuffer acceleration off first. Each route that succeeds logs
 * one line; a route that fails returns null with SDL's error set.
 */
#include "app/renderer_choice.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cctype>

namespace vaun::client {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

// Each byte is cast to unsigned char before std::tolower, so bytes above 0x7F are never passed as
// negative values.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// These are the two driver names that run on OpenGL; a GL renderer string is queried only for
// them.
bool is_opengl(std::string_view driver) { return driver == "opengl" || driver == "opengles2"; }

// The GL renderer string of the context the renderer just made current; empty
// when it cannot be read.
std::string current_gl_renderer() {
  // With no current context there is nothing to ask. The empty result then counts as no software
  // rasterizer, so the default renderer is kept.
  if (!SDL_GL_GetCurrentContext()) return {};
  // glGetString is looked up at run time through SDL rather than called directly.
  auto get_string = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return {};
  const unsigned char* text = get_string(kGlRenderer);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Drawing into the window's own pixels, not through a GL texture of them, lets a
// frame that changed in one place be shown by updating only that place.
SDL_Renderer* create_software(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // a player's own variable still wins
  return SDL_CreateRenderer(window, SDL_SOFTWARE_RENDERER);
}

// A name typed in any case resolves to the library's own spelling, so "OpenGL" is created as
// "opengl". An unknown name puts the list of offered drivers into SDL's error for the caller to
// show.
SDL_Renderer* create_named(SDL_Window* window, const std::string& wanted) {
  const std::vector<std::string> names = renderer_names();
  const std::string name = known_renderer(wanted, names);
  if (name.empty()) {
    SDL_SetError("%s", unknown_renderer_text(wanted, names).c_str());
    return nullptr;
  }
  SDL_Renderer* renderer =
      name == SDL_SOFTWARE_RENDERER ? create_software(window) : SDL_CreateRenderer(window, name.c_str());
  if (renderer) SDL_Log("renderer: %s (asked for with --renderer)", name.c_str());
  return renderer;
}

SDL_Renderer* create_own_choice(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
  if (!renderer) return nullptr;
  const std::string driver = SDL_GetRendererName(renderer);
  const std::string gl = is_opengl(driver) ? current_gl_renderer() : std::string();
  // An empty string, from a driver other than OpenGL or an unreadable one, matches no word, so the
  // default renderer stays.
  if (!is_software_rasterizer(gl)) {
    SDL_Log("renderer: %s%s%s", driver.c_str(), gl.empty() ? "" : " on ", gl.c_str());
    return renderer;
  }
  // The first renderer is destroyed before the software one is made for the same window.
  SDL_DestroyRenderer(renderer);
  renderer = create_software(window);
  if (renderer) SDL_Log("renderer: software (the OpenGL here, %s, rasterizes on the CPU)", gl.c_str());
  return renderer;
}

}  // namespace

// The words are matched as substrings, so trailing details do not matter: "llvmpipe (LLVM …, 256
// bits)" lowers to text containing "llvmpipe" and gives true.
bool is_software_rasterizer(std::string_view gl_renderer) {
  const std::string text = lowered(gl_renderer);
  for (const char* word : {"llvmpipe", "softpipe", "software rasterizer", "gdi generic", "swrast"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> renderer_names() {
  std::vector<std::string> names;
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    // Drivers whose name comes back null are skipped, so the list can be shorter than count.
    if (const char* name = SDL_GetRenderDriver(i)) names.emplace_back(name);
  }
  return names;
}

std::string known_renderer(std::string_view wanted, const std::vector<std::string>& names) {
  const std::string key = lowered(wanted);
  for (const std::string& name : names) {
    if (lowered(name) == key) return name;
  }
  return {};
}

// For example, "vulkan" with {opengl, software} gives: no renderer named "vulkan"; this machine
// offers: opengl, software. With no names it ends in "offers: none".
std::string unknown_renderer_text(std::string_view wanted, const std::vector<std::string>& names) {
  std::string text = "no renderer named \"" + std::string(wanted) + "\"; this machine offers:";
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? " " : ", ") + names[i];
  if (names.empty()) text += " none";
  return text;
}

SDL_Renderer* create_renderer(SDL_Window* window, const std::string& wanted) {
  if (!wanted.empty()) return create_named(window, wanted);
  // SDL_CreateRenderer with a null name follows the hint itself. The software-rasterizer check is
  // skipped here, so the player's own driver is kept even on a CPU rasterizer.
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && *driver) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
    if (renderer) SDL_Log("renderer: %s (from SDL_RENDER_DRIVER)", SDL_GetRendererName(renderer));
    return renderer;
  }
  return create_own_choice(window);
}

}  // namespace vaun::client
