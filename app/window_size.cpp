#include "app/window_size.h"

#include <algorithm>

namespace vaun::client {
namespace {

// Room left for the window manager's title bar and borders.
constexpr int32_t kFrameRoomW = 32;
constexpr int32_t kFrameRoomH = 64;

int32_t fitted(int32_t wanted, int32_t usable, int32_t room, int32_t least) {
  if (usable <= 0) return wanted;
  return std::max(std::min(wanted, usable - room), std::min(least, wanted));
}

}  // namespace

WindowSize fitted_window_size(WindowSize wanted, WindowSize usable, WindowSize least) {
  return {fitted(wanted.w, usable.w, kFrameRoomW, least.w), fitted(wanted.h, usable.h, kFrameRoomH, least.h)};
}

}  // namespace vaun::client
