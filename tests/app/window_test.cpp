// Opens the real window (under Xvfb in CI), resizes and zooms it, and closes it.
#include "app/app.h"
#include "app/settings.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

using vaun::client::App;
using vaun::client::parse_options;
using vaun::ui::Theme;

namespace {

void push_key(SDL_Keycode key, SDL_Keymod mod) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = key;
  e.key.mod = mod;
  e.key.down = true;
  ASSERT_TRUE(SDL_PushEvent(&e));
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_EVENT_QUIT;
  ASSERT_TRUE(SDL_PushEvent(&e));
}

TEST(Window, OpensResizesZoomsAndCloses) {
  const char* argv[] = {"vaun", "--no-launch"};
  // The player's zoom from the panel, kept in the test's own preferences folder.
  vaun::test::TempDir prefs;
  constexpr float kKept = 1.6f;
  ASSERT_TRUE(vaun::client::write_settings(prefs, vaun::client::Settings{.zoom = kKept}));
  App app;
  app.options = parse_options(2, argv);
  app.session.player_folder = prefs.path();
  ASSERT_TRUE(app.init()) << SDL_GetError();

  EXPECT_STREQ(SDL_GetWindowTitle(app.window), "The Vaun");
  EXPECT_FALSE(SDL_GetWindowFlags(app.window) & SDL_WINDOW_HIDDEN);
  int min_w = 0, min_h = 0;
  SDL_GetWindowMinimumSize(app.window, &min_w, &min_h);
  EXPECT_EQ(min_w, 900);
  EXPECT_EQ(min_h, 620);
  const float display = SDL_GetWindowDisplayScale(app.window);
  EXPECT_FLOAT_EQ(Theme::get().scale, display);

  // One frame at the start size with the kept zoom, then a larger window grows the
  // interface by half.
  push_quit();
  EXPECT_EQ(app.main_loop(), 0);
  EXPECT_FLOAT_EQ(Theme::get().scale, display * kKept);
  app.quit = false;
  ASSERT_TRUE(SDL_SetWindowSize(app.window, 2400, 1500));
  SDL_SyncWindow(app.window);
  int w = 0, h = 0;
  SDL_GetWindowSize(app.window, &w, &h);
  ASSERT_EQ(w, 2400);
  push_quit();
  EXPECT_EQ(app.main_loop(), 0);
  EXPECT_FLOAT_EQ(Theme::get().scale, display * 1.5f * kKept);

  // Ctrl+= twice, Ctrl+- once from the kept zoom: one step in from the whole step
  // nearest it (1.1 to the 5th), kept for the next start; then the quit request
  // ends the loop with 0.
  const int before = Theme::get().revision;
  push_key(SDLK_EQUALS, SDL_KMOD_LCTRL);
  push_key(SDLK_EQUALS, SDL_KMOD_LCTRL);
  push_key(SDLK_MINUS, SDL_KMOD_LCTRL);
  push_quit();
  app.quit = false;
  EXPECT_EQ(app.main_loop(), 0);
  const float stepped = 1.771561f;  // 1.1 to the 6th
  EXPECT_NEAR(app.zoom, stepped, 1e-5);
  EXPECT_NEAR(Theme::get().scale, display * 1.5f * stepped, 1e-4);
  EXPECT_EQ(Theme::get().revision, before + 3);
  bool broken = true;
  EXPECT_NEAR(vaun::client::read_settings(prefs, broken).zoom, stepped, 1e-5);

  // F5 reloads the theme from disk: one more revision.
  push_key(SDLK_F5, SDL_KMOD_NONE);
  push_key(SDLK_0, SDL_KMOD_LCTRL);
  push_quit();
  app.quit = false;
  EXPECT_EQ(app.main_loop(), 0);
  EXPECT_EQ(Theme::get().revision, before + 5);
  EXPECT_FLOAT_EQ(app.zoom, 1.0f);
  app.shutdown();
  EXPECT_EQ(app.window, nullptr);
}

}  // namespace
