#pragma once

#include "ui/painter.h"
#include "ui/redraw.h"

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vaun::client {

// When the interactive loop draws. It draws for every event and whenever the
// picture changes by itself (`due`, from what the last frame asked for), and
// otherwise sleeps in the windowing library's event wait.
struct Pacing {
  float due = 0.0f;         // clock value of the next frame wanted without an event
  float last_frame = 0.0f;  // clock value of the last frame drawn
  bool slept = true;        // the loop waited since the last frame
  bool whole = true;        // at `due` anything may change; otherwise only `area`
  SDL_FRect area{};         // output pixels
  std::vector<ui::RedrawPart> parts{};  // every part asked for, whatever its time
};

// The longest single sleep: the theme file is looked at this often even when
// nothing moves.
inline constexpr float kLongestSleepSeconds = 0.5f;

// How long the loop may sleep at `now` before the next frame is due, in whole
// milliseconds rounded up (0: draw now); never more than the longest sleep.
int sleep_milliseconds(const Pacing& pacing, float now);

// The time step handed to animations for a frame at `now`: the time since the
// last frame, capped at a tenth of a second; after a sleep no more than one
// frame at 60 Hz, so an eased scroll started by an event begins as smoothly as
// if the loop had never slept.
float frame_step(const Pacing& pacing, float now);

// A part asked for is drawn alone only when the frame comes at most this late
// (after the time it was due, or after the last frame): what moves with the
// clock, a reveal's words, may have moved past the part it asked for.
inline constexpr float kLatestPartSeconds = 0.1f;

// Folds what events that change only parts asked for into the plan, due at
// `now`; false when they asked for the whole picture. What the plan held for
// later is asked for again by the frame drawn now, as after any frame.
bool fold_event_parts(Pacing& pacing, float now);

// Whether the frame at `now` may draw only `pacing.area` over the kept frame.
bool draw_in_part(const Pacing& pacing, float now);

// Shows only `areas` of what the software renderer drew into the window's
// pixels, instead of the whole window; false (nothing shown) when it cannot.
bool present_parts(SDL_Renderer* renderer, SDL_Window* window, const std::vector<SDL_FRect>& areas);

// Marks `area` as drawn in part (--show-redraw): a translucent tint over it,
// which stays until the area is drawn again.
void tint_redrawn(ui::Painter& painter, const SDL_FRect& area);

// The display's frame time: a frame shown in part is not paced by the present,
// so the loop waits this long before the next.
float frame_seconds(SDL_Window* window);

// Wakes the loop from its event wait with an event of its own; safe on any thread.
// `type`, when given, receives the event's type (0 when none was left).
std::function<void()> main_loop_waker(uint32_t* type = nullptr);

// Reloads the theme file when it changed on disk and drops the text it shaped;
// true when it did, so the next frame shows the edit.
bool reload_theme_if_changed();

}  // namespace vaun::client
