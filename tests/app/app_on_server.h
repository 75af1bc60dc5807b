// A hidden client window driven frame by frame against the real local game server:
// the fixture of the flows a player goes through end to end.
#pragma once

#include "app/app.h"
#include "tests/app/local_server.h"
#include "tests/support/headless_sdl.h"
#include "tests/support/pump_until.h"

#include <chrono>
#include <functional>

namespace vaun::test {

// The page every flow draws on; the screens' footers end 48 pixels short of the
// sheet, whose width is 430.
inline constexpr SDL_FRect kFlowFrame = kTestFrame;
inline constexpr float kFooterRightButtonX = kFlowFrame.w - 430.0f - 48.0f - 12.0f;
inline constexpr float kFooterButtonY = kFlowFrame.h - 46.0f;

class AppOnServer : public LocalServer {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    start_server();
    app.options.shot = "unused.png";  // keeps the window hidden
    app.session.player_folder = dir / "prefs";  // waiting words stay out of the user's own folder
    ASSERT_TRUE(app.init());
  }
  void frame() { app.draw_frame(kFlowFrame, client::clock_seconds(), 1.0f / 60.0f); }
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    return vaun::test::pump_until(app, done, deadline);
  }

  client::App app;
};

}  // namespace vaun::test
