// The sheet's layout toolkit: headings and gaps, rows with their marks and
// tooltips, two columns, and the diamonds of limited uses.
#include "sheet/sheet_ctx.h"

#include "sheet/drawer.h"
#include "sheet_page.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vaun::client {
namespace {

TEST(SheetCtx, AGapBeforeAHeadingIsTakenBackOnce) {
  test::Page& page = test::sheet_page();
  SheetDrawer drawer;
  SheetCtx ctx{page.painter(), 100.0f, 370.0f, 100.0f, &drawer};
  ctx.heading("Conditions");
  EXPECT_FLOAT_EQ(ctx.y, 148.0f) << "20 above the title, 28 for it";
  ctx.gap();
  const float item_end = ctx.y - 12.0f;
  ctx.heading("Saving throws");
  EXPECT_FLOAT_EQ(ctx.y, item_end + 48.0f) << "a heading after a gap starts 20 below the item, not 32";
  ctx.row("Strength", "+3", kProficient, "");
  ctx.row("Dexterity", "+1", kUntrained, "");
  const float rows_end = ctx.y;
  ctx.heading("Skills");
  EXPECT_FLOAT_EQ(ctx.y, rows_end + 48.0f) << "the gap was spent: the next heading keeps clear of the rows";

  SheetCtx bare{page.painter(), 100.0f, 370.0f, 100.0f};
  bare.gap();
  bare.heading("Skills");
  EXPECT_FLOAT_EQ(bare.y, 100.0f + 12.0f + 48.0f) << "without a drawer nothing is taken back";
  EXPECT_FALSE(bare.show_all_skills());
  EXPECT_EQ(bare.minute(), -1);
}

TEST(SheetCtx, TwoColumnsPutTheOddItemOnTheLeft) {
  test::Page& page = test::sheet_page();
  for (int count : {1, 2, 5, 6}) {
    SCOPED_TRACE(count);
    SheetCtx ctx{page.painter(), 100.0f, 374.0f, 200.0f};
    std::vector<float> xs;
    std::vector<float> ys;
    ctx.two_columns(count, [&](SheetCtx& column, int) {
      xs.push_back(column.x);
      ys.push_back(column.y);
      EXPECT_FLOAT_EQ(column.width, 170.0f);
      column.y += 26.0f;
    });
    const int left = (count + 1) / 2;
    for (int i = 0; i < count; ++i) {
      EXPECT_FLOAT_EQ(xs[static_cast<size_t>(i)], i < left ? 100.0f : 304.0f) << i;
      EXPECT_FLOAT_EQ(ys[static_cast<size_t>(i)], 200.0f + 26.0f * static_cast<float>(i < left ? i : i - left)) << i;
    }
    EXPECT_FLOAT_EQ(ctx.y, 200.0f + 26.0f * static_cast<float>(left) - 3.0f);
  }
}

TEST(SheetCtx, RowMarksAndTheirExplanations) {
  test::Page& page = test::sheet_page();
  const ui::Theme& theme = ui::Theme::get();
  const test::Pixel weld = test::pixel_of(theme.color(ui::key::weld));
  auto weld_like = [&](test::Pixel p) { return std::abs(p.r - weld.r) < 40 && std::abs(p.g - weld.g) < 40 && p.b < 120; };
  struct Case {
    int mark;
    bool dot;   // a filled dot
    bool ring;  // the expertise ring
  };
  for (const Case c : {Case{kProficient, true, false}, Case{kExpertise, true, true}, Case{kUntrained, false, false}}) {
    SCOPED_TRACE(c.mark);
    page.clear();
    test::point_at(200.0f, 110.0f);
    SheetCtx ctx{page.painter(), 100.0f, 370.0f, 100.0f};
    ctx.row("Athletics", "+5", c.mark, "");
    EXPECT_FLOAT_EQ(ctx.y, 126.0f);
    page.read();
    // The mark sits on the middle of the line's small letters, 4 in from the left.
    int first = -1;
    int last = -1;
    for (int y = 100; y < 126; ++y) {
      if (!weld_like(page.at(104, y))) continue;
      if (first < 0) first = y;
      last = y;
    }
    EXPECT_EQ(first >= 0, c.dot);
    if (first >= 0) {
      const int centre = (first + last) / 2;
      EXPECT_GT(centre, 106);
      EXPECT_LT(centre, 122);
      // The ring passes about 5 to the right of the dot's centre.
      const int ring = std::max(page.at(108, centre).sum(), page.at(109, centre).sum());
      EXPECT_EQ(ring > 150, c.ring) << ring;
    }
    const char* term = c.mark == kExpertise ? "expertise" : c.mark == kProficient ? "proficient" : "untrained";
    EXPECT_EQ(test::tip_shown(), ui::Glossary::get().lookup("terms", term));
    EXPECT_FALSE(test::tip_shown().empty());
  }

  // Without a mark, a tooltip makes the label a dotted word.
  auto underline_band = [&](const char* tooltip) {
    page.clear();
    test::point_at(200.0f, 110.0f);
    SheetCtx ctx{page.painter(), 100.0f, 370.0f, 100.0f};
    ctx.row("Passive Perception", "14", kNoMark, tooltip);
    page.read();
    return page.lit(100, 118, 300, 128).count;
  };
  const long plain = underline_band("");
  EXPECT_EQ(test::tip_shown(), "");
  const long dotted = underline_band("**Passive Perception** noticing");
  EXPECT_EQ(test::tip_shown(), "**Passive Perception** noticing");
  EXPECT_GT(dotted, plain + 20) << "dots under the label";
}

// A row's tooltip zone is a node a screen reader reads: the words shown, the
// figure, and the tooltip as its description; a row out of view registers none.
TEST(SheetCtx, ATooltipZoneRegistersWhatItShowsWithItsExplanation) {
  test::Page& page = test::sheet_page();
  const struct {
    const char* why;
    float clip_top;
    bool registered;
  } cases[] = {{"in view", 0.0f, true}, {"scrolled above the body", 200.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    test::point_at(200.0f, 110.0f);
    SheetCtx ctx{page.painter(), 100.0f, 370.0f, 100.0f};
    ctx.clip_top = c.clip_top;
    ctx.row("Passive Perception", "14", kNoMark, "**Passive Perception** noticing");
    ui::frame_nodes().end_frame();
    const ui::NodeFrame& frame = ui::frame_nodes().last();
    ASSERT_EQ(frame.nodes.size(), c.registered ? 1u : 0u);
    if (c.registered) {
      const ui::Node& row = frame.nodes[0];
      EXPECT_EQ(row.role, ui::Role::StaticText);
      EXPECT_EQ(frame.name(row), "Passive Perception");
      EXPECT_EQ(frame.value(row), "14");
      EXPECT_EQ(frame.description(row), "Passive Perception noticing");
      EXPECT_EQ(frame.tip(row), "**Passive Perception** noticing");
    }
  }
}

TEST(Pips, FilledFromTheLeftWithTheCountBeforeThem) {
  test::Page& page = test::sheet_page();
  const SDL_FColor gold = ui::Theme::get().color(ui::key::gold);
  const float left = pips(page.painter(), 500.0f, 100.0f, 1, 3, gold);
  page.read();
  // Centres at 495, 481 and 467; the first one of three is the filled one.
  EXPECT_GT(page.at(467, 100).sum(), 300) << "filled";
  EXPECT_LT(page.at(481, 100).sum(), 60) << "empty";
  EXPECT_LT(page.at(495, 100).sum(), 60) << "empty";
  EXPECT_GT(page.at(481, 96).sum() + page.at(481, 95).sum(), 100) << "but outlined";
  EXPECT_LT(left, 467.0f - 4.6f - 10.0f) << "the count stands to the left";
  EXPECT_GT(page.lit(static_cast<int>(left), 90, 460, 110).count, 20) << "\"1 of 3\"";

  page.clear();
  EXPECT_FLOAT_EQ(pips(page.painter(), 500.0f, 100.0f, 0, 0, gold), 500.0f);
  page.read();
  EXPECT_EQ(page.lit().count, 0) << "nothing for no uses";

  // A pool of a hundred uses is one diamond and its count, not a row across the sheet.
  page.clear();
  const float pool = pips(page.painter(), 500.0f, 100.0f, 150, 100, gold);
  page.read();
  EXPECT_GT(pool, 500.0f - 120.0f);
  EXPECT_GT(page.at(495, 100).sum(), 300) << "uses left: filled";
  EXPECT_EQ(page.lit(0, 0, static_cast<int>(pool) - 1, 1000).count, 0);
}

}  // namespace
}  // namespace vaun::client
