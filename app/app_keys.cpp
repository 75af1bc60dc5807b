// The keys that work on every screen: the key list on F1 and quitting on Ctrl+Q.
#include "app/app.h"

#include "common/log.h"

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
  const bool ctrl_q = event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_Q &&
                      (event.key.mod & SDL_KMOD_CTRL) != 0;
  if (ctrl_q) {
    push_quit_event();
    return true;
  }
  return key_help.handle_event(event);
}

}  // namespace vaun::client
