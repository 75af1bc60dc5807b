// The header: the time-of-day arc and the day's thread.
#include "play/header.h"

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
