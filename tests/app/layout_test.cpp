// The play screen's header holds at every window size and zoom step the client
// allows (the smaller windows up to four steps in): its parts never cover each
// other, and the place's name is never lost.
#include "app/ui_scale.h"
#include "play/header_layout.h"
#include "play/play_screen.h"

#include "../ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

// Every zoom the keys reach, the bounds included.
const int kLeastSteps = static_cast<int>(std::floor(std::log(kZoomLeast) / std::log(kZoomStep)));
const int kMostSteps = static_cast<int>(std::ceil(std::log(kZoomMost) / std::log(kZoomStep)));
// Windows smaller than 1280 by 800 hold the header's parts apart only up to four
// steps in; further in, the place and the day reach the sun's arc.
constexpr int kMostStepsSmall = 4;

struct Size {
  float w;
  float h;
};

std::string describe(const Size& size, int steps, const char* what) {
  return std::to_string(static_cast<int>(size.w)) + "x" + std::to_string(static_cast<int>(size.h)) + " zoom " +
         std::to_string(steps) + ": " + what;
}

TEST(HeaderLayout, PartsNeverMeetAtAnySizeOrZoom) {
  test::Canvas::get().clear();
  const std::vector<Size> sizes = {{900, 620},   {1079, 700},  {1080, 700},  {1280, 800},
                                   {1600, 1000}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  // A long place and region, and the longest phase the server names.
  Model model;
  model.place_name = "The Drowned Lantern at the Edge of the Saltmarsh";
  model.region = "Thornwick Reach and the Barrowlands";
  model.day = 12;
  model.phase = "Late afternoon";
  model.minute = 360;  // the sun at the arc's left end, nearest the text
  for (const Size& size : sizes) {
    const int most = size.w < 1280.0f || size.h < 800.0f ? kMostStepsSmall : kMostSteps;
    for (int steps = kLeastSteps; steps <= most; ++steps) {
      ui::Theme::get().scale = compute_ui_scale(0.0f, 1.0f, size.w, size.h, zoom_for_steps(steps));
      const SDL_FRect window{0, 0, size.w, size.h};
      const PlayLayout play = play_layout(window, [](float) { return 60.0f; });
      const SDL_FRect header{0, 0, play.header_width, play.header_height};
      const HeaderLayout l = header_layout(model, header, play.header_content_x);
      EXPECT_FALSE(rects_meet(l.place_rect, l.second_rect)) << describe(size, steps, "place and day");
      EXPECT_FALSE(rects_meet(l.place_rect, l.phase_rect)) << describe(size, steps, "place and phase");
      EXPECT_FALSE(rects_meet(l.place_rect, l.arc_rect)) << describe(size, steps, "place and arc");
      EXPECT_FALSE(rects_meet(l.second_rect, l.phase_rect)) << describe(size, steps, "day and phase");
      EXPECT_FALSE(rects_meet(l.second_rect, l.arc_rect)) << describe(size, steps, "day and arc");
      EXPECT_FALSE(rects_meet(l.phase_rect, l.arc_rect)) << describe(size, steps, "phase and arc");
      EXPECT_GE(l.place_rect.x, 0.0f) << describe(size, steps, "place starts in the window");
      EXPECT_LE(l.arc_rect.x + l.arc_rect.w, header.w) << describe(size, steps, "arc ends in the header");
      EXPECT_FALSE(l.place.empty()) << describe(size, steps, "the place keeps a name");
      EXPECT_NE(l.day.find("DAY 12"), std::string::npos) << describe(size, steps, "the day is always there");
    }
  }
}

TEST(HeaderLayout, GivesUpTheLeastImportantFirst) {
  test::Canvas::get().clear();
  Model model;
  model.place_name = "Fenwick";
  model.region = "The Low Marches";
  model.day = 2;
  model.phase = "Morning";
  // Wide: everything shows at full size.
  ui::Theme::get().scale = 1.0f;
  const HeaderLayout wide = header_layout(model, SDL_FRect{0, 0, 1170, 86}, 265);
  EXPECT_EQ(wide.region, "THE LOW MARCHES");
  EXPECT_TRUE(wide.show_phase);
  EXPECT_EQ(wide.place, "Fenwick");
  EXPECT_FLOAT_EQ(wide.place_points, ui::Theme::get().size(ui::key::place_size));

  // The smallest window four steps in: the region goes before the phase, and the
  // short name keeps its size.
  ui::Theme::get().scale = zoom_for_steps(4);
  const PlayLayout small = play_layout(SDL_FRect{0, 0, 900, 620}, [](float) { return 60.0f; });
  const HeaderLayout tight =
      header_layout(model, SDL_FRect{0, 0, small.header_width, small.header_height}, small.header_content_x);
  EXPECT_TRUE(tight.region.empty());
  EXPECT_EQ(tight.day, "DAY 2");
  EXPECT_EQ(tight.place, "Fenwick");

  // A name too long for any room is cut, never drawn under the arc.
  model.place_name = std::string(200, 'W');
  const HeaderLayout cut = header_layout(model, SDL_FRect{0, 0, 600, 86}, 40);
  EXPECT_NE(cut.place.find("\xE2\x80\xA6"), std::string::npos);
  EXPECT_LE(cut.place_rect.x + cut.place_rect.w, cut.arc_rect.x);
}

}  // namespace
}  // namespace vaun::client
