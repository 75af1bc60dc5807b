#include "app/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>

using vaun::client::compute_ui_scale;
using vaun::client::zoom_after_key;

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

TEST(UiScale, ZoomKeys) {
  float zoom = 1.0f;
  for (int i = 0; i < 3; ++i) zoom = *zoom_after_key(SDLK_EQUALS, SDL_KMOD_LCTRL, zoom);
  EXPECT_NEAR(zoom, 1.331f, 1e-4);
  // Zooming stops at its last step in either direction.
  for (int i = 0; i < 20; ++i) zoom = *zoom_after_key(SDLK_KP_PLUS, SDL_KMOD_RCTRL, zoom);
  EXPECT_FLOAT_EQ(zoom, std::pow(1.1f, 4.0f));
  EXPECT_FLOAT_EQ(compute_ui_scale(0, 1, 1600, 1000, zoom), std::pow(1.1f, 4.0f));
  float out = 1.0f;
  for (int i = 0; i < 30; ++i) out = *zoom_after_key(SDLK_MINUS, SDL_KMOD_LCTRL, out);
  EXPECT_FLOAT_EQ(out, std::pow(1.1f, -3.0f));
  // A zoom between steps (from an older settings file) moves to a whole step.
  EXPECT_FLOAT_EQ(*zoom_after_key(SDLK_EQUALS, SDL_KMOD_LCTRL, 1.12f), 1.21f);
  EXPECT_FLOAT_EQ(vaun::client::zoom_for_steps(9), std::pow(1.1f, 4.0f));

  EXPECT_FLOAT_EQ(*zoom_after_key(SDLK_0, SDL_KMOD_CTRL, zoom), 1.0f);
  EXPECT_NEAR(*zoom_after_key(SDLK_MINUS, SDL_KMOD_LCTRL, 1.1f), 1.0f, 1e-6);
  EXPECT_NEAR(*zoom_after_key(SDLK_KP_MINUS, SDL_KMOD_LCTRL, 1.1f), 1.0f, 1e-6);

  EXPECT_FALSE(zoom_after_key(SDLK_EQUALS, SDL_KMOD_NONE, 1.0f));  // Ctrl is needed
  EXPECT_FALSE(zoom_after_key(SDLK_EQUALS, SDL_KMOD_SHIFT, 1.0f));
  EXPECT_FALSE(zoom_after_key(SDLK_A, SDL_KMOD_CTRL, 1.0f));
}
