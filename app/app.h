#pragma once

#include "app/options.h"
#include "ui/backdrop.h"
#include "ui/painter.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <filesystem>
#include <memory>

namespace vaun::client {

// The clock every "now" in the client is read from: seconds since start-up.
float clock_seconds();

// The one long-lived object: owns the window, the renderer and everything drawn
// in it, and runs exactly one mode per process.
class App {
 public:
  App() = default;
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Copies the options, starts up, runs one mode, shuts down; the exit code.
  int run(const Options& opts);

  bool init();
  int main_loop();
  void handle_event(const SDL_Event& event);
  void pump(float now);
  void draw_frame(const SDL_FRect& rect, float now, float dt);
  void apply_ui_scale();
  bool capture(const std::filesystem::path& png, float t);
  void shutdown();

  Options options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::Painter> painter;
  ui::Backdrop backdrop;
  float zoom = 1.0f;
  bool quit = false;

 private:
  int run_mode();
  int run_capture();
  bool hidden() const;
  void reload_theme();
  // The window pointer in render-output pixels, the unit of every rectangle drawn.
  SDL_FPoint pointer() const;
  bool sdl_started_ = false;
};

// The main function behind every platform's entry point.
int vaun_main(int argc, char** argv);

}  // namespace vaun::client
