#include "app/window_size.h"

#include <gtest/gtest.h>

namespace vaun::client {
namespace {

// The first window is never larger than the screen leaves room for, never smaller
// than the screens are laid out for, and never larger than was asked.
TEST(WindowSize, TheFirstWindowFitsTheScreen) {
  const WindowSize wanted{1600, 1000};
  const WindowSize least{900, 620};
  const struct {
    const char* what;
    WindowSize usable;
    WindowSize fitted;
  } cases[] = {
      {"a large screen keeps the preferred window", {3840, 2160}, {1600, 1000}},
      {"a laptop screen", {1366, 740}, {1334, 676}},
      {"a screen at 1280 by 800", {1280, 800}, {1248, 736}},
      {"a screen just its size plus the frame", {1632, 1064}, {1600, 1000}},
      {"a tiny screen still gets the smallest usable window", {800, 600}, {900, 620}},
      {"a display that could not tell", {0, 0}, {1600, 1000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted_window_size(wanted, c.usable, least), c.fitted) << c.what;
  }
  EXPECT_EQ(fitted_window_size({700, 500}, {1280, 800}, least), (WindowSize{700, 500}))
      << "a window asked smaller than the least stays as asked";
}

}  // namespace
}  // namespace vaun::client
