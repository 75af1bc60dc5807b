#pragma once

#include <limits>

namespace vaun::ui {

// No redraw asked for.
inline constexpr float kNever = std::numeric_limits<float>::infinity();

// When the picture next changes by itself. Whatever draws something that moves
// with the clock (a reveal, a fade, an eased scroll, a blinking caret) asks for
// the frame it needs; the interactive loop sleeps until the earliest one unless
// an event comes first. Main thread only.

// The picture changes at clock value `t`; a time already passed means "next frame".
void redraw_at(float t);

// The picture changes again on the very next frame.
inline void redraw_next() { redraw_at(0.0f); }

// Something changes from clock value `start` until `end`: a frame at `start`, then
// every frame until one is drawn at or after `end`.
void redraw_during(float now, float start, float end);

// The earliest time asked for since the last call, or kNever; starts over.
float take_redraw_due();

}  // namespace vaun::ui
