// The keys that work on every screen, as the table in ui/key_bindings.h binds them:
// zoom, the theme reloaded, the key list, the settings panel and quitting.
#include "app/app.h"

#include "app/ui_scale.h"
#include "common/log.h"
#include "ui/fonts.h"
#include "ui/key_bindings.h"

#include <SDL3/SDL_events.h>

namespace vaun::client {

// Ctrl+Q leaves the way closing the window does, so whatever the close asks
// first (words still waiting to be sent) it asks for the key too.
bool push_quit_event() {
  SDL_Event quit_event{};
  quit_event.type = SDL_EVENT_QUIT;
  quit_event.quit.timestamp = SDL_GetTicksNS();
  if (SDL_PushEvent(&quit_event)) return true;
  log_line("could not ask to quit: %s", SDL_GetError());
  return false;
}

bool App::handle_app_key(const SDL_Event& event) {
  if (speech_key(event, clock_seconds())) return true;
  const std::optional<ui::Command> action =
      event.type == SDL_EVENT_KEY_DOWN ? ui::command_for(event.key, ui::KeyPlace::Everywhere) : std::nullopt;
  if (action == ui::Command::Quit) {
    push_quit_event();
    return true;
  }
  if (action) follow_app_key(*action);
  return key_help.handle_event(event);
}

void App::follow_app_key(ui::Command action) {
  Settings zoomed = settings_in_use();
  switch (action) {
    case ui::Command::ZoomIn:
      zoomed.zoom = zoom_step(zoom, 1);
      break;
    case ui::Command::ZoomOut:
      zoomed.zoom = zoom_step(zoom, -1);
      break;
    case ui::Command::ZoomReset:
      zoomed.zoom = 1.0f;
      break;
    case ui::Command::ReloadTheme:
      reload_theme();
      ui::Fonts::get().flush();
      return;
    case ui::Command::Quit:
      push_quit_event();
      return;
    default:  // the list and the settings panel answer their own keys
      return;
  }
  change_settings(zoomed);
}

}  // namespace vaun::client
