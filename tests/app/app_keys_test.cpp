#include "app/app.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

// Ctrl+Q leaves through the window's own quit event, so whatever answers closing
// the window answers the key too; the key list opens and closes on F1.
TEST(AppKeys, CtrlQAsksToQuitAsClosingTheWindowDoes) {
  ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  vaun::client::App app;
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
