// The pane of newest words below a reader who reads back: it opens as entries
// arrive, keeps the reader's place through every trim of the kept story, closes
// the ways a player would close it, and gives way to the pill when turned off.
#include "play/live_tail.h"
#include "play/play_screen.h"

#include "net/text_limits.h"
#include "page.h"
#include "tests/support/sdl_events.h"
#include "ui/redraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::key;

constexpr SDL_FRect kWindow{0, 0, 1600, 1000};
constexpr float kStep = 1.0f / 60.0f;

std::string words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " word" : "word") + std::to_string(i);
  return text;
}

// The entry's own name, "Entry 12", without the words after it.
std::string name_of(const StoryEntry& entry) { return entry.text.substr(0, entry.text.find('.')); }

SDL_Event wheel(float notches) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_WHEEL;
  e.wheel.y = notches;
  return e;
}

SDL_Event mouse(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

// What the reader sees at the top of their place: the entry there and how far
// into it the top falls.
struct TopLine {
  std::string entry;
  float into = 0.0f;
};

// A play screen over a story of sixty entries read long ago, settled at its end.
struct Reading {
  Reading() {
    test::Page::get().clear(test::page_colour());
    for (int i = 0; i < 60; ++i) arrive_whole();
    run(0.5f);
  }

  void frame() {
    now += kStep;
    screen.draw(test::Page::get().painter(), model, kWindow, now, kStep);
  }
  void run(float seconds) {
    for (const float end = now + seconds; now < end;) frame();
  }
  // An entry as the server sends one now: it reveals word by word.
  void arrive() { model.add_entry(Json{{"text", "Entry " + std::to_string(next++) + ". " + words(14)}}, now); }
  // An entry of the story read long ago, shown whole.
  void arrive_whole() {
    model.add_entry(Json{{"text", "Entry " + std::to_string(next++) + ". " + words(14)}}, kLongAgo);
  }
  // The reader goes back to entry `i` (counted in what is kept) at the top of their place.
  void read_back_to(size_t i) {
    ui::ScrollState& scroll = screen.story.scroll;
    scroll.scroll_by(scroll.target - screen.story.layouts[i].y);
    run(0.5f);
  }
  // Read back to entry 5, and an entry arrives.
  void open_by_arrival() {
    read_back_to(5);
    arrive();
    frame();
  }
  TopLine top_line() const {
    const StoryView& view = screen.story;
    const float top = screen.story_rect.y;
    auto first = std::partition_point(view.layouts.begin(), view.layouts.end(), [&](const EntryLayout& l) {
      return view.content_top + l.y + l.height < top;
    });
    if (first == view.layouts.end()) return TopLine{};
    const auto i = static_cast<size_t>(first - view.layouts.begin());
    return TopLine{name_of(model.story[i]), top - (view.content_top + first->y)};
  }

  PlayScreen screen;
  Model model;
  float now = 0.0f;
  int next = 0;
};

TEST(LiveTail, TheReaderKeepsTheirWordsThroughEveryTrimWhileThePaneShowsTheNewest) {
  Reading r;
  for (int i = 60; i < static_cast<int>(kMaxStoryEntries); ++i) r.arrive_whole();
  r.run(0.3f);
  const size_t read = kMaxStoryEntries - 10;
  r.read_back_to(read);
  ASSERT_FALSE(r.screen.live.open) << "nothing arrived yet";
  const TopLine before = r.top_line();
  ASSERT_FALSE(before.entry.empty());

  // Enough arrivals for the kept story to let its oldest go three times over,
  // twenty to a frame, then a few one by one with time to reveal.
  size_t trims = 0;
  for (int batch = 0; batch < 38; ++batch) {
    const size_t dropped = r.model.story_dropped;
    for (int i = 0; i < 20; ++i) r.arrive();
    trims += r.model.story_dropped != dropped ? 1 : 0;
    r.frame();
    const TopLine seen = r.top_line();
    ASSERT_EQ(seen.entry, before.entry) << "after " << (batch + 1) * 20 << " arrivals";
    ASSERT_NEAR(seen.into, before.into, 1.0f) << "after " << (batch + 1) * 20 << " arrivals";
    ASSERT_TRUE(r.screen.live.open);
    ASSERT_FALSE(r.screen.story.new_below) << "the pane shows what the pill would announce";
  }
  ASSERT_GE(trims, 3u);
  for (int i = 0; i < 3; ++i) {
    r.arrive();
    r.run(1.0f);
  }
  r.run(9.0f);  // the longest reveal is over
  EXPECT_EQ(r.top_line().entry, before.entry);

  // The pane's view is of the same story and ends at its newest entry, shown whole.
  const StoryView& pane = r.screen.live.view;
  ASSERT_EQ(pane.layouts.size(), r.model.story.size());
  const EntryLayout& newest = pane.layouts.back();
  const SDL_FRect& area = r.screen.live.pane;
  EXPECT_GE(pane.content_top + newest.y, area.y) << name_of(r.model.story.back());
  EXPECT_LE(pane.content_top + newest.y + newest.height, area.y + area.h);
  EXPECT_LT(pane.reveal_progress(r.model.story.back(), newest), 0.0f) << "revealed in full";
  EXPECT_LE(r.screen.story_rect.y + r.screen.story_rect.h, area.y) << "the reader's place stays above the pane";

  test::Page& page = test::Page::get();
  page.read();
  const auto x0 = static_cast<int>(area.x);
  const auto y0 = static_cast<int>(area.y);
  EXPECT_GT(page.differing(x0, y0, x0 + static_cast<int>(area.w), y0 + static_cast<int>(area.h), test::page_colour()),
            500)
      << "words in the pane";
}

// An entry arrives below a reader several pages back; then the player closes the pane.
TEST(LiveTail, ThePaneClosesAtTheEndOnEscapeAndOnSending) {
  struct Case {
    const char* how;
    std::function<void(Reading&)> close;
    bool at_end;  // the reader is back at the newest words
  };
  const std::vector<Case> cases = {
      {"wheel to the end", [](Reading& r) { r.screen.handle_event(wheel(-400.0f), 600.0f, 200.0f); }, true},
      {"Ctrl+End", [](Reading& r) { r.screen.handle_event(key(SDLK_END, SDL_KMOD_LCTRL), 0, 0); }, true},
      {"PageDown to the end",
       [](Reading& r) {
         for (int i = 0; i < 40; ++i) r.screen.handle_event(key(SDLK_PAGEDOWN), 0, 0);
       },
       true},
      {"sending words",
       [](Reading& r) {
         r.screen.input.set_text("I look up from the page.");
         r.screen.handle_event(key(SDLK_RETURN), 0, 0);
       },
       true},
      {"a click on the newest words, revealed",
       [](Reading& r) {
         r.run(9.0f);
         const SDL_FRect& pane = r.screen.live.pane;
         r.screen.handle_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN), 600.0f, pane.y + pane.h / 2.0f);
       },
       true},
      {"Escape", [](Reading& r) { r.screen.handle_event(key(SDLK_ESCAPE), 0, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Reading r;
    r.open_by_arrival();
    ASSERT_TRUE(r.screen.live.open);
    ASSERT_LT(r.screen.story_rect.h, r.screen.story_area.h);
    const TopLine place = r.top_line();
    c.close(r);
    r.frame();
    EXPECT_FALSE(r.screen.live.open);
    EXPECT_FLOAT_EQ(r.screen.story_rect.h, r.screen.story_area.h) << "the reader has the whole story again";
    EXPECT_EQ(r.screen.story.scroll.follow, c.at_end);
    if (c.at_end) {
      EXPECT_FALSE(r.screen.story.new_below);
      continue;
    }
    // Closed where the reader is: the pill says what waits, and arrivals do not
    // open the pane again until the reader has been to the end.
    EXPECT_EQ(r.top_line().entry, place.entry);
    EXPECT_TRUE(r.screen.story.new_below);
    r.arrive();
    r.frame();
    EXPECT_FALSE(r.screen.live.open);
    EXPECT_TRUE(r.screen.story.new_below);
    r.screen.handle_event(key(SDLK_PAGEUP), 0, 0);
    r.frame();
    EXPECT_TRUE(r.screen.live.open) << "PageUp asks for it again";
  }
}

TEST(LiveTail, PageUpOpensThePaneAndCtrlEndClosesIt) {
  Reading r;
  ASSERT_TRUE(r.screen.story.scroll.follow);
  EXPECT_TRUE(r.screen.handle_event(key(SDLK_PAGEUP), 0, 0));
  r.frame();
  EXPECT_TRUE(r.screen.live.open) << "with nothing new arrived";
  EXPECT_FALSE(r.screen.story.scroll.follow);
  EXPECT_LT(r.screen.story_rect.h, r.screen.story_area.h * 0.8f);
  EXPECT_TRUE(r.screen.handle_event(key(SDLK_END, SDL_KMOD_RCTRL), 0, 0));
  r.frame();
  EXPECT_FALSE(r.screen.live.open);

  // A story that fits its area has nothing to read back: PageUp opens nothing.
  PlayScreen small;
  Model short_story;
  short_story.add_entry(Json{{"text", "Entry 0. " + words(5)}}, kLongAgo);
  small.draw(test::Page::get().painter(), short_story, kWindow, 1.0f, kStep);
  small.handle_event(key(SDLK_PAGEUP), 0, 0);
  small.draw(test::Page::get().painter(), short_story, kWindow, 1.1f, kStep);
  EXPECT_FALSE(small.live.open);
}

TEST(LiveTail, TurnedOffNewWordsBelowShowThePill) {
  Reading r;
  r.screen.live.enabled = false;
  r.screen.handle_event(key(SDLK_PAGEUP), 0, 0);
  r.open_by_arrival();
  EXPECT_FALSE(r.screen.live.open);
  EXPECT_TRUE(r.screen.story.new_below);
  EXPECT_FLOAT_EQ(r.screen.story_rect.h, r.screen.story_area.h);

  // Turned off while it is open, the pane closes and the pill takes over.
  r.screen.live.enabled = true;
  r.screen.handle_event(key(SDLK_PAGEUP), 0, 0);
  r.frame();
  ASSERT_TRUE(r.screen.live.open);
  r.screen.live.enabled = false;
  r.frame();
  EXPECT_FALSE(r.screen.live.open);
}

TEST(LiveTail, TheEdgeDragsWithinItsBoundsAndTheShareIsKept) {
  Reading r;
  std::vector<float> kept;
  r.screen.live.on_share = [&](float share) { kept.push_back(share); };
  r.open_by_arrival();
  ASSERT_TRUE(r.screen.live.open);
  const SDL_FRect area = r.screen.story_area;
  EXPECT_NEAR(r.screen.live.pane.h, area.h * kLiveTailShare, 1.0f);
  EXPECT_NEAR(r.screen.story_rect.h + r.screen.live.edge.h + r.screen.live.pane.h, area.h, 0.5f);

  // Dragged down to its least share, the pane still keeps a few lines.
  const float few_lines = 160.0f;
  const struct {
    float to;  // where the edge is let go, as a part of the story's height from its top
    float share;
    float height;
  } drags[] = {{0.5f, 0.5f, area.h * 0.5f},
               {0.05f, kLiveTailMost, area.h * kLiveTailMost},
               {0.98f, kLiveTailLeast, few_lines}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.to);
    const SDL_FRect edge = r.screen.live.edge;
    EXPECT_TRUE(r.screen.handle_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN), 600.0f, edge.y + edge.h / 2.0f));
    const float y = area.y + area.h * d.to;
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    EXPECT_TRUE(r.screen.handle_event(motion, 600.0f, y));
    EXPECT_TRUE(r.screen.handle_event(mouse(SDL_EVENT_MOUSE_BUTTON_UP), 600.0f, y));
    r.frame();
    EXPECT_NEAR(r.screen.live.share, d.share, 0.001f);
    ASSERT_FALSE(kept.empty());
    EXPECT_FLOAT_EQ(kept.back(), r.screen.live.share);
    EXPECT_NEAR(r.screen.live.pane.h, d.height, 1.0f);
    EXPECT_TRUE(r.screen.live.open) << "dragging the edge reads on";
  }
  EXPECT_EQ(kept.size(), 3u) << "kept once per drag, when let go";
}

// A wheel turn over the reader's words moves only their column, unless it takes
// the reader to the end: then the pane closes and the whole story changes.
TEST(LiveTail, AWheelTurnThatClosesThePaneAsksForTheWholeFrame) {
  Reading r;
  r.open_by_arrival();
  ASSERT_TRUE(r.screen.live.open);
  const float y = r.screen.story_rect.y + 40.0f;
  ui::take_event_changes_only_parts();
  EXPECT_TRUE(r.screen.handle_event(wheel(-1.0f), 600.0f, y));
  EXPECT_TRUE(ui::take_event_changes_only_parts()) << "a turn within the reader's place";
  EXPECT_TRUE(r.screen.handle_event(wheel(-400.0f), 600.0f, y));
  EXPECT_FALSE(ui::take_event_changes_only_parts()) << "a turn to the end";
  r.frame();
  EXPECT_FALSE(r.screen.live.open);
}

TEST(LiveTailShare, HeldWithinItsBounds) {
  const struct {
    float given;
    float held;
  } cases[] = {{0.4f, 0.4f}, {0.0f, kLiveTailLeast}, {2.0f, kLiveTailMost}, {-1.0f, kLiveTailLeast},
               {std::numeric_limits<float>::quiet_NaN(), kLiveTailShare},
               {std::numeric_limits<float>::infinity(), kLiveTailShare}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(live_tail_share(c.given), c.held) << c.given;
}

}  // namespace
}  // namespace vaun::client
