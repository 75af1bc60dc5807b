#include "ui/scroll.h"
#include "ui/redraw.h"

#include "canvas.h"
#include "ui/nodes.h"
#include "ui/tab_bar.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using vaun::test::Canvas;
using vaun::test::kWhite;
using vaun::ui::ScrollState;
using vaun::ui::TabBar;

namespace {

TEST(ScrollState, ScrollByClampsAndFollowsAtTheEnd) {
  const struct {
    float target;
    float delta;
    float returned;
    float new_target;
    bool follow;
  } cases[] = {
      {550, -100, 650, 600, true},   // past the end: clamped, following again
      {600, 100, 500, 500, false},   // up from the end: stops following
      {50, 100, -50, 0, false},      // past the top
      {500, -99.5f, 599.5f, 599.5f, true},  // within a pixel of the end counts as the end
  };
  for (const auto& c : cases) {
    ScrollState s{c.target, c.target, 1000, 400, !c.follow};
    EXPECT_FLOAT_EQ(s.scroll_by(c.delta), c.returned) << c.target << " by " << c.delta;
    EXPECT_FLOAT_EQ(s.target, c.new_target);
    EXPECT_EQ(s.follow, c.follow);
  }
  ScrollState fits{0, 0, 300, 400, false};
  EXPECT_FLOAT_EQ(fits.max_offset(), 0.0f);
  fits.scroll_by(-50);
  EXPECT_FLOAT_EQ(fits.target, 0.0f);
}

TEST(ScrollState, EasesIndependentlyOfFrameRateAndSnapsTheLastHalfPixel) {
  ScrollState one{0, 600, 1000, 400, false};
  ScrollState two = one;
  one.update(0.1f);
  two.update(0.05f);
  two.update(0.05f);
  EXPECT_NEAR(one.offset, two.offset, 0.01f);
  EXPECT_NEAR(one.offset, 600 * (1 - std::exp(-1.4f)), 0.01f);  // about three quarters

  // Following: the target tracks the growing end and the offset lands on it exactly.
  ScrollState follow{0, 0, 1000, 400, true};
  for (int i = 0; i < 30; ++i) follow.update(1.0f / 60);
  follow.content = 1200;
  for (int i = 0; i < 120; ++i) follow.update(1.0f / 60);
  EXPECT_EQ(follow.target, 800.0f);
  EXPECT_EQ(follow.offset, 800.0f);

  ScrollState near{599.6f, 600, 1000, 400, false};
  near.update(0.0f);
  EXPECT_EQ(near.offset, 600.0f);

  // A target left past a shrunken end is pulled back in.
  ScrollState shrunk{0, 900, 1000, 400, false};
  shrunk.update(0.0f);
  EXPECT_EQ(shrunk.target, 600.0f);
}

TEST(ScrollState, AMovingScrollAsksForItsAreasOrTheWholeFrameAndAStillOneForNothing) {
  // The column's words and, apart from them, the scrollbar's track.
  const std::array<SDL_FRect, 2> moves{SDL_FRect{100, 50, 600, 400}, SDL_FRect{780, 58, 3, 384}};
  vaun::ui::take_redraw_plan();
  ScrollState moving{0, 600, 1000, 400, false};
  moving.update(1.0f / 60, moves);
  vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
  EXPECT_FALSE(plan.whole);
  EXPECT_EQ(plan.due, 0.0f);
  const std::vector<SDL_FRect> due = vaun::ui::areas_due(plan.parts, 0.0f);
  ASSERT_EQ(due.size(), 2u);
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_TRUE(SDL_RectsEqualFloat(&due[i], &moves[i])) << i;
  }

  moving.update(1.0f / 60);
  plan = vaun::ui::take_redraw_plan();
  EXPECT_TRUE(plan.whole);
  EXPECT_EQ(plan.due, 0.0f);

  ScrollState still{600, 600, 1000, 400, false};
  still.update(1.0f / 60, moves);
  EXPECT_EQ(vaun::ui::take_redraw_plan().due, vaun::ui::kNever);
}

struct WidgetTest : ::testing::Test {
  void SetUp() override { canvas.clear(); }
  Canvas& canvas = Canvas::get();
};

TEST_F(WidgetTest, ScrollbarOnlyWhenContentOverflowsWithAMinimumThumb) {
  const SDL_FRect track{300, 20, 6, 260};
  vaun::ui::scrollbar(canvas.painter(), track, ScrollState{0, 0, 401, 400, false}, kWhite);
  canvas.read();
  EXPECT_EQ(canvas.lit().count, 0);

  // Very long content: the thumb keeps 28 scaled pixels, and at the end it
  // touches the bottom of the track.
  vaun::ui::Theme::get().scale = 2.0f;
  vaun::ui::scrollbar(canvas.painter(), track, ScrollState{99600, 99600, 100000, 400, false},
                      SDL_FColor{1, 1, 1, 0.05f});
  canvas.read();
  const auto thumb = canvas.lit(290, 0, 320, Canvas::kHeight);
  EXPECT_NEAR(thumb.bottom - thumb.top, 56, 2);
  EXPECT_NEAR(thumb.bottom, 280, 1);
  // A nearly transparent colour is raised so the thumb stays visible.
  EXPECT_NEAR(canvas.at(303, 260).r, 0.22 * 255, 3);
}

TEST_F(WidgetTest, TabsHitTestHalfOpenAndUnderlineTheChosenOne) {
  TabBar tabs;
  tabs.labels = {"Vitals", "Gear", "Spells"};
  tabs.selected = 1;
  vaun::ui::NodeRegistry& nodes = vaun::ui::frame_nodes();
  nodes.begin_frame(1.0f);
  tabs.draw(canvas.painter(), SDL_FRect{20, 40, 360, 40});
  nodes.end_frame();
  ASSERT_EQ(nodes.last().nodes.size(), 3u);
  const SDL_FRect first = tabs.rect_of(0);
  const SDL_FRect second = tabs.rect_of(1);
  EXPECT_FLOAT_EQ(first.x, 20 - 11);
  EXPECT_FLOAT_EQ(first.x + first.w, second.x);  // neighbours share an edge

  EXPECT_TRUE(tabs.click(second.x, 50));  // left edge: this tab
  EXPECT_EQ(tabs.selected, 1);
  EXPECT_TRUE(tabs.click(second.x + second.w, 50));  // right edge: the next tab
  EXPECT_EQ(tabs.selected, 2);
  EXPECT_FALSE(tabs.click(second.x, 80));  // below the bar
  EXPECT_EQ(tabs.selected, 2);

  EXPECT_EQ(tabs.hover(first.x + 1, 45), 3);
  EXPECT_EQ(tabs.hovered, 0);
  EXPECT_EQ(tabs.hover(0, 0), 3);
  EXPECT_EQ(tabs.hovered, -1);

  canvas.read();
  // The chosen tab's underline sits in the bar's bottom two pixels, in gold.
  const auto gold = vaun::ui::Theme::get().color("gold");
  const int mid = static_cast<int>(second.x + second.w / 2);
  EXPECT_NEAR(canvas.at(mid, 78).r, gold.r * 255, 2);
  EXPECT_NEAR(canvas.at(mid, 79).g, gold.g * 255, 2);
  EXPECT_NE(canvas.at(static_cast<int>(first.x + first.w / 2), 78).r, canvas.at(mid, 78).r);

  // Under a panel drawn over the bar, no tab is pressed or lit.
  nodes.begin_frame(1.0f);
  tabs.draw(canvas.painter(), SDL_FRect{20, 40, 360, 40});
  nodes.cover(SDL_FRect{0, 0, 400, 100});
  nodes.end_frame();
  EXPECT_FALSE(tabs.click(first.x + 1, 50));
  EXPECT_EQ(tabs.selected, 2);
  tabs.hover(first.x + 1, 45);
  EXPECT_EQ(tabs.hovered, -1);
}

}  // namespace
