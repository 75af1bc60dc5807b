// The keys of every screen: Ctrl+Q leaves through the window's own quit event, F1
// opens the key list, and every key the App answers on any screen is a binding of
// the one table the key list shows.
#include "app/app.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"
#include "ui/key_bindings.h"
#include "ui/theme.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using vaun::client::App;
using vaun::client::Settings;
using vaun::ui::Command;
using vaun::ui::KeyPlace;

TEST(AppKeys, CtrlQAsksToQuitAsClosingTheWindowDoes) {
  ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  App app;
  SDL_Event q{};
  q.type = SDL_EVENT_KEY_DOWN;
  q.key.key = SDLK_Q;
  EXPECT_FALSE(app.handle_app_key(q)) << "Q alone is typed text";
  q.key.mod = SDL_KMOD_LCTRL;
  EXPECT_TRUE(app.handle_app_key(q));
  SDL_Event got{};
  EXPECT_TRUE(SDL_PollEvent(&got));
  EXPECT_EQ(got.type, SDL_EVENT_QUIT);
  EXPECT_FALSE(app.quit) << "only the loop's answer to the event ends the run";

  SDL_Event f1{};
  f1.type = SDL_EVENT_KEY_DOWN;
  f1.key.key = SDLK_F1;
  EXPECT_TRUE(app.handle_app_key(f1));
  EXPECT_TRUE(app.key_help.open);
  SDL_Quit();
}

// Whatever a press did that belongs to no one screen.
struct AppState {
  float zoom;
  int theme_revision;
  bool key_list;
  bool settings;
  bool quit;
  bool operator==(const AppState&) const = default;
};

AppState state_of(const App& app) {
  const bool quit_queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT) > 0;
  return AppState{app.zoom, vaun::ui::Theme::get().revision, app.key_help.open, app.settings_panel.open,
                  app.quit || app.quit_asked || quit_queued};
}

// Every key on the keyboard, alone and with each modifier, pressed in a client on
// its first screen: the App answers it exactly when the table binds it, so no key
// can work unlisted. The bound keys do what the table says.
TEST(AppKeys, TheAppAnswersExactlyTheKeysOfItsTable) {
  vaun::test::headless_sdl();
  vaun::test::TempDir prefs;
  App app;
  app.options.shot = "unused.png";  // keeps the window hidden
  app.options.scale = 1.0f;
  app.session.player_folder = prefs.path();
  ASSERT_TRUE(app.init()) << SDL_GetError();
  constexpr float kZoom = 1.21f;  // room to zoom either way, and back to 1
  const SDL_Keymod mods[] = {SDL_KMOD_NONE,
                             SDL_KMOD_LCTRL,
                             SDL_KMOD_RCTRL,
                             SDL_KMOD_LSHIFT,
                             SDL_KMOD_LALT,
                             SDL_KMOD_LGUI,
                             SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT};
  std::set<SDL_Keycode> pressed;
  for (int scancode = 0; scancode < SDL_SCANCODE_COUNT; ++scancode) {
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode), SDL_KMOD_NONE, false);
    if (key == SDLK_UNKNOWN) continue;
    pressed.insert(key);
    for (const SDL_Keymod mod : mods) {
      const SDL_Event press = vaun::test::key(key, mod);
      SCOPED_TRACE(std::string(SDL_GetKeyName(key)) + " with modifiers " + std::to_string(mod));
      Settings start = app.settings_in_use();
      start.zoom = kZoom;
      app.change_settings(start);
      app.key_help.open = false;
      app.settings_panel.open = false;
      app.session.model.screen = vaun::client::Screen::Connecting;
      SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
      const AppState before = state_of(app);
      app.handle_event(press);
      const AppState after = state_of(app);
      const std::optional<Command> action = vaun::ui::command_for(press.key, KeyPlace::Everywhere);
      EXPECT_EQ(after != before, action.has_value());
      if (!action) continue;
      switch (*action) {
        case Command::ZoomIn: EXPECT_GT(after.zoom, kZoom); break;
        case Command::ZoomOut: EXPECT_LT(after.zoom, kZoom); break;
        case Command::ZoomReset: EXPECT_FLOAT_EQ(after.zoom, 1.0f); break;
        case Command::Settings: EXPECT_TRUE(after.settings); break;
        case Command::KeyList: EXPECT_TRUE(after.key_list); break;
        case Command::ReloadTheme: EXPECT_GT(after.theme_revision, before.theme_revision); break;
        case Command::Quit: EXPECT_TRUE(after.quit); break;
        default: ADD_FAILURE() << "not a command of every screen"; break;
      }
    }
  }
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  // The keyboard above held every key of the table, the keypad's too.
  for (const vaun::ui::KeyBinding& b : vaun::ui::kKeyBindings) {
    EXPECT_TRUE(pressed.contains(b.key)) << b.row->keys;
    EXPECT_TRUE(b.keypad == SDLK_UNKNOWN || pressed.contains(b.keypad)) << b.row->keys;
  }
}

// What stands over any screen closes with the key the table binds for it: the
// settings close, and the question before quitting lets the player stay.
TEST(AppKeys, EveryKeyOverAnyScreenReachesItsCommand) {
  vaun::test::headless_sdl();
  vaun::test::TempDir prefs;
  App app;
  app.options.shot = "unused.png";  // keeps the window hidden
  app.session.player_folder = prefs.path();
  ASSERT_TRUE(app.init()) << SDL_GetError();
  struct OverCase {
    const char* what;
    std::function<void(App&)> open;
    std::function<bool(const App&)> closed;
  };
  const OverCase cases[] = {
      {"the settings", [](App& a) { a.settings_panel.open = true; },
       [](const App& a) { return !a.settings_panel.open; }},
      {"the question before quitting", [](App& a) { a.quit_asked = true; },
       [](const App& a) { return !a.quit_asked && !a.quit; }},
  };
  for (const vaun::ui::KeyBinding& b : vaun::ui::kKeyBindings) {
    // The key list's own page keys are its test's (KeyHelp.AShortWindowScrolls...).
    if (b.row->place != KeyPlace::Over || b.command == Command::PageOn || b.command == Command::PageBack) continue;
    ASSERT_EQ(b.command, Command::Close) << b.row->keys;
    for (const OverCase& c : cases) {
      SCOPED_TRACE(std::string(b.row->keys) + " over " + c.what);
      c.open(app);
      app.handle_event(vaun::test::key(b.key, b.held));
      EXPECT_TRUE(c.closed(app));
    }
  }
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
}

}  // namespace
