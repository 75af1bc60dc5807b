/*
 * Tests the woven page backdrop. make_weave_tile builds an RGBA tile whose size follows a scale.
 * Backdrop keeps a texture of that tile and, when layer caching is on, a page layer that is
 * painted again only when the theme revision, the colour or the area changes. Each draw goes
 * through the shared test Canvas, whose pixels are read back and compared.
 */
#include "ui/backdrop.h"

#include "canvas.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using vaun::test::Canvas;
using vaun::ui::Backdrop;
using vaun::ui::make_weave_tile;
using vaun::ui::Theme;

namespace {

// The page colour as bytes 0x17, 0x13 and 0x0f over 255; the zero-strength test expects exactly
// these bytes back.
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
  // Reads the red byte at (x, y). The 96-pixel row width holds because this tile is made at scale
  // 1.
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
  // Keeps the texture pointer so the test can show that a second identical draw reuses the tile.
  SDL_Texture* first = page.texture;
  ASSERT_NE(first, nullptr);
  page.draw(canvas.painter(), area, kPage, 0.22f, 1.0f, false);
  EXPECT_EQ(page.texture, first);
  float w = 0, h = 0;
  SDL_GetTextureSize(page.texture, &w, &h);
  EXPECT_EQ(w, 96.0f);

  // A new colour makes a new tile, and its red is recorded in page.red.
  page.draw(canvas.painter(), area, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.22f, 1.0f, false);
  EXPECT_FLOAT_EQ(page.red, 0.2f);
  // With the draw arguments unchanged, the theme scale alone doubles the tile, from 96 to 192
  // pixels.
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
  // At zero strength the tile is the plain page colour, so the centre must equal kPage exactly and
  // only the vignette can change the edges.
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
  // The top-edge midpoint must be darker than the centre and no darker than the corner; the -1
  // lets it equal the corner.
  EXPECT_GT(edge.sum(), corner.sum() - 1);
  page.release();
}

// Every pixel of the canvas, as read last.
std::vector<vaun::test::Pixel> all_pixels(Canvas& canvas) {
  // Collected row by row, so two reads of the same canvas can be compared pixel by pixel at the
  // same index.
  std::vector<vaun::test::Pixel> out;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) out.push_back(canvas.at(x, y));
  }
  return out;
}

int largest_difference(const std::vector<vaun::test::Pixel>& a, const std::vector<vaun::test::Pixel>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
  }
  // A size mismatch counts as 255, the largest possible difference, so pages of different sizes
  // never pass as alike.
  return a.size() == b.size() ? worst : 255;
}

TEST(Backdrop, ThePageFromItsLayerLooksLikeThePageDrawnAfresh) {
  Canvas& canvas = Canvas::get();
  const SDL_FRect area{0, 0, Canvas::kWidth, Canvas::kHeight};
  Backdrop page;
  // With caching off the page is drawn directly and the layer is never painted, so paints stays at
  // 0.
  vaun::ui::set_layer_caching(false);
  canvas.clear(kPage);
  page.draw(canvas.painter(), area, kPage, 0.6f, 1.0f, true);
  canvas.read();
  const auto afresh = all_pixels(canvas);
  EXPECT_EQ(page.page.paints, 0);

  vaun::ui::set_layer_caching(true);
  // The first frame paints the layer and the second reuses it, so paints ends at 1. Both frames
  // must match the direct drawing within one step per channel.
  for (int frame = 0; frame < 2; ++frame) {
    canvas.clear();  // the layer covers the whole page: nothing below shows
    page.draw(canvas.painter(), area, kPage, 0.6f, 1.0f, true);
    canvas.read();
    EXPECT_LE(largest_difference(all_pixels(canvas), afresh), 1) << "frame " << frame;
  }
  EXPECT_EQ(page.page.paints, 1);

  // A change of theme, colour or size draws the layer again; an unchanged page does not.
  ++Theme::get().revision;
  // Raising the theme revision alone is enough to paint the layer again.
  page.draw(canvas.painter(), area, kPage, 0.6f, 1.0f, true);
  EXPECT_EQ(page.page.paints, 2);
  page.draw(canvas.painter(), area, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.6f, 1.0f, true);
  EXPECT_EQ(page.page.paints, 3);
  // The smaller area paints the layer once; the identical draw after it does not, so the count
  // only goes from 3 to 4.
  page.draw(canvas.painter(), SDL_FRect{0, 0, 40, 30}, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.6f, 1.0f, true);
  page.draw(canvas.painter(), SDL_FRect{0, 0, 40, 30}, SDL_FColor{0.2f, 0.1f, 0.1f, 1.0f}, 0.6f, 1.0f, true);
  EXPECT_EQ(page.page.paints, 4);
  page.release();
}

}  // namespace
