// The sheet's status widgets: durations in words and the experience bar with its
// "LEVEL UP" button.
#include "sheet/level_bar.h"

#include "sheet_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vaun::client {
namespace {

TEST(Durations, ReadAsWords) {
  // The table fixes the wording: 10 minutes and below, negatives included, read as "a few more
  // minutes". Then 11 → 10, 15 and 45 → 20 and 50, 50 to 89 → an hour, 90 and 95 → 2 hours, and
  // 150 → 3 hours.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "for a few more minutes"},  {10, "for a few more minutes"}, {11, "for about 10 minutes"},
      {15, "for about 20 minutes"},   {45, "for about 50 minutes"},   {49, "for about 50 minutes"},
      {50, "for about an hour"},      {89, "for about an hour"},      {90, "for about 2 hours"},
      {95, "for about 2 hours"},      {150, "for about 3 hours"},     {-5, "for a few more minutes"},
  };
  for (const auto& [minutes, text] : cases) EXPECT_EQ(duration_text(minutes), text) << minutes;
}

TEST(LevelBar, ShowsProgressOrTheButton) {
  test::Page& page = test::sheet_page();
  Model model;
  model.has_character = true;
  model.character.level = 2;
  model.xp_floor = 300;
  // Level 2 spans 300 to 900 experience, which gives the bar a range of 600 to fill.
  model.xp_next = 900;

  // The right end of the bar's thread-coloured part: the progress diamond's tip.
  auto diamond_tip = [&](int xp) {
    model.character.xp = xp;
    page.clear(ui::Theme::get().color(ui::key::bg));
    SDL_FRect button{1, 1, 1, 1};
    // Drawn at x 100, y 200 and 400 wide, the bar returns 230, the y just below its 30-high row.
    EXPECT_FLOAT_EQ(draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f), 230.0f);
    EXPECT_EQ(button.w, 0.0f) << "no button below the next level";
    page.read();
    // The rightmost pixel on row 202 with blue above 150 is taken as the tip of the
    // thread-coloured part.
    int tip = -1;
    for (int x = 100; x < 500; ++x) {
      if (page.at(x, 202).b > 150) tip = x;
    }
    return tip;
  };
  const int start = diamond_tip(300);
  const int half = diamond_tip(600);
  const int end = diamond_tip(900);
  ASSERT_GT(start, 100);
  EXPECT_GT(end - start, 150) << "a track of most of the row";
  // 600 is halfway from 300 to 900, so the tip lands halfway along the track, within 1.5 pixels.
  EXPECT_NEAR(half - start, (end - start) / 2.0, 1.5) << "half way at 600 of 300 to 900";
  // Experience below the floor is held at the start rather than drawn left of it.
  EXPECT_EQ(diamond_tip(100), start) << "below the level's floor the diamond marks the start";

  model.can_level_up = true;
  model.character.xp = 950;
  page.clear(ui::Theme::get().color(ui::key::bg));
  SDL_FRect button{};
  draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f);
  EXPECT_GT(button.w, 60.0f);
  // Once a level-up is allowed, the button ends at 100 + 400 = 500 and sits at 202 − 14 = 188.
  EXPECT_NEAR(button.x + button.w, 500.0f, 0.5f) << "the button ends the row";
  EXPECT_NEAR(button.y, 202.0f - 14.0f, 0.5f);

  model.xp_next = 0;  // top level, or no rules
  // With no next level nothing is drawn: the same y of 200 is returned and the button's width is
  // zero.
  EXPECT_FLOAT_EQ(draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f), 200.0f);
  EXPECT_EQ(button.w, 0.0f);
}

}  // namespace
}  // namespace vaun::client
