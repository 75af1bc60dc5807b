#pragma once

#include <cstdint>

namespace vaun::client {

struct WindowSize {
  int32_t w = 0;
  int32_t h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The first window on a screen smaller than the one we prefer: as large as the screen's
// usable area leaves room for (a frame and a panel around it), never above what was
// asked and never below the smallest window the screens are laid out for. An area of
// no size (the display could not tell) keeps what was asked.
WindowSize fitted_window_size(WindowSize wanted, WindowSize usable, WindowSize least);

}  // namespace vaun::client
