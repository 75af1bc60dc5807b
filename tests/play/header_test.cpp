// The header and status widgets: the time-of-day arc, the day's thread,
// durations and the level bar.
#include "play/header.h"
#include "play/status.h"

#include "page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(TimeArc, SunByDayMoonByNightLeftToRight) {
  struct Case {
    uint32_t minute;
    bool day;
    float angle;
  };
  const std::vector<Case> cases = {
      {360, true, kPi},                          // 06:00, left end
      {720, true, 1.5f * kPi},                   // noon, top
      {1079, true, kPi + 719.0f / 720.0f * kPi},  // just before the right end
      {1080, false, kPi},                        // 18:00, the moon at the left end
      {0, false, 1.5f * kPi},                    // midnight, top
      {359, false, kPi + 719.0f / 720.0f * kPi},  // 05:59, the moon almost at the right end
      {1440 + 720, true, 1.5f * kPi},            // a minute count past midnight wraps
  };
  for (const Case& c : cases) {
    const ArcMarker m = time_arc_marker(c.minute);
    EXPECT_EQ(m.day, c.day) << c.minute;
    EXPECT_NEAR(m.angle, c.angle, 1e-4f) << c.minute;
  }
  // On screen: the top of the arc is straight above the centre.
  const ArcMarker noon = time_arc_marker(720);
  EXPECT_NEAR(std::cos(noon.angle), 0.0f, 1e-5f);
  EXPECT_NEAR(std::sin(noon.angle), -1.0f, 1e-5f);
}

TEST(TimeArc, TheMarkerIsDrawnWhereTheClockSays) {
  test::Page& page = test::Page::get();
  const float cx = 400.0f;
  const float cy = 400.0f;
  const float r = 34.0f;
  struct Case {
    uint32_t minute;
    float x, y;         // where the marker must be
    float away_x, away_y;  // a place on the arc where it must not be
  };
  for (const Case c : {Case{360, cx - r, cy, cx + r, cy}, Case{720, cx, cy - r, cx - r, cy},
                       Case{0, cx, cy - r, cx - r, cy}, Case{1080, cx - r, cy, cx, cy - r}}) {
    page.clear(test::page_colour());
    draw_time_arc(page.painter(), cx, cy, r, c.minute, 0.0f);
    page.read();
    const test::Pixel at = page.at(static_cast<int>(c.x) - 3, static_cast<int>(c.y));
    EXPECT_GT(at.r + at.g + at.b, 450) << "a bright sun or moon at minute " << c.minute;
    const test::Pixel away = page.at(static_cast<int>(c.away_x) - 3, static_cast<int>(c.away_y));
    EXPECT_LT(away.r + away.g + away.b, 300) << "only the arc elsewhere at minute " << c.minute;
  }
}

TEST(Durations, ReadAsWords) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "for a few more minutes"},  {10, "for a few more minutes"}, {11, "for about 10 minutes"},
      {15, "for about 20 minutes"},   {45, "for about 50 minutes"},   {49, "for about 50 minutes"},
      {50, "for about an hour"},      {89, "for about an hour"},      {90, "for about 2 hours"},
      {95, "for about 2 hours"},      {150, "for about 3 hours"},     {-5, "for a few more minutes"},
  };
  for (const auto& [minutes, text] : cases) EXPECT_EQ(duration_text(minutes), text) << minutes;
}

TEST(Status, LevelBarShowsProgressOrTheButton) {
  test::Page& page = test::Page::get();
  Model model;
  model.has_character = true;
  model.character.level = 2;
  model.xp_floor = 300;
  model.xp_next = 900;

  // The right end of the bar's thread-coloured part: the progress diamond's tip.
  auto diamond_tip = [&](int xp) {
    model.character.xp = xp;
    page.clear(test::page_colour());
    SDL_FRect button{1, 1, 1, 1};
    EXPECT_FLOAT_EQ(draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f), 230.0f);
    EXPECT_EQ(button.w, 0.0f) << "no button below the next level";
    page.read();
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
  EXPECT_NEAR(half - start, (end - start) / 2.0, 1.5) << "half way at 600 of 300 to 900";
  EXPECT_EQ(diamond_tip(100), start) << "below the level's floor the diamond marks the start";

  model.can_level_up = true;
  model.character.xp = 950;
  page.clear(test::page_colour());
  SDL_FRect button{};
  draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f);
  EXPECT_GT(button.w, 60.0f);
  EXPECT_NEAR(button.x + button.w, 500.0f, 0.5f) << "the button ends the row";
  EXPECT_NEAR(button.y, 202.0f - 14.0f, 0.5f);

  model.xp_next = 0;  // top level, or no rules
  EXPECT_FLOAT_EQ(draw_level_bar(page.painter(), model, button, 100.0f, 200.0f, 400.0f), 200.0f);
  EXPECT_EQ(button.w, 0.0f);
}

TEST(Header, TheDaysThreadTurnsRedWhenNearlySpent) {
  test::Page& page = test::Page::get();
  Model model;
  const SDL_FRect rect{0.0f, 0.0f, 1170.0f, 86.0f};
  // The thread runs from the arc's left end, 2R long, 12 pixels under its centre.
  const int left = static_cast<int>(1170.0f - 40.0f - 68.0f);
  const int y = 86 - 22 + 12;
  struct Case {
    float fraction;
    bool red;
    bool thread;
  };
  for (const Case c : {Case{1.0f, false, true}, Case{0.1f, true, true}, Case{0.0f, false, false}}) {
    model.fraction_left = c.fraction;
    page.clear(test::page_colour());
    draw_header(page.painter(), model, rect, 0.0f, 265.0f);
    page.read();
    // The 1.5 pixel thread spreads over the rows either side of its middle.
    const test::Pixel a = page.at(left + 2, y - 1);
    const test::Pixel b = page.at(left + 2, y);
    const test::Pixel start = a.r + a.g > b.r + b.g ? a : b;
    const bool lit = start.r + start.g > 130;
    EXPECT_EQ(lit, c.thread) << c.fraction;
    if (lit) {
      EXPECT_EQ(start.r > start.g + 35, c.red) << c.fraction;
    }
  }
  page.save("play_header.png");
}

}  // namespace
}  // namespace vaun::client
