// The window as a screen reader reads it: each frame's nodes handed to the bridge,
// and what the reader asks done as the keyboard would do it.

#include "app/app.h"
#include "app/pacing.h"
#include "ui/focus.h"

#include <SDL3/SDL_log.h>

#include <cstdlib>

namespace vaun::client {

void App::start_access() {
  // Without a session bus there is no accessibility bus either, and asking for one
  // would start a bus of our own.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (hidden() || !bus || !*bus) return;
  access_ = start_access_bridge("The Vaun", main_loop_waker(&access_wake_));
  if (access_) SDL_Log("screen readers can read the window");
}

bool App::serve_access() {
  if (!access_) return false;
  access_->serve();
  bool changed = false;
  for (const AccessRequest& request : access_->take_requests()) {
    ui::NodeRegistry& nodes = ui::frame_nodes();
    if (request.kind == AccessRequest::Kind::Focus) {
      nodes.focus = request.id;
    } else if (const std::optional<SDL_FPoint> at = ui::press_point(nodes.last(), request.id)) {
      ui::click_at(*at, [this, at](const SDL_Event& e) { handle_pointed(e, *at, false); });
    }
    changed = true;
  }
  return changed;
}

void App::show_access() {
  if (!access_ || !window) return;
  WindowPlace place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  place.density = SDL_GetWindowPixelDensity(window);
  place.active = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  access_->show(ui::frame_nodes().last(), place);
}

}  // namespace vaun::client
