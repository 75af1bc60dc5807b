#include "ui/painter.h"

#include "canvas.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using vaun::test::Box;
using vaun::test::Canvas;
using vaun::test::kWhite;

namespace {

void expect_edges(const Box& got, const Box& expected) {
  EXPECT_EQ(got.left, expected.left);
  EXPECT_EQ(got.top, expected.top);
  EXPECT_EQ(got.right, expected.right);
  EXPECT_EQ(got.bottom, expected.bottom);
}

struct PainterTest : ::testing::Test {
  void SetUp() override { Canvas::get().clear(); }
  Canvas& canvas = Canvas::get();
  vaun::ui::Painter& painter = Canvas::get().painter();
};

TEST_F(PainterTest, FillRectSnapsToWholePixelsAndNeverDrawsTwoPixelHairlines) {
  const struct {
    SDL_FRect rect;
    Box expected;  // left, top, right, bottom
  } cases[] = {
      {{10.4f, 10.6f, 0.3f, 0.3f}, {10, 11, 11, 12}},    // a speck is one pixel
      {{10.0f, 10.0f, 1.5f, 20.0f}, {10, 10, 11, 30}},   // thin: exactly one pixel wide
      {{10.0f, 10.0f, 2.5f, 20.0f}, {10, 10, 13, 30}},   // 12.5 rounds away from zero
      {{20.5f, 40.49f, 30.0f, 1.0f}, {21, 40, 51, 41}},  // a hairline on a half pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
    canvas.clear();
    painter.fill_rect(c.rect, kWhite);
    canvas.read();
    const Box box = canvas.lit();
    expect_edges(box, c.expected);
    // Solid: every pixel of the box is fully drawn.
    EXPECT_EQ(box.count, static_cast<long>(box.right - box.left) * (box.bottom - box.top));
    EXPECT_EQ(canvas.at(box.left, box.top).r, 255);
  }
}

TEST_F(PainterTest, RoundRectBelowHalfAPixelRadiusIsAPlainRect) {
  painter.fill_round_rect(SDL_FRect{10.4f, 20.6f, 30.3f, 10.0f}, 0.4f, kWhite);
  canvas.read();
  const Box round = canvas.lit();
  canvas.clear();
  painter.fill_rect(SDL_FRect{10.4f, 20.6f, 30.3f, 10.0f}, kWhite);
  canvas.read();
  const Box plain = canvas.lit();
  EXPECT_EQ(round.left, plain.left);
  EXPECT_EQ(round.top, plain.top);
  EXPECT_EQ(round.right, plain.right);
  EXPECT_EQ(round.bottom, plain.bottom);
  EXPECT_EQ(round.count, plain.count);
}

TEST_F(PainterTest, DiscHasASolidInsideAndASoftOnePixelEdge) {
  painter.fill_circle(100.0f, 100.0f, 30.0f, kWhite);
  canvas.read();
  EXPECT_EQ(canvas.at(100, 100).r, 255);
  EXPECT_EQ(canvas.at(100, 75).r, 255);
  EXPECT_EQ(canvas.at(100, 68).r, 0);  // 1.5 pixels outside the rim
  const Box box = canvas.lit();
  EXPECT_GE(box.left, 69);
  EXPECT_LE(box.right, 131);
  // Somewhere on the rim the edge is partly covered, not stair-stepped.
  int partial = 0;
  for (int x = 100; x < 132; ++x) {
    const int v = canvas.at(x, 90).r;
    partial += v > 20 && v < 235;
  }
  EXPECT_GE(partial, 1);
}

TEST_F(PainterTest, ThinLinesKeepAOnePixelFootprintAndGetFainter) {
  // A line thinner than a pixel is drawn one pixel wide with its alpha scaled, so
  // a column across it carries half the ink of a one-pixel line.
  painter.line(20.0f, 40.5f, 200.0f, 40.5f, 1.0f, kWhite);
  painter.line(20.0f, 80.5f, 200.0f, 80.5f, 0.5f, kWhite);
  canvas.read();
  auto column_ink = [&](int y0, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y) sum += canvas.at(100, y).r;
    return sum;
  };
  const int full = column_ink(30, 50);
  const int half = column_ink(70, 90);
  EXPECT_NEAR(full, 255, 20);
  EXPECT_NEAR(half, 128, 15);
  const Box thin = canvas.lit(0, 70, Canvas::kWidth, 90);
  EXPECT_LE(thin.bottom - thin.top, 2);
}

TEST_F(PainterTest, PillOutlineStaysInsideItsRect) {
  // Radius beyond half the height makes a pill; where the two round ends meet the
  // flat sides have no length, which must not bulge the stroke outwards.
  const SDL_FRect r{50.0f, 50.0f, 200.0f, 40.0f};
  painter.stroke_round_rect(r, 100.0f, 4.0f, kWhite);
  canvas.read();
  const Box box = canvas.lit(0, 0, Canvas::kWidth, Canvas::kHeight, 30);
  EXPECT_GE(box.left, 49);
  EXPECT_LE(box.right, 251);
  EXPECT_GE(box.top, 49);
  EXPECT_LE(box.bottom, 91);
  // The round ends are really round: the stroke sits at mid-height of each end.
  EXPECT_GT(canvas.at(51, 70).r, 200);
  EXPECT_GT(canvas.at(248, 70).r, 200);
  EXPECT_EQ(canvas.at(51, 52).r, 0);
}

TEST_F(PainterTest, ClipStackIntersectsAndAnEmptyIntersectionDrawsNothing) {
  const SDL_FRect everything{0, 0, Canvas::kWidth, Canvas::kHeight};
  painter.push_clip(SDL_FRect{10.7f, 10.2f, 100.2f, 50.0f});  // floor x/y, ceil w/h
  EXPECT_EQ(painter.clips.back().x, 10);
  EXPECT_EQ(painter.clips.back().w, 101);
  painter.push_clip(SDL_FRect{200, 200, 50, 50});  // entirely outside the first
  EXPECT_EQ(painter.clips.back().w, 0);
  painter.fill_rect(everything, kWhite);
  canvas.read();
  EXPECT_EQ(canvas.lit().count, 0);

  painter.pop_clip();
  painter.push_clip(SDL_FRect{60, 0, 100, 40});  // overlaps: x 60..111, y 10..40
  painter.fill_rect(everything, kWhite);
  canvas.read();
  Box box = canvas.lit();
  EXPECT_EQ(box.left, 60);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 111);
  EXPECT_EQ(box.bottom, 40);

  painter.pop_clip();
  painter.pop_clip();
  EXPECT_TRUE(painter.clips.empty());
  painter.fill_rect(everything, kWhite);
  canvas.read();
  EXPECT_EQ(canvas.lit().count, static_cast<long>(Canvas::kWidth) * Canvas::kHeight);
  painter.pop_clip();  // unbalanced: harmless
}

struct Band {
  SDL_Rect clip;
  float alpha;
};

std::vector<Band> faded_bands(vaun::ui::Painter& painter, const SDL_FRect& r, float fade) {
  std::vector<Band> bands;
  painter.draw_faded(r, r.y, r.y + r.h, fade, [&](const SDL_FRect&, float alpha) {
    bands.push_back(Band{painter.clips.back(), alpha});
  });
  EXPECT_TRUE(painter.clips.empty());
  return bands;
}

TEST_F(PainterTest, DrawFadedWithoutFadeIsOnePass) {
  const auto bands = faded_bands(painter, SDL_FRect{0, 10.4f, 300, 250}, 0.0f);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].clip.y, 10);
  EXPECT_EQ(bands[0].clip.h, 250);
  EXPECT_FLOAT_EQ(bands[0].alpha, 1.0f);
}

TEST_F(PainterTest, DrawFadedBandsTheEdgesAndDrawsTheMiddleOnce) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    vaun::ui::Theme::get().scale = scale;
    const int band = scale == 1.0f ? 3 : 6;
    const auto bands = faded_bands(painter, SDL_FRect{0, 0, 300, 400}, 40.0f);
    int y = 0;
    int full = 0;
    float last_alpha = -1.0f;
    bool past_middle = false;
    for (const Band& b : bands) {
      EXPECT_EQ(b.clip.y, y);  // contiguous, no gaps or overlaps
      y += b.clip.h;
      if (b.clip.h > band) {
        ++full;
        EXPECT_FLOAT_EQ(b.alpha, 1.0f);
        EXPECT_EQ(b.clip.y + b.clip.h, 360);
        past_middle = true;
        last_alpha = 1.0f;
      } else if (!past_middle) {
        EXPECT_GT(b.alpha, last_alpha);  // fading in from the top
        last_alpha = b.alpha;
      } else {
        EXPECT_LE(b.alpha, last_alpha);  // fading out towards the bottom
        last_alpha = b.alpha;
      }
    }
    EXPECT_EQ(y, 400);
    EXPECT_EQ(full, 1);
    EXPECT_LT(bands.front().alpha, 0.1f);
    EXPECT_LT(bands.back().alpha, 0.1f);
  }
}

TEST_F(PainterTest, DrawFadedFadesWhatTheCallbackDraws) {
  painter.draw_faded(SDL_FRect{0, 0, 100, 200}, 0, 200, 40, [&](const SDL_FRect& r, float alpha) {
    painter.fill_rect(r, SDL_FColor{1, 1, 1, alpha});
  });
  canvas.read();
  EXPECT_LT(canvas.at(50, 1).r, 20);
  EXPECT_GT(canvas.at(50, 30).r, canvas.at(50, 10).r);
  EXPECT_EQ(canvas.at(50, 100).r, 255);
  EXPECT_LT(canvas.at(50, 198).r, 20);
}

TEST_F(PainterTest, ShapesWithTooFewPointsDrawNothing) {
  const SDL_FPoint one[] = {{10, 10}};
  const SDL_FPoint two[] = {{10, 10}, {50, 50}};
  painter.polyline(one, 2.0f, kWhite);
  painter.fill_polygon(two, kWhite);
  painter.fill_band(one, two, kWhite);
  canvas.read();
  EXPECT_EQ(canvas.lit().count, 0);
  EXPECT_TRUE(painter.vertices.empty());
  EXPECT_TRUE(painter.indices.empty());
}

// Gradients are drawn as strips of plain fills; they must cover the pixels the
// same rectangle drawn as triangles covered (its corners cut to whole pixels),
// fade evenly along their axis and stay even across it.
TEST_F(PainterTest, GradientsCoverTheirRectangleAndFadeEvenlyAlongOneAxis) {
  const SDL_FColor clear{1.0f, 1.0f, 1.0f, 0.0f};
  const struct {
    const char* name;
    bool across;
    SDL_FRect rect;
    Box expected;  // left, top, right, bottom
  } cases[] = {
      {"down, whole pixels", false, {10.0f, 10.0f, 60.0f, 40.0f}, {10, 10, 70, 50}},
      {"down, on half pixels", false, {20.5f, 30.5f, 40.0f, 24.0f}, {20, 30, 60, 54}},
      {"a one-pixel line across", true, {12.0f, 40.5f, 80.0f, 1.0f}, {12, 40, 92, 41}},
      {"across, fractional", true, {15.7f, 22.2f, 50.6f, 18.4f}, {15, 22, 66, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.clear();
    if (c.across) {
      painter.gradient_h(c.rect, kWhite, clear);
    } else {
      painter.gradient_v(c.rect, kWhite, clear);
    }
    canvas.read();
    const Box box = canvas.lit();
    expect_edges(box, c.expected);
    const int length = c.across ? box.right - box.left : box.bottom - box.top;
    const int breadth = c.across ? box.bottom - box.top : box.right - box.left;
    int previous = 256;
    for (int i = 0; i < length; ++i) {
      const auto at = [&](int j) {
        return c.across ? canvas.at(box.left + i, box.top + j).r : canvas.at(box.left + j, box.top + i).r;
      };
      const int first = at(0);
      EXPECT_LE(first, previous) << "step " << i;
      previous = first;
      for (int j = 1; j < breadth; ++j) {
        ASSERT_EQ(at(j), first) << "step " << i << ", across " << j;
      }
    }
    EXPECT_GT(canvas.at(box.left, box.top).r, 230);
  }
}

}  // namespace

namespace {

// A half-transparent fill blends every pixel inside the shape exactly once: where
// two of its triangles overlapped a pixel would come out brighter, where they
// left a gap it would stay dark.
TEST_F(PainterTest, TranslucentFillsBlendEachInsidePixelOnce) {
  const SDL_FColor half{1.0f, 1.0f, 1.0f, 0.5f};
  const struct {
    const char* name;
    SDL_FRect inside;  // well within the shape, away from its soft edge
    std::function<void()> draw;
  } cases[] = {
      {"wide round rect", {30, 26, 140, 28}, [&] { painter.fill_round_rect({10.3f, 20.6f, 180.0f, 40.0f}, 14.0f, half); }},
      {"tall pill", {26, 30, 8, 100}, [&] { painter.fill_round_rect({20.0f, 20.0f, 20.0f, 120.0f}, 10.0f, half); }},
      {"soft shadow", {40, 40, 80, 60}, [&] { painter.soft_round_rect({20.0f, 20.0f, 120.0f, 100.0f}, 10.0f, 12.0f, half); }},
      {"circle", {85, 85, 30, 30}, [&] { painter.fill_circle(100.5f, 100.5f, 40.0f, half); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.clear();
    c.draw();
    canvas.read();
    const int once = canvas.at(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)).r;
    EXPECT_NEAR(once, 128, 2);
    for (int y = static_cast<int>(c.inside.y); y < static_cast<int>(c.inside.y + c.inside.h); ++y) {
      for (int x = static_cast<int>(c.inside.x); x < static_cast<int>(c.inside.x + c.inside.w); ++x) {
        ASSERT_EQ(canvas.at(x, y).r, once) << "at " << x << "," << y;
      }
    }
  }
}

}  // namespace
