// Driving a client until something has happened: its link pumped and, when it has a
// window, a frame drawn after each pump, as the client's own loop does. Header only:
// it needs the client, which the rest of the test support does not link.
#pragma once

#include "app/app.h"
#include "tests/support/eventually.h"

#include <SDL3/SDL_rect.h>

#include <chrono>
#include <functional>

namespace vaun::test {

// The page a test's client draws on.
inline constexpr SDL_FRect kTestFrame{0, 0, 1600, 1000};

// Pumps `app` (and draws a frame when it has a window) until `done` holds; false when
// the deadline passes first.
inline bool pump_until(client::App& app, const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  return eventually(
      [&] {
        const float now = client::clock_seconds();
        app.pump(now);
        if (app.renderer) app.draw_frame(kTestFrame, now, 1.0f / 60.0f);
        return done();
      },
      deadline);
}

}  // namespace vaun::test
