#include "ui/backdrop.h"

#include "canvas.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>

using vaun::test::Canvas;
using vaun::ui::Backdrop;
using vaun::ui::make_weave_tile;
using vaun::ui::Theme;

namespace {

constexpr SDL_FColor kPage{0x17 / 255.0f, 0x13 / 255.0f, 0x0f / 255.0f, 1.0f};

TEST(WeaveTile, SizeFollowsTheScaleWithAThreePixelMinimumCell) {
  const struct {
    float scale;
    int cell;
    int size;
  } cases[] = {{1.0f, 4, 96}, {0.75f, 3, 72}, {0.5f, 3, 72}, {1.125f, 5, 120}, {2.0f, 8, 192}};
  for (const auto& c : cases) {
    const auto tile = make_weave_tile(kPage, 0.22f, c.scale);
    EXPECT_EQ(tile.cell, c.cell) << c.scale;
    EXPECT_EQ(tile.size, c.size) << c.scale;
    EXPECT_EQ(tile.rgba.size(), static_cast<size_t>(c.size * c.size * 4)) << c.scale;
  }
}

TEST(WeaveTile, ZeroStrengthIsThePlainColour) {
  const auto tile = make_weave_tile(kPage, 0.0f, 1.0f);
  for (size_t i = 0; i < tile.rgba.size(); i += 4) {
    ASSERT_EQ(tile.rgba[i], 0x17) << i;
    ASSERT_EQ(tile.rgba[i + 1], 0x13) << i;
    ASSERT_EQ(tile.rgba[i + 2], 0x0f) << i;
    ASSERT_EQ(tile.rgba[i + 3], 255) << i;
  }
}

TEST(WeaveTile, ThreadsShadeAroundTheColourAndAlternateByCell) {
  const auto tile = make_weave_tile(SDL_FColor{0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, 1.0f);
  auto red = [&](int x, int y) { return tile.rgba[(static_cast<size_t>(y) * 96 + static_cast<size_t>(x)) * 4]; };
  int lo = 255;
  int hi = 0;
  for (int y = 0; y < tile.size; ++y) {
    for (int x = 0; x < tile.size; ++x) {
      lo = std::min<int>(lo, red(x, y));
      hi = std::max<int>(hi, red(x, y));
    }
  }
  EXPECT_LT(lo, 100);  // thread edges darker than the colour...
  EXPECT_GT(hi, 128);  // ...thread middles lighter
  // Cell (0,0) runs across: shaded along x, symmetric across y.
  EXPECT_NE(red(0, 1), red(1, 1));
  EXPECT_EQ(red(1, 0), red(1, 3));
  // Its neighbour (0,1) runs down: shaded along y, symmetric across x.
  EXPECT_EQ(red(4, 1), red(4, 2));
  EXPECT_NE(red(5, 1), red(4, 1));
}

TEST(Backdrop, MakesTheTileOnceAndAgainWhenItsInputsChange) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  Backdrop page;
  const SDL_FRect area{0, 0, Canvas::kWidth, Canvas::kHeight};
  page.draw(canvas.painter(), area, kPage, 0.22f, 1.0f, false);
  SDL_Texture* first = page.texture;
  ASSERT_NE(first, nullptr);
  page.draw(canvas.painter(), area, kPage, 0.22f, 1.0f, false);
  EXPECT_EQ(page.texture, first);
  float w = 0, h = 0;
  SDL_GetTextureSize(page.texture, &w, &h);
  EXPECT_EQ(w, 96.0f);

  page.draw(canvas.painter(), area, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.22f, 1.0f, false);
  EXPECT_FLOAT_EQ(page.red, 0.2f);
  Theme::get().scale = 2.0f;
  page.draw(canvas.painter(), area, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.22f, 1.0f, false);
  SDL_GetTextureSize(page.texture, &w, &h);
  EXPECT_EQ(w, 192.0f);
  EXPECT_FLOAT_EQ(page.scale, 2.0f);
  page.release();
  EXPECT_EQ(page.texture, nullptr);
  page.release();  // twice is harmless
}

TEST(Backdrop, CoversTheAreaAndTheVignetteDarkensTheEdges) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  Backdrop page;
  page.draw(canvas.painter(), SDL_FRect{0, 0, Canvas::kWidth, Canvas::kHeight}, kPage, 0.0f, 1.0f, true);
  canvas.read();
  const auto centre = canvas.at(Canvas::kWidth / 2, Canvas::kHeight / 2);
  EXPECT_EQ(centre.r, 0x17);
  EXPECT_EQ(centre.g, 0x13);
  EXPECT_EQ(centre.b, 0x0f);
  const SDL_FColor v = Theme::get().color("vignette");
  const auto corner = canvas.at(0, 0);
  EXPECT_NEAR(corner.r, v.r * 255, 3);
  const auto edge = canvas.at(Canvas::kWidth / 2, 2);
  EXPECT_LT(edge.sum(), centre.sum());
  EXPECT_GT(edge.sum(), corner.sum() - 1);
  page.release();
}

}  // namespace
