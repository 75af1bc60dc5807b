#pragma once

namespace vaun::client {

// The player's zoom: one scale for the keys, the settings panel, the command line
// and the settings file. It moves in whole steps of kZoomStep and is held within
// [kZoomLeast, kZoomMost], whichever of them set it.
inline constexpr float kZoomStep = 1.1f;
inline constexpr float kZoomLeast = 0.5f;
inline constexpr float kZoomMost = 3.0f;

// The zoom held within its bounds; 1 for a zoom that is no positive number.
float held_zoom(float zoom);

// The zoom of a number of whole steps (negative: out), held within the bounds.
float zoom_for_steps(int steps);

// One step in (`direction` above 0) or out (below 0) from `zoom`: the next whole
// step on that side, held within the bounds, so repeated presses never drift and a
// step never goes the wrong way.
float zoom_step(float zoom, int direction);

// The interface scale for a window: the --scale option when it is above 0, else
// the display scale grown by up to 1.6 times for windows larger than 1600 by 1000;
// then times the player's zoom, kept within [0.75, 4].
float compute_ui_scale(float option_scale, float display_scale, float window_w, float window_h,
                       float zoom);

}  // namespace vaun::client
