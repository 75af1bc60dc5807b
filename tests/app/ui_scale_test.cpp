#include "app/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace vaun::client;

TEST(UiScale, WindowSizesOptionAndClamps) {
  const struct { float option, display, w, h, zoom, expected; } cases[] = {
      {0, 1.0f, 1600, 1000, 1, 1.0f},   // the reference size keeps the display scale
      {0, 1.0f, 1200, 800, 1, 1.0f},    // smaller windows never shrink below it
      {0, 1.0f, 2400, 1500, 1, 1.5f},   // grows by half
      {0, 1.0f, 3200, 2000, 1, 1.6f},   // stops at 1.6
      {0, 1.0f, 3200, 1000, 1, 1.0f},   // the smaller ratio rules
      {0, 2.0f, 2400, 1500, 1, 3.0f},   // on top of the display scale
      {2, 1.0f, 3200, 2000, 1, 2.0f},   // --scale makes the window size irrelevant
      {2, 1.0f, 800, 600, 1.1f, 2.2f},  // ... times the zoom
      {0, 1.0f, 1600, 1000, 0.1f, 0.75f},
      {3, 1.0f, 1600, 1000, 3.0f, 4.0f},
      {-1, 1.5f, 1600, 1000, 1, 1.5f},  // below 0 is automatic too
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(compute_ui_scale(c.option, c.display, c.w, c.h, c.zoom), c.expected)
        << c.option << " " << c.display << " " << c.w << "x" << c.h << " zoom " << c.zoom;
  }
}

// One zoom scale for the keys and the settings panel: whole steps of 1.1 within
// the panel's bounds, from any zoom the panel, a file or the command line left.
TEST(UiScale, ZoomStepsStayOnOneScaleWithinOneRange) {
  const struct {
    float from;
    float in;
    float out;
  } cases[] = {
      {1.0f, 1.1f, 1.0f / 1.1f},
      {1.331f, 1.4641f, 1.21f},
      {1.4641f, 1.61051f, 1.331f},  // past the keys' old last step
      {2.0f, 2.143589f, 1.771561f},  // a panel zoom between steps goes the way asked
      {1.12f, 1.21f, 1.0f},          // an older file's zoom between steps
      {kZoomMost, kZoomMost, 2.853117f},
      {kZoomLeast, 0.5644739f, kZoomLeast},
      {40.0f, kZoomMost, 2.853117f},  // outside the bounds: held first
      {0.0f, 1.1f, 1.0f / 1.1f},      // no zoom at all counts as 1
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(zoom_step(c.from, 1), c.in, 1e-4) << c.from;
    EXPECT_NEAR(zoom_step(c.from, -1), c.out, 1e-4) << c.from;
  }
  // However far the keys go, they stop at the bounds, and in and out again comes
  // back to the same whole step without drifting.
  float zoom = 1.0f;
  for (int i = 0; i < 30; ++i) zoom = zoom_step(zoom, 1);
  EXPECT_FLOAT_EQ(zoom, kZoomMost);
  for (int i = 0; i < 30; ++i) zoom = zoom_step(zoom, -1);
  EXPECT_FLOAT_EQ(zoom, kZoomLeast);
  zoom = 1.21f;
  for (int i = 0; i < 20; ++i) zoom = zoom_step(zoom_step(zoom, 1), -1);
  EXPECT_FLOAT_EQ(zoom, 1.21f);
}

TEST(UiScale, ZoomOfWholeStepsIsHeldWithinTheBounds) {
  EXPECT_FLOAT_EQ(zoom_for_steps(0), 1.0f);
  EXPECT_NEAR(zoom_for_steps(3), 1.331f, 1e-5);
  EXPECT_NEAR(zoom_for_steps(-2), 1.0f / 1.21f, 1e-5);
  EXPECT_NEAR(zoom_for_steps(7), std::pow(1.1f, 7.0f), 1e-5);  // further than the keys once went
  EXPECT_FLOAT_EQ(zoom_for_steps(40), kZoomMost);
  EXPECT_FLOAT_EQ(zoom_for_steps(-40), kZoomLeast);
  EXPECT_FLOAT_EQ(zoom_for_steps(INT32_MAX), kZoomMost);
  EXPECT_FLOAT_EQ(zoom_for_steps(INT32_MIN), kZoomLeast);
}
