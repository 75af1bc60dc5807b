// The story older than what is kept, read back from the player's log as the reader
// scrolls past the top: a page at a time, above the kept story, the reader's words
// staying where they were; gone again at the end; a log that cannot be read said so.
#include "play/play_screen.h"
#include "play/read_back.h"
#include "play/story_log.h"

#include "page.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "tests/support/eventually.h"
#include "tests/support/read_back_view.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <string>

namespace vaun::client {
namespace {

using test::key;
using test::TopLine;

constexpr SDL_FRect kWindow{0, 0, 1600, 1000};
constexpr float kStep = 1.0f / 60.0f;
const Stamp kArrived{2026, 12, 14, 8, 5};
const std::string kServer = "ws://127.0.0.1:7341";


// A play screen over a story whose log holds more than the model keeps.
struct LogReading {
  explicit LogReading(int entries) {
    test::Page::get().clear(test::page_colour());
    log.folder = dir / "Documents";
    model.has_character = true;
    model.character.name = "Mira";
    screen.story_log = &log;
    for (int i = 0; i < entries; ++i) arrive_whole();
    run(0.3f);
  }
  void frame() {
    now += kStep;
    screen.draw(test::Page::get().painter(), model, kWindow, now, kStep);
  }
  void run(float seconds) {
    for (const float end = now + seconds; now < end;) frame();
  }
  void arrive_whole() {
    const std::string words = next == 10 ? "A lanternfish glows under the pier." : "A line of the story to read back.";
    model.add_entry(Json{{"text", "Entry " + std::to_string(next++) + ". " + words}}, kLongAgo);
    sync_story_log(log, model, kServer, kArrived);
  }
  // Frames are drawn until `done` holds; the log is read on another thread.
  bool until(const std::function<bool()>& done) {
    return test::eventually([&] {
      frame();
      return done();
    });
  }
  void to_top() {
    ui::ScrollState& scroll = screen.story.scroll;
    scroll.follow = false;
    scroll.target = scroll.offset = 0.0f;
  }

  TopLine top_line() const { return test::top_line(screen.story, model.story, screen.story_rect); }

  test::TempDir dir;
  StoryLog log;
  Model model;
  PlayScreen screen;
  float now = 0.0f;
  int next = 0;
};

TEST(ReadBack, PastTheTopOlderEntriesComeBackAPageAtATimeWithThePlaceKept) {
  LogReading r(1400);
  ASSERT_GT(r.model.story_dropped, 0u) << "the kept story let its oldest go";
  const std::string first_kept = test::entry_name(r.model.story.front());
  r.to_top();
  r.frame();  // asks for the page before the kept story; the next frame may take it
  const TopLine before = r.top_line();
  ASSERT_EQ(before.entry, first_kept);
  const float kept_top = r.screen.story.content_top;
  ASSERT_TRUE(r.until([&] { return !r.screen.story.older.entries.empty(); }));
  const ReadBack& older = r.screen.story.older;
  EXPECT_EQ(older.entries.size(), kLogPage);
  EXPECT_EQ(test::entry_name(older.entries.back()), "Entry " + std::to_string(r.model.story_dropped - 1))
      << "the page ends where the kept story starts";
  EXPECT_EQ(older.arrived.back(), "2026-12-14 08:05");
  EXPECT_NEAR(r.screen.story.content_top, kept_top, 1.0f) << "the reader's words stay where they were";
  EXPECT_EQ(r.top_line().entry, "Entry " + std::to_string(r.model.story_dropped - 1))
      << "the page read back shows in the room above them";

  // On to the campaign's first words.
  for (int page = 0; page < 10 && !(older.at_start && r.screen.story.scroll.offset < 1.0f); ++page) {
    const size_t had = older.entries.size();
    r.to_top();
    ASSERT_TRUE(r.until([&] { return older.entries.size() > had || older.at_start; }));
    r.run(0.5f);
  }
  r.to_top();
  r.run(0.5f);
  EXPECT_EQ(older.first, 0u);
  EXPECT_TRUE(older.at_start);
  EXPECT_EQ(r.top_line().entry, "Entry 0");
  EXPECT_EQ(older.entries.size() + r.model.story.size(), 1400u) << "nothing lost or doubled between log and memory";
  for (size_t i = 0; i < older.entries.size(); ++i) {
    ASSERT_EQ(test::entry_name(older.entries[i]), "Entry " + std::to_string(i));
  }
}

TEST(ReadBack, BackAtTheEndWhatWasReadBackGoes) {
  LogReading r(1300);
  r.to_top();
  ASSERT_TRUE(r.until([&] { return !r.screen.story.older.entries.empty(); }));
  r.screen.handle_event(key(SDLK_END, SDL_KMOD_LCTRL), 0, 0);
  r.run(1.0f);
  EXPECT_TRUE(r.screen.story.older.entries.empty());
  EXPECT_FLOAT_EQ(r.screen.story.older.height, 0.0f);
  EXPECT_TRUE(r.screen.story.at_end());
  EXPECT_EQ(r.top_line().entry.empty(), false);
}

// The kept story lets its oldest go while the reader reads them: they stay in sight,
// read back, through every trim; past the window's bound the entries between the
// reader and the kept story go, and are read again as the reader scrolls down.
TEST(ReadBack, TheReadersWordsStayThroughEveryTrimAndTheWayDownIsReadAgain) {
  LogReading r(1000);
  StoryView& view = r.screen.story;
  view.scroll.follow = false;
  view.scroll.target = view.scroll.offset = view.layouts[10].y + ui::Theme::get().px(ui::key::story_top_pad) + 4.0f;
  r.run(0.3f);
  const TopLine before = r.top_line();
  ASSERT_EQ(before.entry, "Entry 10");
  for (int batch = 0; batch < 150; ++batch) {
    for (int i = 0; i < 20; ++i) r.arrive_whole();
    r.frame();
    const TopLine seen = r.top_line();
    ASSERT_EQ(seen.entry, before.entry) << "after " << (batch + 1) * 20 << " arrivals";
    ASSERT_NEAR(seen.into, before.into, 1.0f) << "after " << (batch + 1) * 20 << " arrivals";
    ASSERT_LE(view.older.entries.size(), kReadBackMost);
  }
  ASSERT_GE(r.model.story_dropped, 2500u);
  EXPECT_FALSE(view.older.joined) << "more went than the window holds";

  // Down the page: what lies between is read again, in order, until the kept story joins.
  std::string last_seen = before.entry;
  for (int step = 0; step < 400 && !view.older.joined; ++step) {
    view.scroll.target = view.scroll.offset = view.scroll.max_offset();
    r.frame();
    const int shown = std::stoi(r.top_line().entry.substr(6));
    ASSERT_GE(shown, std::stoi(last_seen.substr(6)));
    last_seen = r.top_line().entry;
    r.until([&] { return !r.screen.log_pages.busy(LogAsk::Kind::page); });
  }
  EXPECT_TRUE(view.older.joined);
  EXPECT_LE(view.older.entries.size(), kReadBackMost);
  EXPECT_EQ(view.older.first + view.older.entries.size(), r.model.story_dropped) << "joined where the kept story starts";
}

// A word only the log still holds is found there, and its page is read back to show it.
TEST(ReadBack, FindGoesIntoTheLogAndShowsWhatItFinds) {
  LogReading r(1400);
  ASSERT_NE(test::entry_name(r.model.story.front()), "Entry 10");
  ASSERT_TRUE(r.screen.handle_event(key(SDLK_F, SDL_KMOD_LCTRL), 0, 0));
  ASSERT_TRUE(r.screen.handle_event(test::typed("lanternfish"), 0, 0));
  const StoryView& view = r.screen.story;
  auto shown = [&] { return test::read_back_in_sight(view, "Entry 10", r.screen.story_rect); };
  ASSERT_TRUE(r.until(shown));
  EXPECT_EQ(r.screen.text_tools.find.in_log, 1u);
  EXPECT_TRUE(r.screen.text_tools.find.found.empty()) << "nothing kept in memory holds the word";

  // Back at the end, the window goes; a step of the find shows the entry again.
  r.screen.story.jump_to_end();
  r.run(0.5f);
  ASSERT_TRUE(view.older.entries.empty());
  r.screen.handle_event(key(SDLK_RETURN), 0, 0);
  ASSERT_TRUE(r.until(shown));

  // A word of the kept story, found from the log's window: the kept story is shown at it.
  const std::string kept_name = test::entry_name(r.model.story[500]);
  ASSERT_TRUE(r.screen.handle_event(key(SDLK_A, SDL_KMOD_LCTRL), 0, 0));
  ASSERT_TRUE(r.screen.handle_event(test::typed((kept_name + ".").c_str()), 0, 0));
  ASSERT_TRUE(r.until([&] { return view.kept_shown(); }));
  r.run(1.0f);
  bool kept_in_sight = false;
  for (size_t i = 0; i < view.layouts.size(); ++i) {
    const float y = view.content_top + view.layouts[i].y;
    if (test::entry_name(r.model.story[i]) == kept_name) {
      kept_in_sight = y >= r.screen.story_rect.y && y < r.screen.story_rect.y + r.screen.story_rect.h;
    }
  }
  EXPECT_TRUE(kept_in_sight) << kept_name;
}

// Over an entry's margin, the time it arrived: from the log for what was read back,
// from the clock for what arrived in this run; nothing for what was there before.
// The frame's nodes give the same time as the entry's value.
TEST(ReadBack, AnEntrysMarginTellsWhenItArrived) {
  LogReading r(1300);
  r.model.add_entry(Json{{"text", "Entry 1300. Just now."}}, r.now);
  sync_story_log(r.log, r.model, kServer, kArrived);
  r.to_top();
  ASSERT_TRUE(r.until([&] { return !r.screen.story.older.entries.empty(); }));
  const StoryView& view = r.screen.story;
  const std::string now_text = arrival_text(r.now, r.now);
  ASSERT_EQ(now_text.size(), 16u) << now_text;
  struct Case {
    const char* what;
    std::function<SDL_FRect()> entry;  // where the entry is on screen
    std::string said;                  // empty: no time is told
  };
  const std::vector<Case> cases = {
      {"read back from the log",
       [&] {
         const EntryLayout& l = view.older.layouts.back();
         return SDL_FRect{view.column_x, view.content_top - view.older.height + l.y, 10.0f, l.height};
       },
       "Arrived 2026-12-14 08:05"},
      {"there before this run",
       [&] {
         const EntryLayout& l = view.layouts.front();
         return SDL_FRect{view.column_x, view.content_top + l.y, 10.0f, l.height};
       },
       ""},
      {"arrived in this run",
       [&] {
         const EntryLayout& l = view.layouts.back();
         return SDL_FRect{view.column_x, view.content_top + l.y, 10.0f, l.height};
       },
       "Arrived " + now_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "arrived in this run") {
      r.screen.story.jump_to_end();
      r.run(1.0f);
    } else {
      // The window's last entry and the kept story's first in the middle of the view.
      ui::ScrollState& scroll = r.screen.story.scroll;
      scroll.target = scroll.offset = view.older.height - scroll.view / 2.0f;
      r.run(0.2f);
    }
    const SDL_FRect at = c.entry();
    ui::Glossary& glossary = ui::Glossary::get();
    glossary.begin_frame(at.x - 20.0f, at.y + at.h / 2.0f, r.now);
    ui::frame_nodes().begin_frame(1.0f);
    r.frame();
    ui::frame_nodes().end_frame();
    glossary.hover_topmost(ui::frame_nodes().last());
    EXPECT_EQ(glossary.hover_text, c.said);
    const ui::NodeFrame& nodes = ui::frame_nodes().last();
    bool found = false;
    for (const ui::Node& n : nodes.nodes) {
      if (n.role == ui::Role::StoryEntry && std::abs(nodes.output_rect(n).y - at.y) < 1.0f) {
        found = true;
        EXPECT_EQ(nodes.value(n), c.said.empty() ? "" : c.said.substr(8));
      }
    }
    EXPECT_TRUE(found);
    glossary.begin_frame(at.x + 100.0f, at.y + at.h / 2.0f, r.now);
    ui::frame_nodes().begin_frame(1.0f);
    r.frame();
    ui::frame_nodes().end_frame();
    glossary.hover_topmost(ui::frame_nodes().last());
    EXPECT_EQ(glossary.hover_text, "") << "over the words, no time";
  }
}

// A login replays the server's newest entries: what was read back against the story
// before goes, and reading back starts again from where the replayed story starts.
TEST(ReadBack, AReplayedStoryStartsTheReadingBackAfresh) {
  LogReading r(1300);
  r.to_top();
  ASSERT_TRUE(r.until([&] { return !r.screen.story.older.entries.empty(); }));
  Json replayed = Json::array();
  for (size_t i = r.model.story.size() - 200; i < r.model.story.size(); ++i) {
    replayed.push_back(Json{{"text", r.model.story[i].text}});
  }
  r.model.apply(Json{{"t", "story"}, {"entries", replayed}}, r.now);
  sync_story_log(r.log, r.model, kServer, kArrived);
  r.frame();
  const ReadBack& older = r.screen.story.older;
  EXPECT_TRUE(older.entries.empty());
  ASSERT_EQ(test::entry_name(r.model.story.front()), "Entry 1100");
  r.to_top();
  ASSERT_TRUE(r.until([&] { return !older.entries.empty(); }));
  EXPECT_EQ(test::entry_name(older.entries.back()), "Entry 1099");
  EXPECT_EQ(test::entry_name(older.entries.front()), "Entry 1000");
}

// Pages that no longer fit what is read back (the file changed, the story moved on)
// are let go or taken for what they say, and never read past what they hold.
TEST(ReadBack, PagesThatDoNotFitChangeNothing) {
  LogReading r(1400);
  StoryView& view = r.screen.story;
  show_log_entry(view, 100);
  ASSERT_TRUE(r.until([&] { return !view.older.entries.empty(); }));
  ASSERT_FALSE(view.older.joined);
  const ReadBack& older = view.older;
  const size_t first = older.first;
  const size_t held = older.entries.size();
  struct Case {
    const char* what;
    size_t from;
    bool older_page;
  };
  const std::vector<Case> cases = {
      {"an empty page below", first + held, false},
      {"a page below that does not start where the window ends", first + held + 7, false},
      {"an empty page above", kStoryStart, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogAnswer answer;
    answer.ask.kind = LogAsk::Kind::page;
    answer.ask.path = older.path;
    answer.ask.replays = older.replays;
    answer.ask.dropped = view.seen_dropped;
    answer.ask.from = c.older_page ? kStoryStart : c.from;
    answer.story_start = *older.story_start;
    answer.from = c.older_page ? first + 3 : c.from;
    take_log_answer(view, r.model, answer);
    EXPECT_EQ(older.first, first);
    EXPECT_EQ(older.entries.size(), held);
    EXPECT_EQ(older.layouts.size(), held);
    EXPECT_FALSE(older.joined);
    EXPECT_FALSE(older.at_start);
  }

  // Shown in the log where the kept story already holds it: the window joins the
  // kept story rather than asking for pages the log cannot give.
  show_log_entry(view, 600);
  ASSERT_TRUE(r.until([&] { return older.joined; }));
  r.run(0.2f);
  EXPECT_FALSE(r.screen.log_pages.busy(LogAsk::Kind::page));
  EXPECT_FALSE(test::top_line(view, r.model.story, r.screen.story_rect).entry.empty());
}

// Without a log, or with a file that is not one, the story starts at what is kept;
// the player is told why when the log could not be read.
TEST(ReadBack, ALogThatCannotBeReadLeavesTheStoryAsItIs) {
  struct Case {
    const char* what;
    std::function<void(LogReading&)> spoil;
    bool said;
  };
  const std::vector<Case> cases = {
      {"no log written", [](LogReading& r) { r.screen.story_log = nullptr; }, false},
      {"the file replaced by another",
       [](LogReading& r) { std::ofstream(r.log.path, std::ios::binary) << "# Shopping\n\n- eggs\n"; }, true},
      {"the file gone", [](LogReading& r) { std::filesystem::remove(r.log.path); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogReading r(1300);
    c.spoil(r);
    r.to_top();
    r.frame();
    const TopLine before = r.top_line();
    if (c.said) {
      ASSERT_TRUE(r.until([&] { return !r.screen.story.older.problem.empty(); }));
    } else {
      r.run(0.5f);
    }
    EXPECT_EQ(r.screen.story.older.problem.empty(), !c.said);
    EXPECT_TRUE(r.screen.story.older.entries.empty());
    EXPECT_EQ(r.top_line().entry, before.entry);
    EXPECT_EQ(r.top_line().entry, test::entry_name(r.model.story.front()));
  }
}

}  // namespace
}  // namespace vaun::client
