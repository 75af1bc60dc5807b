/*
 * Checks the emblem's class-colour table and monogram initials, then draws a monogram on the
 * shared canvas and reads it back. The bounds of all lit pixels must stay within the circle, and
 * the near-white initials must sit in its middle.
 */
#include "ui/emblem.h"

#include "canvas.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vaun::ui {
namespace {

using test::Canvas;

TEST(Emblem, ClassColoursAndInitials) {
  Canvas::get();
  const Theme& t = Theme::get();
  auto same = [](SDL_FColor a, SDL_FColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  const std::vector<std::pair<std::string, ColorKey>> colours = {
      {"Paladin", key::madder}, {"fighter", key::madder}, {"BARBARIAN", key::madder}, {"wizard", key::woad},
      {"Sorcerer", key::woad},  {"warlock", key::woad},   {"Rogue", key::weld},       {"ranger", key::weld},
      {"druid", key::weld},     {"cleric", key::gold},    {"", key::gold},
  };
  for (const auto& [name, k] : colours) EXPECT_TRUE(same(class_colour(name), t.color(k))) << name;

  const std::vector<std::pair<std::string, std::string>> initials = {
      {"Wren", "W"}, {"Wren Ashby", "WA"}, {"Ana Maria Reyes", "AM"}, {" Ash", "A"},
      {"\xC3\x89lodie Sand", "\xC3\x89S"}, {"", ""},
  };
  for (const auto& [name, expected] : initials) EXPECT_EQ(monogram_initials(name), expected) << name;
}

TEST(Emblem, TheMonogramStaysInsideItsCircleWithInitialsInTheMiddle) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  draw_monogram(canvas.painter(), "Wren Ashby", "wizard", 200.0f, 150.0f, 40.0f);
  canvas.read();
  const test::Box all = canvas.lit();
  // Radius 40 about (200, 150) spans 160 to 240; the checks allow 2 px each way for antialiased
  // edges.
  EXPECT_GE(all.left, 158);
  EXPECT_LE(all.right, 242);
  EXPECT_GE(all.top, 108);
  EXPECT_LE(all.bottom, 192);
  // The initials in ink are the brightest thing on the tile.
  const test::Box ink = canvas.lit(0, 0, Canvas::kWidth, Canvas::kHeight, 560);
  ASSERT_GT(ink.count, 20);
  // The initials must lie within 30 px of the centre column on both sides.
  EXPECT_GT(ink.left, 170);
  EXPECT_LT(ink.right, 230);
  canvas.save("ui_emblem.png");
}

}  // namespace
}  // namespace vaun::ui
