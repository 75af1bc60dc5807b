/*
 * Tests CreateUi, the immediate-mode helper that records clickable targets into a Hit list while
 * drawing, and the widgets built on it. Drawing tests paint into the shared Canvas singleton, call
 * read() to pull the pixels back, and compare them with Theme colours within a small tolerance.
 * Hit tests wrap drawing in one_frame, so frame_nodes().last() holds the frame's accessibility
 * nodes. They then pass the recorded hits to click_hits to check which callback a press runs.
 * Theme::get().scale is shared state, so any test that changes it sets it back to 1.
 */
#include "create/create_ui.h"

#include "../ui/canvas.h"
#include "create/create_state.h"
#include "hit_rects.h"
#include "ui/scroll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vaun::client;
using vaun::test::Canvas;
using vaun::test::Pixel;
using vaun::test::one_frame;
using vaun::test::pixel_of;
using vaun::test::rect_of;
namespace key = vaun::ui::key;
using vaun::ui::Theme;

// Compares only r, g and b, ignoring alpha, and each bound is inclusive: with tolerance 8, a
// wanted 200 accepts 192 through 208.
bool near(const Pixel& p, SDL_FColor c, int tolerance = 8) {
  const Pixel want = pixel_of(c);
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

// Whether any pixel of the region is drawn in colour c.
bool shows(const Canvas& canvas, const SDL_FRect& r, SDL_FColor c) {
  // Bounds are truncated to int and the end is exclusive, so a region {10, 20, 5, 5} scans x
  // 10..14 and y 20..24.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      // Uses a tolerance of 6, tighter than near's default, so a colour blended only slightly
      // toward another still counts.
      if (near(canvas.at(x, y), c, 6)) return true;
    }
  }
  return false;
}

bool same_rect(const SDL_FRect& a, const SDL_FRect& b) {
  // Exact float equality holds here because every rectangle in these tests uses small integers,
  // which floats represent exactly.
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(CreateUi, HitsAreClippedToTheRowsOfTheArea) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  // The area covers rows 100 to 200. A target from 80 to 120 keeps rows 100..120 (height 20), and
  // one from 190 to 230 keeps 190..200 (height 10). One starting at 200 keeps no rows and is
  // dropped.
  const struct {
    const char* name;
    SDL_FRect rect;
    bool recorded;
    SDL_FRect kept;
  } cases[] = {
      {"inside", {10, 120, 50, 20}, true, {10, 120, 50, 20}},
      {"across the top", {10, 80, 50, 40}, true, {10, 100, 50, 20}},
      {"across the bottom", {10, 190, 50, 40}, true, {10, 190, 50, 10}},
      {"above", {10, 40, 50, 40}, false, {}},
      {"just touching the bottom", {10, 200, 50, 10}, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<Hit> hits;
    one_frame([&] {
      CreateUi ui{canvas.painter(), 0, 0, {0, 100, 400, 100}, &hits};
      ui.add_hit(c.rect, vaun::ui::NodeSpec{.name = "target"}, [] {});
    });
    ASSERT_EQ(hits.size(), c.recorded ? 1u : 0u) << c.name;
    // A target clipped away entirely must add no node either, so the frame's node count matches
    // the hit count.
    EXPECT_EQ(vaun::ui::frame_nodes().last().nodes.size(), hits.size()) << c.name << ": a node only with a target";
    if (c.recorded) {
      EXPECT_TRUE(same_rect(rect_of(hits[0]), c.kept)) << c.name;
    }
  }
  // With no hit list, add_hit records nothing and returns -1.
  CreateUi without{canvas.painter(), 0, 0, {0, 0, 400, 300}, nullptr};
  EXPECT_EQ(without.add_hit({0, 0, 10, 10}, vaun::ui::NodeSpec{.name = "target"}, [] {}), -1);  // no crash
}

// Two overlapping targets, a third beside them, and a panel drawn later over the
// third and the right part of the second.
struct Targets {
  std::vector<Hit> hits;
  std::vector<std::string> ran;

  void draw(Canvas& canvas) {
    one_frame([&] {
      CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, &hits};
      ui.add_hit({0, 0, 100, 100}, vaun::ui::NodeSpec{.name = "under"}, [this] { ran.push_back("under"); });
      ui.add_hit({50, 50, 100, 100}, vaun::ui::NodeSpec{.name = "over"}, [this] { ran.push_back("over"); });
      ui.add_hit({130, 200, 40, 40}, vaun::ui::NodeSpec{.name = "beside"}, [this] { ran.push_back("beside"); });
      // Covering after the targets are added hides x 120..200. That covers "beside" (x 130..170)
      // wholly and "over" from x 120 to its right edge at 150.
      vaun::ui::frame_nodes().cover({120, 0, 80, 300});
    });
  }
};

TEST(CreateUi, APressRunsTheTopmostTargetAndNothingUnderAPanel) {
  const struct {
    const char* where;
    float x, y;
    const char* runs;  // null: nothing
  } cases[] = {
      {"where both lie", 60, 60, "over"},
      {"only the lower one", 10, 10, "under"},
      {"the lower one's last pixel", 99, 40, "under"},
      {"the upper one's last pixel left of the panel", 119, 119, "over"},
      {"the upper one under the panel", 130, 120, nullptr},
      {"one wholly under the panel", 150, 220, nullptr},
      {"past the right edge", 150, 20, nullptr},
      {"nothing there", 300, 280, nullptr},
  };
  // Each case draws fresh Targets, so ran starts empty and no press leaks into the next case.
  for (const auto& c : cases) {
    Targets targets;
    targets.draw(Canvas::get());
    // click_hits reports true only when some target's callback actually ran.
    EXPECT_EQ(click_hits(targets.hits, c.x, c.y), c.runs != nullptr) << c.where;
    const std::vector<std::string> want = c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{};
    EXPECT_EQ(targets.ran, want) << c.where;
  }
}

TEST(CreateUi, APressFindsItsTargetAmongTwoOfOneName) {
  // Two chips of one name in two lists: each press runs the one it reaches.
  std::vector<std::string> ran;
  std::vector<Hit> hits;
  one_frame([&] {
    CreateUi ui{Canvas::get().painter(), 0, 0, {0, 0, 400, 300}, &hits};
    // Both chips share one name but sit at y 10 and y 100. The presses at y 110 and then y 20 must
    // each pick their chip by position, which the order in ran shows.
    chip(ui, "Athletics", 10, 10, false, true, [&] { ran.push_back("first list"); });
    chip(ui, "Athletics", 10, 100, false, true, [&] { ran.push_back("second list"); });
  });
  EXPECT_TRUE(click_hits(hits, 20, 110));
  EXPECT_TRUE(click_hits(hits, 20, 20));
  EXPECT_EQ(ran, (std::vector<std::string>{"second list", "first list"}));
}

TEST(CreateUi, APressOnAFrameOtherThanTheTargetsOwnRunsNothing) {
  std::vector<Hit> hits;
  int ran = 0;
  one_frame([&] {
    CreateUi ui{Canvas::get().painter(), 0, 0, {0, 0, 400, 300}, &hits};
    ui.add_hit({0, 0, 100, 100}, vaun::ui::NodeSpec{.name = "Wake"}, [&] { ++ran; });
  });
  // A second frame replaces the last frame with a different node over the same rect. Hits recorded
  // in the first frame then no longer match, and the press runs nothing.
  one_frame([] {
    vaun::ui::frame_nodes().add(vaun::ui::NodeSpec{
        .id = vaun::ui::node_id("other"), .role = vaun::ui::Role::Button, .rect = {0, 0, 100, 100},
        .action = vaun::ui::Action::Press});
  });
  EXPECT_FALSE(click_hits(hits, 50, 50));
  EXPECT_EQ(ran, 0);
}

TEST(CreateUi, ThePointerCountsOnlyInsideTheArea) {
  Canvas& canvas = Canvas::get();
  // The pointer is at (30, 30). {20, 20, 20, 20} spans 20..40 and holds it, while {0, 0, 30, 30}
  // ends at 30, which is exclusive.
  CreateUi ui{canvas.painter(), 30, 30, {0, 0, 100, 100}, nullptr};
  EXPECT_TRUE(ui.hovered({20, 20, 20, 20}));
  EXPECT_FALSE(ui.hovered({0, 0, 30, 30}));  // right and bottom edges are out
  // Moving the area's top to 40 puts the pointer above the area, so even a rect containing it is
  // not hovered.
  ui.area = {0, 40, 100, 100};
  EXPECT_FALSE(ui.hovered({20, 20, 20, 20}));
}

TEST(CreateUi, ScrollRegionClipsItsTargetsAndRestoresTheArea) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  std::vector<Hit> hits;
  CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, &hits};
  CreateState state;
  vaun::ui::ScrollState scroll;
  one_frame([&] {
    // The region spans rows 50..150. The first hit (130..170) is cut to height 20 at the region's
    // bottom, and the second (160..200) lies wholly below and is dropped.
    ui.scroll_region({20, 50, 200, 100}, scroll, state, nullptr, [](CreateCtx& ctx) {
      EXPECT_EQ(ctx.x, 20.0f);
      EXPECT_EQ(ctx.width, 200.0f);
      EXPECT_EQ(ctx.y, 58.0f);  // 8 below the top
      ctx.ui.add_hit({20, 130, 100, 40}, vaun::ui::NodeSpec{.name = "out of the bottom"}, [] {});
      ctx.ui.add_hit({20, 160, 100, 40}, vaun::ui::NodeSpec{.name = "wholly below"}, [] {});
      ctx.y += 60;
    });
  });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(same_rect(rect_of(hits[0]), {20, 130, 100, 20}));
  EXPECT_TRUE(same_rect(ui.area, {0, 0, 400, 300}));
  EXPECT_FLOAT_EQ(scroll.view, 100.0f);
  // The content length checked is the 8 rows of leading, the 60 the callback advanced, and a
  // further 40.
  EXPECT_FLOAT_EQ(scroll.content, 8.0f + 60.0f + 40.0f);
}

// Draws a region whose content paints it white and runs `length` down.
void white_region(Canvas& canvas, vaun::ui::ScrollState& scroll, float length) {
  CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, nullptr};
  CreateState state;
  ui.scroll_region({20, 20, 200, 200}, scroll, state, nullptr, [&](CreateCtx& ctx) {
    ctx.ui.painter.fill_rect({20, 20, 200, 200}, vaun::test::kWhite);
    ctx.y += length;
  });
  // Pixels are only visible to at() after read() copies them back from the renderer.
  canvas.read();
}

TEST(CreateUi, ScrollRegionFadesAndShowsABarOnlyWhenContentOverflows) {
  Canvas& canvas = Canvas::get();
  const SDL_FColor bg = Theme::get().color(key::bg);
  const Pixel white = pixel_of(vaun::test::kWhite);
  // Comparing channel sums is enough here, since the background differs from white in total
  // brightness.
  auto is_white = [&](int x, int y) { return canvas.at(x, y).sum() == white.sum(); };

  const struct {
    float length;
    bool overflows;
  } cases[] = {{100, false}, {1000, true}};
  vaun::ui::ScrollState long_scroll;
  for (const auto& c : cases) {
    canvas.clear(bg);
    long_scroll = {};
    white_region(canvas, long_scroll, c.length);
    // Row 218 is two rows above the region's bottom (220), where an overflowing region fades.
    // Column 215 sits just inside its right edge, where the bar is drawn.
    EXPECT_EQ(!is_white(100, 218), c.overflows) << "bottom fade, content " << c.length;
    EXPECT_EQ(!is_white(215, 30), c.overflows) << "scroll bar, content " << c.length;
    EXPECT_TRUE(is_white(100, 21)) << "no top fade at the top, content " << c.length;
  }

  long_scroll.target = 300;
  // The offset moves toward the target over successive frames, and 120 frames are enough for it to
  // arrive at 300.
  for (int frame = 0; frame < 120; ++frame) white_region(canvas, long_scroll, 1000);
  EXPECT_FLOAT_EQ(long_scroll.offset, 300.0f);
  EXPECT_FALSE(is_white(100, 21)) << "top fade once scrolled";
}

TEST(CreateUi, DisabledPillIsFaintAndNeverHovers) {
  Canvas& canvas = Canvas::get();
  const Theme& theme = Theme::get();
  struct Drawn {
    SDL_FRect rect;
    Pixel inside;
    int border;
  };
  auto draw = [&](bool enabled) {
    canvas.clear();
    CreateUi ui{canvas.painter(), 40, 40, {0, 0, 400, 300}, nullptr};
    const SDL_FRect r = pill_button(ui, "CONTINUE", 30, 20, false, enabled, vaun::ui::kAlignLeft, [] {});
    canvas.read();
    int border = 0;
    // Takes the brightest pixel in rows 18..22 at the pill's centre column, around its top edge at
    // y 20, as the border's strength.
    for (int y = 18; y < 23; ++y) border = std::max(border, canvas.at(static_cast<int>(r.x + r.w / 2), y).sum());
    // The pointer at (40, 40) lies inside the pill drawn at (30, 20), so an enabled pill shows its
    // hover fill at this sample point.
    return Drawn{r, canvas.at(static_cast<int>(r.x) + 12, static_cast<int>(r.y + r.h / 2)), border};
  };
  const Drawn on = draw(true);
  // Insets the pill by 15 horizontally and 8 vertically so only label pixels are tested, not the
  // border.
  const SDL_FRect label{on.rect.x + 15, on.rect.y + 8, on.rect.w - 30, on.rect.h - 16};
  EXPECT_TRUE(shows(canvas, label, theme.color(key::gold)));
  EXPECT_FALSE(shows(canvas, label, theme.color(key::ink_faint)));
  const Drawn off = draw(false);
  EXPECT_TRUE(shows(canvas, label, theme.color(key::ink_faint)));
  EXPECT_FALSE(shows(canvas, label, theme.color(key::gold)));

  EXPECT_TRUE(near(on.inside, theme.color(key::card_hover), 3));
  // A disabled pill draws no fill even though the pointer rests on it.
  EXPECT_EQ(off.inside.sum(), 0) << "no hover fill";
  EXPECT_LT(off.border, on.border);
  EXPECT_GT(off.border, 0);
  EXPECT_FLOAT_EQ(on.rect.h, 42.0f);
  EXPECT_TRUE(same_rect(on.rect, off.rect));
}

TEST(CreateUi, PillAlignsByItsLeftCentreOrRight) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, nullptr};
  // The x argument anchors the pill's left edge, centre or right edge, depending on the alignment.
  const SDL_FRect left = pill_button(ui, "BACK", 200, 10, true, true, vaun::ui::kAlignLeft, [] {});
  const SDL_FRect centre = pill_button(ui, "BACK", 200, 60, true, true, vaun::ui::kAlignCenter, [] {});
  const SDL_FRect right = pill_button(ui, "BACK", 200, 110, true, true, vaun::ui::kAlignRight, [] {});
  EXPECT_FLOAT_EQ(left.x, 200.0f);
  EXPECT_FLOAT_EQ(centre.x + centre.w / 2, 200.0f);
  EXPECT_FLOAT_EQ(right.x + right.w, 200.0f);
  EXPECT_GT(left.w, 44.0f);
}

TEST(CreateUi, SelectedChipIsWiderAndShowsTheDiamond) {
  Canvas& canvas = Canvas::get();
  for (float scale : {1.0f, 2.0f}) {
    canvas.clear();
    Theme::get().scale = scale;
    std::vector<Hit> hits;
    CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, &hits};
    // chip returns its drawn width, which the scale loop compares between plain and selected
    // chips.
    const float plain = chip(ui, "Elvish", 10, 10, false, true, [] {});
    const float selected = chip(ui, "Elvish", 10, 100, true, true, [] {});
    // This third chip is selected but cannot be clicked.
    chip(ui, "Elvish", 10, 200, true, false, [] {});
    canvas.read();
    EXPECT_FLOAT_EQ(selected - plain, 14.0f * scale);
    EXPECT_EQ(hits.size(), 2u) << "a chip that cannot be clicked records nothing";
    const SDL_FColor gold = Theme::get().color(key::gold);
    // The diamond is checked 20 and 17 units (times scale) from the chip's corner. It is only
    // present on the selected chip at y 100.
    const int cx = static_cast<int>(10 + 20 * scale);
    EXPECT_TRUE(near(canvas.at(cx, static_cast<int>(100 + 17 * scale)), gold)) << scale;
    EXPECT_FALSE(near(canvas.at(cx, static_cast<int>(10 + 17 * scale)), gold)) << scale;
  }
  // Restores the shared scale so later tests draw at 1.
  Theme::get().scale = 1.0f;
}

// A chip with a tooltip is one node, read with the tooltip's words; the tooltip shows over it.
TEST(CreateUi, AChipCarriesItsTooltip) {
  std::vector<Hit> hits;
  one_frame([&] {
    CreateUi ui{Canvas::get().painter(), 0, 0, {0, 0, 400, 300}, &hits};
    // The tooltip's ** markup is stripped from the node description, while the node keeps the
    // chip's label as its name.
    chip(ui, "Elvish", 10, 10, false, true, [] {}, "**Elvish** Spoken by elves.");
  });
  const vaun::ui::NodeFrame& frame = vaun::ui::frame_nodes().last();
  ASSERT_EQ(frame.nodes.size(), 1u);
  EXPECT_EQ(frame.name(frame.nodes[0]), "Elvish");
  EXPECT_EQ(frame.description(frame.nodes[0]), "Elvish Spoken by elves.");
  EXPECT_EQ(frame.tip_at(20, 20), &frame.nodes[0]);
}

TEST(CreateUi, SectionHeaderDrawsTheSubtitleOnlyWhenGiven) {
  Canvas& canvas = Canvas::get();
  for (const char* subtitle : {"", "pick two"}) {
    canvas.clear();
    std::vector<Hit> hits;
    CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, &hits};
    CreateState state;
    // The fields are x 20, width 300 and y 50, so the hairline is expected to span x 20..320.
    CreateCtx ctx{ui, state, 20, 300, 50};
    section_header(ctx, "Skills", subtitle);
    canvas.read();
    // The header advances y by 40, from 50 to 90.
    EXPECT_FLOAT_EQ(ctx.y, 90.0f);
    const float title = vaun::ui::measure_tracked(vaun::ui::caps_font(12.0f), "SKILLS", 1.2f);
    // Looks only to the right of the tracked title plus a 6-unit gap, so the title itself never
    // counts as subtitle ink.
    const long beside = canvas.lit(static_cast<int>(20 + title + 6), 40, 320, 75).count;
    EXPECT_EQ(beside > 0, *subtitle != '\0') << subtitle;
    const vaun::test::Box hairline = canvas.lit(0, 76, 400, 77);
    EXPECT_EQ(hairline.left, 20);
    EXPECT_EQ(hairline.right, 320);
    // Nothing may be drawn below the hairline row.
    EXPECT_EQ(canvas.lit(0, 77, 400, 300).count, 0);
  }
}

TEST(CreateUi, ParagraphAdvancesByWhatItDrewAndSkipsLinesOutsideTheArea) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  CreateUi ui{canvas.painter(), 0, 0, {0, 0, 400, 300}, nullptr};
  CreateState state;
  // Uses x 20 and width 200. With the 10-unit indent, text must stay within columns 30..220.
  CreateCtx ctx{ui, state, 20, 200, 20};
  const std::string text = "A long walk through the *woad* fields, under a low and patient sky.";
  const float height = paragraph(ctx, text, 15.0f, vaun::test::kWhite, false, 10.0f);
  canvas.read();
  EXPECT_GT(height, 2 * 15.0f);  // wrapped onto two lines at least
  EXPECT_FLOAT_EQ(ctx.y, 20.0f + height);
  const vaun::test::Box drawn = canvas.lit();
  EXPECT_GE(drawn.left, 30);  // the indent
  EXPECT_LE(drawn.right, 220);

  canvas.clear();
  ui.area = {0, 0, 400, 30};
  // The area now ends at row 30, so a paragraph starting at y 200 draws nothing. It still returns
  // its full height, so the layout below it stays put.
  CreateCtx below{ui, state, 20, 200, 200};
  EXPECT_FLOAT_EQ(paragraph(below, text, 15.0f, vaun::test::kWhite, false, 10.0f), height);
  canvas.read();
  EXPECT_EQ(canvas.lit().count, 0);
}

}  // namespace
