// The pane of newest words below a reader who reads back: when it opens and
// closes, where it goes, and its edge, which the player may drag.
#include "play/live_tail.h"

#include "ui/geometry.h"
#include "ui/key_bindings.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vaun::client {

using ui::Theme;

namespace {

// The band between the reader and the pane, where the edge is taken to drag.
float edge_band() { return 14.0f * Theme::get().scale; }

// Seconds: far more than an eased scroll takes to arrive.
constexpr float kLongAgoStep = 10.0f;

// Logical pixels: about four lines of the story.
constexpr float kLiveTailLeastHeight = 160.0f;

void set_open(LiveTail& tail, bool open) {
  if (tail.open == open) return;
  tail.open = open;
  tail.dragging = false;
  if (open) {
    tail.view.jump_to_end();
    tail.snap = true;
  } else {
    tail.held_new = false;
  }
  // The story's area changes size: the whole frame changes with it.
  ui::redraw_next();
}

bool is_press(const SDL_Event& event) {
  return event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.button == SDL_BUTTON_LEFT;
}

void drag_to(LiveTail& tail, float y, const SDL_FRect& story) {
  if (story.h <= 0.0f) return;
  tail.share = live_tail_share((story.y + story.h - y) / story.h);
}

}  // namespace

float live_tail_share(float share) {
  if (!std::isfinite(share)) return kLiveTailShare;
  return std::clamp(share, kLiveTailLeast, kLiveTailMost);
}

StorySplit split_story(const SDL_FRect& story, const LiveTail& tail) {
  StorySplit split;
  split.reader = story;
  if (!tail.open) return split;
  const float band = edge_band();
  // A small window still shows a few of the newest lines between the pane's faded edges.
  const float least = std::min(story.h / 2.0f, kLiveTailLeastHeight * Theme::get().scale);
  const float pane = ui::nearest(std::max(story.h * live_tail_share(tail.share), least));
  split.reader.h = std::max(story.h - pane - band, 0.0f);
  split.edge = SDL_FRect{story.x, story.y + split.reader.h, story.w, band};
  split.pane = SDL_FRect{story.x, split.edge.y + band, story.w, story.h - split.reader.h - band};
  return split;
}

void update_live_tail(LiveTail& tail, StoryView& reader) {
  if (tail.from_start && reader.scroll.max_offset() > 0.0f) {
    tail.from_start = false;
    reader.scroll.follow = false;
    reader.scroll.target = reader.scroll.offset = 0.0f;
    reader.new_below = true;
  }
  const bool asked = std::exchange(tail.asked, false);
  if (reader.scroll.follow || reader.at_end()) {
    set_open(tail, false);
    tail.dismissed = false;
  } else if (!tail.enabled) {
    set_open(tail, false);
  } else if (asked || (reader.new_below && !tail.dismissed)) {
    set_open(tail, true);
  }
  if (tail.open && reader.new_below) {
    // The pane shows what arrived; the reader's pill would say it twice.
    tail.held_new = true;
    reader.new_below = false;
  }
  reader.pane_below = tail.open;
  tail.view.reveal_rate = reader.reveal_rate;
  tail.view.weave_moves = reader.weave_moves;
}

void dismiss_live_tail(LiveTail& tail, StoryView& reader) {
  reader.new_below = reader.new_below || tail.held_new;
  tail.dismissed = true;
  set_open(tail, false);
  reader.pane_below = false;
}

void draw_live_tail(ui::Painter& painter, LiveTail& tail, const Model& model, const StorySplit& split,
                    float column_width, float now, float dt) {
  tail.edge = split.edge;
  tail.pane = split.pane;
  if (!tail.open) return;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float x = split.edge.x + (split.edge.w - column_width) / 2.0f;
  const float mid = ui::nearest(split.edge.y + split.edge.h / 2.0f);
  painter.fill_rect(SDL_FRect{split.edge.x, mid, split.edge.w, s}, theme.color(ui::key::edge, tail.dragging ? 1.0f : 0.7f));
  const SDL_FRect grip{x + column_width / 2.0f - 18.0f * s, mid - 2.0f * s, 36.0f * s, 5.0f * s};
  painter.fill_round_rect(grip, grip.h / 2.0f, theme.color(ui::key::ink_faint, tail.dragging ? 0.9f : 0.5f));
  // Just opened, the pane stands at its end at once rather than easing down
  // through the whole story: its scroll is given time enough to arrive.
  const float step = std::exchange(tail.snap, false) ? kLongAgoStep : dt;
  tail.view.node_key = "newest story entry";
  tail.view.draw(painter, model, split.pane, column_width, now, step);
}

bool live_tail_event(LiveTail& tail, StoryView& reader, const SDL_Event& event, float x, float y,
                     const SDL_FRect& story) {
  if (tail.enabled && ui::is_command(event, ui::KeyPlace::Playing, ui::Command::PageBack)) {
    tail.asked = true;
    return false;  // the page still turns
  }
  if (!tail.open) return false;
  if (ui::is_command(event, ui::KeyPlace::Playing, ui::Command::Hurry)) {
    dismiss_live_tail(tail, reader);
    return true;
  }
  if (tail.dragging) {
    if (event.type == SDL_EVENT_MOUSE_MOTION) {
      drag_to(tail, y, story);
      return true;
    }
    if (event.type == SDL_EVENT_MOUSE_BUTTON_UP) {
      drag_to(tail, y, story);
      tail.dragging = false;
      if (tail.on_share) tail.on_share(tail.share);
      return true;
    }
  }
  if (is_press(event) && ui::contains(tail.edge, x, y)) {
    tail.dragging = true;
    return true;
  }
  if (!ui::contains(tail.pane, x, y)) return false;
  if (event.type == SDL_EVENT_MOUSE_WHEEL) {
    tail.view.wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
    return true;
  }
  if (is_press(event)) {
    // A click on the newest words hurries them, or else takes the reader there.
    if (tail.view.revealing) {
      tail.view.skip();
    } else {
      reader.jump_to_end();
    }
    return true;
  }
  return event.type == SDL_EVENT_MOUSE_BUTTON_UP;
}

}  // namespace vaun::client
