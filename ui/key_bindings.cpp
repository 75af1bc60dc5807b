/*
 * Matches a key press against the binding table for one place; of the bindings that match, the one
 * needing the most modifier kinds wins, and on a tie the one earlier in the table wins.
 */
#include "ui/key_bindings.h"

namespace vaun::ui {

namespace {

constexpr SDL_Keymod kEither[] = {SDL_KMOD_CTRL, SDL_KMOD_SHIFT, SDL_KMOD_ALT, SDL_KMOD_GUI};

// Each modifier the binding needs is held on one side or the other.
bool holds(SDL_Keymod mods, SDL_Keymod needed) {
  for (const SDL_Keymod either : kEither) {
    if ((needed & either) != 0 && (mods & either) == 0) return false;
  }
  return true;
}

int modifiers_needed(SDL_Keymod needed) {
  int n = 0;
  for (const SDL_Keymod either : kEither) n += (needed & either) != 0 ? 1 : 0;
  return n;
}

}  // namespace

std::optional<Command> command_for(const SDL_KeyboardEvent& key, KeyPlace place) {
  const KeyBinding* best = nullptr;
  for (const KeyBinding& b : kKeyBindings) {
    if (b.row->place != place) continue;
    // The SDLK_UNKNOWN test keeps an unknown key from matching every binding that has no keypad
    // twin.
    const bool pressed = key.key == b.key || (b.keypad != SDLK_UNKNOWN && key.key == b.keypad);
    if (!pressed || !holds(key.mod, b.held)) continue;
    // In Playing, Ctrl+Shift+C matches both Ctrl+C (one kind) and Ctrl+Shift+C (two); two wins,
    // giving CopyStory.
    if (best == nullptr || modifiers_needed(b.held) > modifiers_needed(best->held)) best = &b;
  }
  return best ? std::optional(best->command) : std::nullopt;
}

bool is_command(const SDL_Event& event, KeyPlace place, Command command) {
  return event.type == SDL_EVENT_KEY_DOWN && command_for(event.key, place) == command;
}

}  // namespace vaun::ui
