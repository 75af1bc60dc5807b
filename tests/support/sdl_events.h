// Window events as the player's keyboard and mouse make them, for driving screens in tests.
#pragma once

#include <SDL3/SDL_events.h>

namespace vaun::test {

// A left press; where it lands is given to the screen beside the event.
inline SDL_Event press_at() {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

inline SDL_Event key(SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = k;
  e.key.mod = mod;
  return e;
}

// Text as the platform's text input delivers it; `text` must outlive the event.
inline SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = text;
  return e;
}

}  // namespace vaun::test
