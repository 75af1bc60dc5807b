#include "ui/key_bindings.h"

namespace vaun::ui {

namespace {

// Each modifier the binding needs is held on one side or the other.
bool holds(SDL_Keymod mods, SDL_Keymod needed) {
  for (const SDL_Keymod either : {SDL_KMOD_CTRL, SDL_KMOD_SHIFT, SDL_KMOD_ALT, SDL_KMOD_GUI}) {
    if ((needed & either) != 0 && (mods & either) == 0) return false;
  }
  return true;
}

}  // namespace

std::optional<AppAction> app_action(const SDL_KeyboardEvent& key) {
  for (const KeyBinding& b : kAppKeys) {
    const bool pressed = key.key == b.key || (b.keypad != SDLK_UNKNOWN && key.key == b.keypad);
    if (pressed && holds(key.mod, b.held)) return b.action;
  }
  return std::nullopt;
}

bool is_app_key(const SDL_Event& event, AppAction action) {
  return event.type == SDL_EVENT_KEY_DOWN && app_action(event.key) == action;
}

}  // namespace vaun::ui
