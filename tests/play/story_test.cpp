// The story view: gaps between entries, the word-by-word reveal, following the
// revealed line, "New words below" and relayout.
#include "play/story_view.h"

#include "net/text_limits.h"
#include "page.h"
#include "ui/nodes.h"
#include "ui/redraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {
namespace {

std::string words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " word" : "word") + std::to_string(i);
  return text;
}

StoryEntry entry(const std::string& kind, const std::string& text, float appeared = kLongAgo) {
  StoryEntry e;
  e.kind = kind;
  e.text = text;
  e.appeared = appeared;
  return e;
}

void add(Model& model, StoryEntry e) {
  model.story.push_back(std::move(e));
  ++model.story_version;
}

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override { test::Page::get().clear(test::page_colour()); }

  // Draws frames at 60 a second from `from` up to `to`.
  void run(StoryView& view, const Model& model, float from, float to) {
    for (float t = from; t <= to; t += 1.0f / 60.0f) frame(view, model, t);
  }
  void frame(StoryView& view, const Model& model, float t) {
    view.draw(test::Page::get().painter(), model, rect, 640.0f, t, 1.0f / 60.0f);
  }
  // Draws a frame and tells whether a player would be read `words` from it.
  bool frame_says(StoryView& view, const Model& model, float t, std::string_view words) {
    ui::NodeRegistry& nodes = ui::frame_nodes();
    nodes.begin_frame(1.0f);
    frame(view, model, t);
    nodes.end_frame();
    const ui::NodeFrame& drawn = nodes.last();
    return std::any_of(drawn.nodes.begin(), drawn.nodes.end(),
                       [&](const ui::Node& node) { return drawn.name(node) == words; });
  }
  static constexpr std::string_view kNewBelow = "New words below \xE2\x86\x93";

  const SDL_FRect rect{100.0f, 100.0f, 800.0f, 500.0f};
};

TEST_F(StoryTest, GapsAreTighterWhereEntriesBelongTogether) {
  const std::vector<StoryEntry> story = {
      entry("narration", "The ford."), entry("roll", "1d20: [7] = 7"), entry("omen", "The reeds bend."),
      entry("reward", "A coin."),      entry("reward", "A map."),        entry("player", "I wade in."),
      entry("system", "Saved."),       entry("chronicle", "Dusk falls."), entry("roll", "1d6: [2] = 2"),
  };
  const float g = 26.0f;
  const std::vector<float> gaps = {0, 0.45f * g, 0.45f * g, g, 0.45f * g, g, g, g, 0.45f * g};
  std::vector<EntryLayout> layouts;
  const float height = layout_story(story, 640.0f, layouts);
  ASSERT_EQ(layouts.size(), story.size());
  EXPECT_EQ(layouts[0].y, 0.0f);
  for (size_t i = 1; i < story.size(); ++i) {
    EXPECT_NEAR(layouts[i].y - (layouts[i - 1].y + layouts[i - 1].height), gaps[i], 0.01f) << "before entry " << i;
  }
  EXPECT_FLOAT_EQ(height, layouts.back().y + layouts.back().height);
  EXPECT_FLOAT_EQ(layouts[1].height, 40.0f);
  EXPECT_FLOAT_EQ(layouts[7].head, 58.0f);
  EXPECT_FLOAT_EQ(layouts[7].height, 58.0f + layouts[7].layout.height + 30.0f) << "chronicle: head and bottom margin";
  EXPECT_FLOAT_EQ(layouts[5].inset, 22.0f);
  EXPECT_FLOAT_EQ(layouts[5].layout.width, 640.0f - 22.0f);
  EXPECT_FLOAT_EQ(layouts[7].layout.width, 640.0f - 60.0f) << "the card has margins on both sides";

  const EntryLayout empty = layout_entry(entry("narration", ""), 640.0f);
  EXPECT_EQ(empty.height, 0.0f);
}

TEST_F(StoryTest, RevealRunsAtReadingPace) {
  const StoryEntry narration = entry("narration", words(114), 10.0f);
  const EntryLayout layout = layout_entry(narration, 640.0f);
  ASSERT_EQ(layout.layout.pieces, 114);
  const StoryEntry chronicle = entry("chronicle", words(40), 10.0f);
  const EntryLayout card = layout_entry(chronicle, 640.0f);
  const StoryEntry roll = entry("roll", "1d20: [3] = 3", 10.0f);
  const EntryLayout row = layout_entry(roll, 640.0f);

  struct Case {
    const StoryEntry* entry;
    const EntryLayout* layout;
    float now;
    float expected;
  };
  const std::vector<Case> cases = {
      {&narration, &layout, 10.0f, 0.0f},   {&narration, &layout, 11.0f, 38.0f},
      {&narration, &layout, 13.0f, 114.0f},  // all words in, the last still fading up
      {&narration, &layout, 13.1f, -1.0f},  {&chronicle, &card, 10.08f, 0.0f},
      {&chronicle, &card, 10.58f, 19.0f},   {&roll, &row, 10.02f, 0.76f},
      {&roll, &row, 10.03f, -1.0f},         {&narration, &layout, 9.0f, 0.0f},
  };
  StoryView view;
  for (const Case& c : cases) {
    view.now = c.now;
    EXPECT_NEAR(view.reveal_progress(*c.entry, *c.layout), c.expected, 0.01f) << c.entry->kind << " at " << c.now;
  }
  view.now = 10.5f;
  EXPECT_EQ(view.reveal_progress(entry("narration", words(5)), layout), -1.0f) << "long ago: shown at once";
  view.skip_reveal = true;
  EXPECT_EQ(view.reveal_progress(narration, layout), -1.0f);
}

// A narration of thousands of lines does not hold the view for minutes: it reveals
// faster, ending within 8 seconds, while an entry a reader can follow at the theme's
// pace keeps that pace.
TEST_F(StoryTest, AVeryLongEntryRevealsFasterAndEndsInTime) {
  constexpr float kLongestReveal = 8.0f;
  std::string lines;
  for (int i = 0; i < 6000; ++i) lines += words(8) + "\n";
  const StoryEntry epic = entry("narration", lines, 10.0f);
  const EntryLayout epic_layout = layout_entry(epic, 640.0f);
  ASSERT_EQ(epic_layout.layout.pieces, 48000);
  const StoryEntry longest_at_pace = entry("narration", words(303), 10.0f);  // 8 s at 38 a second
  const EntryLayout pace_layout = layout_entry(longest_at_pace, 640.0f);
  StoryView view;
  view.now = 10.0f + kLongestReveal / 2.0f;
  EXPECT_NEAR(view.reveal_progress(epic, epic_layout), 48001.0f / 2.0f, 1.0f);
  EXPECT_NEAR(view.reveal_progress(longest_at_pace, pace_layout), 38.0f * kLongestReveal / 2.0f, 0.01f);
  view.now = 10.0f + kLongestReveal + 0.01f;
  EXPECT_EQ(view.reveal_progress(epic, epic_layout), -1.0f);
  EXPECT_EQ(view.reveal_progress(longest_at_pace, pace_layout), -1.0f);
}

TEST_F(StoryTest, ASkippedRevealStaysWholeWhenTheNextEntryArrives) {
  Model model;
  add(model, entry("narration", words(200), 10.0f));
  StoryView view;
  run(view, model, 10.0f, 10.5f);
  EXPECT_TRUE(view.revealing);
  view.skip();
  frame(view, model, 10.6f);
  EXPECT_FALSE(view.revealing);

  add(model, entry("roll", "1d20: [12] = 12", 10.7f));
  frame(view, model, 10.7f);
  EXPECT_FALSE(view.skip_reveal) << "the next entry reveals normally";
  EXPECT_EQ(view.reveal_progress(model.story[0], view.layouts[0]), -1.0f) << "the skipped words stay shown";
  EXPECT_GE(view.reveal_progress(model.story[1], view.layouts[1]), 0.0f);
}

TEST_F(StoryTest, TheViewFollowsTheRevealedLineRatherThanJumping) {
  Model model;
  for (int i = 0; i < 12; ++i) add(model, entry("narration", words(60)));
  StoryView view;
  run(view, model, 0.0f, 1.0f);
  const float settled = view.scroll.offset;
  ASSERT_FLOAT_EQ(settled, view.scroll.max_offset());

  add(model, entry("narration", words(300), 2.0f));
  frame(view, model, 2.0f);
  const float start = view.scroll.target;
  run(view, model, 2.0f, 4.0f);
  EXPECT_GT(view.scroll.target, start);
  EXPECT_LT(view.scroll.target, view.scroll.max_offset() - 100.0f) << "not at the end while words still appear";
  float last = view.scroll.target;
  for (float t = 4.0f; t < 12.0f; t += 1.0f / 60.0f) {
    frame(view, model, t);
    ASSERT_GE(view.scroll.target, last - 0.01f) << "the view only moves down at " << t;
    last = view.scroll.target;
  }
  EXPECT_FALSE(view.revealing);
  EXPECT_FLOAT_EQ(view.scroll.offset, view.scroll.max_offset());
  EXPECT_FALSE(view.new_below);
}

// Followed, the words stand still between lifts of a third of the view: a reader
// reads lines that do not move, and most frames of a long answer scroll nothing.
TEST_F(StoryTest, AFollowedRevealLiftsTheWordsAPartOfTheViewAtATime) {
  Model model;
  for (int i = 0; i < 12; ++i) add(model, entry("narration", words(60)));
  StoryView view;
  run(view, model, 0.0f, 1.0f);
  add(model, entry("narration", words(400), 2.0f));
  std::vector<float> targets{view.scroll.target};
  int still = 0;
  int frames = 0;
  for (float t = 2.0f; view.revealing || t < 2.1f; t += 1.0f / 60.0f) {
    const float before = view.scroll.offset;
    frame(view, model, t);
    ++frames;
    if (view.scroll.offset == before) ++still;
    if (view.scroll.target != targets.back()) targets.push_back(view.scroll.target);
    ASSERT_LT(t, 20.0f) << "the reveal ends";
  }
  ASSERT_GE(targets.size(), 4u) << "the answer is longer than the view";
  // The first lift also brings the gap before the answer in; the last one stops at the end.
  for (size_t i = 2; i + 1 < targets.size(); ++i) {
    EXPECT_NEAR(targets[i] - targets[i - 1], rect.h * kFollowLift, 40.0f) << "lift " << i;
  }
  EXPECT_GT(still, frames / 2) << "the words stand still between lifts";
  EXPECT_LE(targets.back(), view.scroll.max_offset());
}

TEST_F(StoryTest, NewWordsWaitBelowAReaderWhoScrolledUp) {
  Model model;
  for (int i = 0; i < 12; ++i) add(model, entry("narration", words(60)));
  StoryView view;
  run(view, model, 0.0f, 1.0f);
  view.scroll.scroll_by(rect.h);  // a page up
  run(view, model, 1.0f, 2.0f);
  const float reading = view.scroll.offset;

  add(model, entry("narration", words(40), 2.0f));
  run(view, model, 2.0f, 5.0f);
  EXPECT_FLOAT_EQ(view.scroll.offset, reading) << "the reader's place does not move";
  EXPECT_TRUE(view.new_below);
  EXPECT_TRUE(frame_says(view, model, 5.0f, kNewBelow)) << "the pill is read as it is seen";

  view.scroll.scroll_by(-(view.scroll.max_offset() - view.scroll.target - 3.0f));  // within 4 pixels of the end
  EXPECT_FALSE(frame_says(view, model, 5.1f, kNewBelow));
  EXPECT_FALSE(view.new_below);

  view.scroll.scroll_by(rect.h);
  add(model, entry("narration", words(40), 6.0f));
  run(view, model, 6.0f, 6.5f);
  ASSERT_TRUE(view.new_below);
  view.jump_to_end();
  run(view, model, 6.5f, 7.5f);
  EXPECT_FALSE(view.new_below);
  EXPECT_FLOAT_EQ(view.scroll.offset, view.scroll.max_offset());
}

TEST_F(StoryTest, WidthAndThemeChangesRelayoutEveryEntry) {
  Model model;
  add(model, entry("narration", words(80)));
  add(model, entry("player", words(20)));
  StoryView view;
  frame(view, model, 0.0f);
  const float tall = view.content_height;
  view.draw(test::Page::get().painter(), model, rect, 400.0f, 0.1f, 0.016f);
  EXPECT_GT(view.content_height, tall);
  EXPECT_FLOAT_EQ(view.layouts[1].layout.width, 400.0f - 22.0f);

  ui::Theme::get().scale = 1.5f;
  ++ui::Theme::get().revision;
  view.draw(test::Page::get().painter(), model, rect, 400.0f, 0.2f, 0.016f);
  EXPECT_FLOAT_EQ(view.layouts[1].inset, 33.0f);
  EXPECT_EQ(view.seen_theme, ui::Theme::get().revision);
  ui::Theme::get().scale = 1.0f;
}

TEST_F(StoryTest, TheWeavingIndicatorSpeaksOnlyAfterFourSeconds) {
  test::Page& page = test::Page::get();
  const SDL_FColor bg = ui::Theme::get().color("bg");
  struct Case {
    float elapsed;
    bool words;
  };
  for (const Case c : {Case{2.0f, false}, Case{10.0f, true}, Case{40.0f, true}}) {
    page.clear(test::page_colour());
    draw_weaving(page.painter(), 200.0f, 300.0f, 640.0f, 100.0f + c.elapsed, 100.0f);
    page.read();
    EXPECT_GT(page.differing(420, 260, 620, 315, bg), 100) << "the loom at " << c.elapsed;
    EXPECT_EQ(page.differing(300, 316, 740, 345, bg) > 50, c.words) << "the words at " << c.elapsed;
  }
}

// The words under the loom tell how long the turn has taken, so they keep to the
// clock whether the loom moves or stands still, and a still loom, which asks for
// no frames of its own, still gets the frames its words need.
TEST_F(StoryTest, TheWeavingWordsKeepToTheClockWhenTheLoomStandsStill) {
  test::Page& page = test::Page::get();
  const SDL_FColor bg = ui::Theme::get().color("bg");
  // An empty story: the loom stands 34 pixels below the top pad, its words 16 below it.
  const int words_top = static_cast<int>(rect.y) + 28 + 34 + 16;
  struct Case {
    float elapsed;
    bool words;
    float still_due;  // the next frame a still loom asks for
  };
  const std::vector<Case> cases = {{2.0f, false, 104.0f}, {10.0f, true, 130.0f}, {40.0f, true, ui::kNever}};
  for (const bool moves : {true, false}) {
    Model model;
    model.thinking = true;
    model.thinking_since = 100.0f;
    StoryView view;
    view.weave_moves = moves;
    int left[2] = {};  // where the words start: the long-turn words are longer
    for (const Case& c : cases) {
      page.clear(test::page_colour());
      ui::take_redraw_plan();
      frame(view, model, 100.0f + c.elapsed);
      const float due = ui::take_redraw_due();
      page.read();
      const auto x0 = static_cast<int>(rect.x);
      const auto x1 = static_cast<int>(rect.x + rect.w);
      EXPECT_EQ(page.differing(x0, words_top, x1, words_top + 26, bg) > 50, c.words)
          << "the words at " << c.elapsed << (moves ? ", loom moving" : ", loom still");
      if (moves) {
        EXPECT_LE(due, 100.0f + c.elapsed) << "a moving loom asks for the next frame";
      } else {
        EXPECT_FLOAT_EQ(due, c.still_due) << "a still loom at " << c.elapsed;
      }
      if (!c.words) continue;
      int x = x0;
      while (x < x1 && page.differing(x, words_top, x + 1, words_top + 26, bg) == 0) ++x;
      left[c.elapsed > 30.0f ? 1 : 0] = x;
    }
    EXPECT_LT(left[1] + 6, left[0]) << "\"Still weaving. A long turn.\" after 30 s" << (moves ? "" : ", loom still");
  }
}

// The model lets its oldest entries go when the story passes its bound, and it
// does so when a new entry arrives: the view sees fewer entries than before, yet
// an entry arrived, the reader's words and the marks on them must not move, and
// the marks on entries that went go with them.
TEST_F(StoryTest, LettingTheOldestEntriesGoKeepsTheReaderOnTheSameWords) {
  constexpr size_t kRead = 1100;  // the entry the reader reads, counted before the trim
  for (const bool scrolled_back : {true, false}) {
    SCOPED_TRACE(scrolled_back ? "a reader scrolled back" : "a reader at the end");
    Model model;
    for (size_t i = 0; i < kMaxStoryEntries + kMaxStoryEntries / 4; ++i) {
      model.add_entry(Json{{"text", "Entry " + std::to_string(i) + ". " + words(12)}}, kLongAgo);
    }
    ASSERT_EQ(model.story_dropped, 0u);
    StoryView view;
    run(view, model, 0.0f, 0.5f);
    if (scrolled_back) {
      view.scroll.follow = false;
      view.scroll.target = view.scroll.offset = view.layouts[kRead].y;
      frame(view, model, 0.6f);
    }
    const float words_at = view.content_top + view.layouts[kRead].y;
    view.skip();  // a reveal skipped lasts until the next entry arrives
    view.marks.selection = TextRange{{kRead, 0, 2}, {kRead + 1, 1, 0}};
    view.marks.found = {TextRange{{3, 0, 0}, {3, 0, 5}}, TextRange{{kRead, 0, 0}, {kRead, 0, 5}}};
    view.marks.current = 1;

    model.add_entry(Json{{"text", words(30)}}, 1.0f);
    const size_t gone = model.story_dropped;
    ASSERT_GT(gone, 3u);
    const size_t same = kRead - gone;
    ASSERT_TRUE(model.story[same].text.starts_with("Entry 1100."));
    frame(view, model, 1.0f);

    if (scrolled_back) {
      EXPECT_NEAR(view.content_top + view.layouts[same].y, words_at, 1.0f) << "the reader's words stay put";
      EXPECT_TRUE(view.new_below);
    } else {
      EXPECT_TRUE(view.scroll.follow);
      EXPECT_FALSE(view.new_below);
    }
    EXPECT_FALSE(view.skip_reveal) << "the new entry is an arrival";
    EXPECT_GE(view.reveal_progress(model.story.back(), view.layouts.back()), 0.0f);
    EXPECT_EQ(view.marks.selection.from, (TextPos{same, 0, 2}));
    EXPECT_EQ(view.marks.selection.to, (TextPos{same + 1, 1, 0}));
    ASSERT_EQ(view.marks.found.size(), 1u) << "the place in an entry that went goes with it";
    EXPECT_EQ(view.marks.found[0].from.entry, same);
    EXPECT_EQ(view.marks.current, 0);
  }
}

TEST(TrimmedPlaces, FollowTheirEntriesOrGoWithThem) {
  struct Case {
    TextRange range;
    TextRange after;  // once two entries went
  };
  const std::vector<Case> cases = {
      {{{0, 1, 0}, {1, 2, 3}}, {}},                      // wholly in the entries that went
      {{{1, 0, 0}, {2, 0, 0}}, {}},                      // ends where the kept entries start
      {{{1, 4, 0}, {3, 2, 1}}, {{0, 0, 0}, {1, 2, 1}}},  // its kept part, from the start
      {{{5, 1, 2}, {6, 0, 4}}, {{3, 1, 2}, {4, 0, 4}}},  // moved down by two
      {{}, {}},                                          // nothing selected stays so
  };
  for (const Case& c : cases) {
    const TextRange after = range_after_trim(c.range, 2);
    EXPECT_EQ(after.from, c.after.from) << c.range.from.entry << ".." << c.range.to.entry;
    EXPECT_EQ(after.to, c.after.to) << c.range.from.entry << ".." << c.range.to.entry;
  }

  const TextRange a{{0, 0, 0}, {0, 0, 3}}, b{{1, 0, 0}, {1, 0, 3}}, c{{4, 0, 0}, {4, 0, 3}}, d{{5, 0, 0}, {5, 0, 3}};
  struct Found {
    int current;
    int after;  // its own place, or the first one left when its own went
  };
  for (const Found f : {Found{3, 1}, Found{2, 0}, Found{1, 0}, Found{0, 0}, Found{-1, -1}}) {
    std::vector<TextRange> found = {a, b, c, d};
    int current = f.current;
    found_after_trim(found, current, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].from.entry, 2u);
    EXPECT_EQ(found[1].from.entry, 3u);
    EXPECT_EQ(current, f.after) << "current was " << f.current;
  }
  std::vector<TextRange> none = {a, b};
  int current = 1;
  found_after_trim(none, current, 2);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(current, -1);
}

TEST_F(StoryTest, PendingWordsHaveAFaintThreadAndSaySoOnTheRight) {
  test::Page& page = test::Page::get();
  const SDL_FColor bg = ui::Theme::get().color("bg");
  StoryEntry said = entry("player", "I call out to the ferryman.");
  const EntryLayout layout = layout_entry(said, 640.0f);
  int thread[2] = {};
  long label[2] = {};
  for (int pending = 0; pending < 2; ++pending) {
    said.pending = pending == 1;
    page.clear(test::page_colour());
    draw_entry(page.painter(), said, layout, 200.0f, 300.0f, 640.0f, -1.0f, 1e9f, 0.0f, 1000.0f);
    page.read();
    thread[pending] = page.at(203, 300 + static_cast<int>(layout.height / 2.0f)).r;
    label[pending] = page.differing(700, 300, 840, 330, bg);
  }
  EXPECT_GT(thread[0], thread[1] + 20) << "half strength while waiting";

  // Long waiting words wrap before the label instead of running under it.
  StoryEntry long_words = entry("player", words(40));
  long_words.pending = true;
  const EntryLayout wrapped = layout_entry(long_words, 640.0f);
  const ui::LayoutPiece& end = wrapped.layout.lines.at(0).pieces.back();
  EXPECT_LE(wrapped.inset + end.x + end.width, 640.0f - waiting_label_width());
  EXPECT_GT(waiting_label_width(), 80.0f);
  EXPECT_EQ(label[0], 0);
  EXPECT_GT(label[1], 50) << "WAITING TO SEND";
  page.save("play_pending_player.png");
}

// Each entry on view is read as its words, without the marks that set its
// emphasis; an entry scrolled out of view is not read.
TEST_F(StoryTest, EntriesOnViewAreReadAsTheirWords) {
  Model model;
  add(model, entry("narration", "The *old* ford is **deep** tonight."));
  for (int i = 0; i < 12; ++i) add(model, entry("narration", words(60)));
  add(model, entry("player", "I wade in."));
  StoryView view;
  run(view, model, 0.0f, 1.0f);
  EXPECT_TRUE(frame_says(view, model, 1.0f, "I wade in."));
  EXPECT_FALSE(frame_says(view, model, 1.0f, "The old ford is deep tonight.")) << "scrolled away above";
  view.scroll.scroll_by(1e6f);
  run(view, model, 1.0f, 3.0f);
  EXPECT_TRUE(frame_says(view, model, 3.0f, "The old ford is deep tonight."));
  const ui::NodeFrame& drawn = ui::frame_nodes().last();
  ASSERT_FALSE(drawn.nodes.empty());
  EXPECT_EQ(drawn.nodes.front().role, ui::Role::StoryEntry);
}

// An entry's node keeps its id from frame to frame while older entries are let go
// before it, so whatever holds on to it (a screen reader's place) still finds it.
TEST_F(StoryTest, AnEntryKeepsItsIdWhenOlderEntriesAreLetGo) {
  Model model;
  for (int i = 0; i < 40; ++i) add(model, entry("narration", "Entry " + std::to_string(i) + "."));
  StoryView view;
  run(view, model, 0.0f, 2.0f);
  const auto id_of = [&](float t, std::string_view words) {
    EXPECT_TRUE(frame_says(view, model, t, words));
    const ui::NodeFrame& drawn = ui::frame_nodes().last();
    for (const ui::Node& node : drawn.nodes) {
      if (drawn.name(node) == words) return node.id;
    }
    return ui::NodeId{0};
  };
  const ui::NodeId before = id_of(2.0f, "Entry 39.");
  ASSERT_NE(before, ui::NodeId{0});
  model.story.erase(model.story.begin(), model.story.begin() + 10);
  model.story_dropped += 10;
  ++model.story_version;
  run(view, model, 2.0f, 3.0f);
  EXPECT_EQ(id_of(3.0f, "Entry 39."), before);
}

}  // namespace
}  // namespace vaun::client
