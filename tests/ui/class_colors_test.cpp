// A character's emblem: the class's colour and the monogram's initials.
#include "ui/class_colors.h"

#include "canvas.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vaun::ui {
namespace {

// Canvas::get() is called only for its first-use construction, which loads the shipped theme that
// t.color reads below.
TEST(ClassColors, ClassColoursAndInitials) {
  test::Canvas::get();
  const Theme& t = Theme::get();
  // The comparison is exact, so class_colour has to hand back the theme's stored colour for the
  // key, not a colour recomputed from it.
  auto same = [](SDL_FColor a, SDL_FColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  const std::vector<std::pair<std::string, ColorKey>> colours = {
      {"Paladin", key::madder}, {"fighter", key::madder}, {"BARBARIAN", key::madder}, {"wizard", key::woad},
      {"Sorcerer", key::woad},  {"warlock", key::woad},   {"Rogue", key::weld},       {"ranger", key::weld},
      {"druid", key::weld},     {"cleric", key::gold},    {"", key::gold},
  };
  // Names match whatever their case, and an empty or unlisted class such as "cleric" falls to
  // gold.
  for (const auto& [name, k] : colours) EXPECT_TRUE(same(class_colour(name), t.color(k))) << name;

  const std::vector<std::pair<std::string, std::string>> initials = {
      {"Wren", "W"}, {"Wren Ashby", "WA"}, {"Ana Maria Reyes", "AM"}, {" Ash", "A"},
      {"\xC3\x89lodie Sand", "\xC3\x89S"}, {"", ""},
  };
  // A leading space is skipped, three names give only the first two initials, and a two-byte UTF-8
  // letter is kept whole.
  for (const auto& [name, expected] : initials) EXPECT_EQ(monogram_initials(name), expected) << name;
}

TEST(ClassColors, TheMonogramIsWovenInTheClassColour) {
  test::Canvas& canvas = test::Canvas::get();
  auto grid_colour = [&](std::string_view class_name) {
    canvas.clear();
    // Empty initials leave the woven grid as the only ink, sampled at 26 px left of the centre.
    draw_monogram(canvas.painter(), "", class_name, 200.0f, 150.0f, 60.0f);
    canvas.read();
    // On an even grid line, away from the (empty) initials.
    return canvas.at(200 - 26, 150);
  };
  const test::Pixel paladin = grid_colour("paladin");
  const test::Pixel wizard = grid_colour("wizard");
  // Madder must beat woad on red minus blue by more than 10 steps.
  EXPECT_GT(paladin.r - paladin.b, wizard.r - wizard.b + 10) << "madder against woad";
}

}  // namespace
}  // namespace vaun::ui
