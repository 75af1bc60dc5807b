#pragma once

#include <SDL3/SDL_keycode.h>

#include <optional>

namespace vaun::client {

inline constexpr float kZoomStep = 1.1f;
// The zoom goes at most this many steps in and out: past four steps in, the
// smallest window can no longer hold the screens' parts side by side, and three
// steps out reach the smallest scale anyway.
inline constexpr int kMaxZoomIn = 4;
inline constexpr int kMaxZoomOut = 3;

// The zoom of a number of steps (negative: out), kept within the steps above.
float zoom_for_steps(int steps);

// The interface scale for a window: the --scale option when it is above 0, else
// the display scale grown by up to 1.6 times for windows larger than 1600 by 1000;
// then times the player's zoom, kept within [0.75, 4].
float compute_ui_scale(float option_scale, float display_scale, float window_w, float window_h,
                       float zoom);

// The zoom after a key press: Ctrl with "=" or keypad plus zooms in, "-" or keypad
// minus zooms out, one step within the limits; "0" resets. Nothing for any other key.
std::optional<float> zoom_after_key(SDL_Keycode key, SDL_Keymod mods, float zoom);

}  // namespace vaun::client
