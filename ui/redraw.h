#pragma once

#include <SDL3/SDL_rect.h>

#include <functional>
#include <limits>
#include <vector>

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

// Only `area` (output pixels) changes at clock value `t`: a renderer that keeps
// its last frame may redraw just that part.
void redraw_area_at(float t, const SDL_FRect& area);

// The event being handled changes the picture only in the parts its handler
// asked for (a wheel turn over the story moves only its column): the loop may
// draw it in part over the kept frame rather than whole. Any other event is drawn whole.
void event_changes_only_parts();
// Whether the event handled since the last call said so; starts over.
bool take_event_changes_only_parts();

// Only `area` changes from clock value `start` until `end`, as `redraw_during`.
void redraw_area_during(float now, float start, float end, const SDL_FRect& area);

// One part asked for: `area` changes at clock value `t`.
struct RedrawPart {
  float t = 0.0f;
  SDL_FRect area{};
};

// What was asked for since the last call; starts over. Every frame drawn asks
// again for whatever it still needs, so a part drawn early loses nothing.
struct RedrawPlan {
  float due = kNever;  // the earliest time asked for
  bool whole = true;   // at `due` anything may change; otherwise only `area`
  SDL_FRect area{};    // the parts due at `due`, together
  std::vector<RedrawPart> parts{};  // every part asked for, for a frame drawn later than `due`
};

// The parts due by a frame drawn at `now`, those that overlap joined; none when
// none is. A frame drawn later than the earliest part must draw every part whose
// time has come, or a part due in between would keep its old picture until asked
// for again; parts far apart stay apart, as one box around them would cost
// nearly the whole frame.
std::vector<SDL_FRect> areas_due(const std::vector<RedrawPart>& parts, float now);
RedrawPlan take_redraw_plan();

// What some drawing code asked for: kept so that a frame which leaves that
// drawing out can ask for it again.
struct RedrawAsks {
  float whole = kNever;
  std::vector<RedrawPart> parts{};
};

// Runs `draw` and returns what it asked for (which stays asked for).
RedrawAsks record_asks(const std::function<void()>& draw);

// Asks again for what is still to come after `now`; what was due by then was
// due in this frame, which draws it or has no more use for it.
void ask_again(const RedrawAsks& asks, float now);

// The earliest time asked for since the last call, or kNever; starts over.
inline float take_redraw_due() { return take_redraw_plan().due; }

}  // namespace vaun::ui
