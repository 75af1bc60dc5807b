#pragma once

#include "session/model.h"
#include "play/story_view.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <functional>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// How much of the story's height the pane of newest words takes, and the bounds
// its edge may be dragged within: the reader above always keeps most of a page,
// the pane at least a few lines.
inline constexpr float kLiveTailShare = 1.0f / 3.0f;
inline constexpr float kLiveTailLeast = 0.15f;
inline constexpr float kLiveTailMost = 0.7f;

// A share of the story's height for the pane, held within its bounds; the
// default for anything that is not a number.
float live_tail_share(float share);

// While the reader reads back, a pane below their place shows the newest entries
// revealing as they arrive: a second view of the same story, following.
struct LiveTail {
  bool enabled = true;  // off: new words below the reader show only the pill
  float share = kLiveTailShare;
  bool open = false;
  // Closed by the player while reading back: arrivals do not open it again until
  // the reader has been back at the end.
  bool dismissed = false;
  // New entries arrived below the reader while the pane showed them.
  bool held_new = false;
  // PageUp asked for the pane with this event.
  bool asked = false;
  // The pane was just opened: its view starts at its end rather than easing there.
  bool snap = false;
  bool dragging = false;
  // The reader starts at the story's beginning once it is laid out (a scenario).
  bool from_start = false;
  StoryView view;
  SDL_FRect edge{};  // where the edge can be taken, last frame
  SDL_FRect pane{};
  // The share the player dragged the edge to, to keep.
  std::function<void(float)> on_share;
};

// The story's area split: the reader's place above, the pane below, and the
// band of the edge between them. With the pane closed the reader has it all.
struct StorySplit {
  SDL_FRect reader{};
  SDL_FRect edge{};
  SDL_FRect pane{};
};
StorySplit split_story(const SDL_FRect& story, const LiveTail& tail);

// Before a frame: opens the pane when new entries arrived below a reader who is
// scrolled back (or PageUp asked for it), closes it once the reader is back at
// the end or the setting is off. `reader` must be caught up with the model.
void update_live_tail(LiveTail& tail, StoryView& reader);

// Closes the pane where the reader is; whatever arrived while it was open is
// below them, and the pill says so.
void dismiss_live_tail(LiveTail& tail, StoryView& reader);

void draw_live_tail(ui::Painter& painter, LiveTail& tail, const Model& model, const StorySplit& split,
                    float column_width, float now, float dt);

// Escape, PageUp, the edge's drag and the pointer over the pane. True when the
// event was the pane's alone.
bool live_tail_event(LiveTail& tail, StoryView& reader, const SDL_Event& event, float x, float y,
                     const SDL_FRect& story);

}  // namespace vaun::client
