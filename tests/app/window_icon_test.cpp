/*
 * Checks that window_icon_surface loads the shipped icon as a 256 by 256 picture with a
 * see-through corner and an opaque centre, and that a missing or unreadable file gives null and
 * exactly one log line naming that file.
 */
#include "app/window_icon.h"

#include "common/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace vaun::client {
namespace {

TEST(WindowIcon, TheShippedEmblemIsAPictureWithClearCorners) {
  SDL_Surface* icon = window_icon_surface(window_icon_file());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->w, 256);
  EXPECT_EQ(icon->h, 256);
  // Alpha starts at 255, so the corner check passes only if the read really wrote zero.
  Uint8 r = 0, g = 0, b = 0, a = 255;
  ASSERT_TRUE(SDL_ReadSurfacePixel(icon, 0, 0, &r, &g, &b, &a));
  EXPECT_EQ(a, 0) << "the tile's rounded corner lets the desktop through";
  ASSERT_TRUE(SDL_ReadSurfacePixel(icon, 128, 128, &r, &g, &b, &a));
  EXPECT_EQ(a, 255);
  SDL_DestroySurface(icon);
}

TEST(WindowIcon, AMissingOrBrokenFileLeavesTheSystemIconAndSaysWhy) {
  test::TempDir dir;
  ASSERT_TRUE(write_file_atomic(dir.path() / "broken.png", "not a picture"));
  for (const char* name : {"missing.png", "broken.png"}) {
    test::LogCapture log;
    EXPECT_EQ(window_icon_surface(dir.path() / name), nullptr) << name;
    ASSERT_EQ(log.lines().size(), 1u) << name;
    EXPECT_NE(log.lines().front().find(name), std::string::npos);
  }
}

}  // namespace
}  // namespace vaun::client
