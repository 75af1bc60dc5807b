#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>

#include <array>
#include <optional>
#include <string_view>

namespace vaun::ui {

// What a key that works on every screen does.
enum class AppAction { ZoomIn, ZoomOut, ZoomReset, Settings, KeyList, ReloadTheme, Quit };

// One key that works on every screen: the handlers find their action here and the
// key list (F1) shows the same rows, so neither can leave the other behind.
struct KeyBinding {
  SDL_Keycode key;
  SDL_Keycode keypad;  // the same on the number pad, or SDLK_UNKNOWN
  SDL_Keymod held;     // modifiers that must be held (either side); none: any or none
  AppAction action;
  std::string_view keys;  // as the key list writes them
  std::string_view does;  // the key list's words for it
};

inline constexpr std::array kAppKeys{
    KeyBinding{SDLK_EQUALS, SDLK_KP_PLUS, SDL_KMOD_CTRL, AppAction::ZoomIn, "Ctrl+=", "zoom in"},
    KeyBinding{SDLK_MINUS, SDLK_KP_MINUS, SDL_KMOD_CTRL, AppAction::ZoomOut, "Ctrl+-", "zoom out"},
    KeyBinding{SDLK_0, SDLK_UNKNOWN, SDL_KMOD_CTRL, AppAction::ZoomReset, "Ctrl+0", "zoom back to 100 %"},
    KeyBinding{SDLK_COMMA, SDLK_UNKNOWN, SDL_KMOD_CTRL, AppAction::Settings, "Ctrl+,", "settings"},
    KeyBinding{SDLK_F1, SDLK_UNKNOWN, SDL_KMOD_NONE, AppAction::KeyList, "F1", "this list; Escape closes it"},
    KeyBinding{SDLK_F5, SDLK_UNKNOWN, SDL_KMOD_NONE, AppAction::ReloadTheme, "F5", "reload the theme"},
    KeyBinding{SDLK_Q, SDLK_UNKNOWN, SDL_KMOD_CTRL, AppAction::Quit, "Ctrl+Q", "quit"},
};

// The action of a key press that works on every screen; nothing for any other key.
std::optional<AppAction> app_action(const SDL_KeyboardEvent& key);

// The event is a press of a key bound to `action`.
bool is_app_key(const SDL_Event& event, AppAction action);

}  // namespace vaun::ui
