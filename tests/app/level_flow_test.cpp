// Levelling up against the real local game server: a ready-made fighter plays
// until the sheet offers the next level, takes it through the level-up screen's
// own handlers with two presses, and sees it on the sheet; a level-up the server
// refuses leaves the character as it was and the screen says why.
#include "app/app.h"
#include "app_on_server.h"
#include "tests/create/hit_rects.h"
#include "tests/support/first_session.h"
#include "tests/support/sdl_events.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::press_at;

namespace {

constexpr float kConfirmX = vaun::test::kFooterRightButtonX;
constexpr float kButtonY = vaun::test::kFooterButtonY;

int32_t missing(const LevelUpScreen& screen) {
  int32_t n = 0;
  for (const Choice* c : screen.level_choices()) n += std::max(0, c->count - static_cast<int32_t>(c->chosen.size()));
  return n;
}

class LevelFlow : public vaun::test::AppOnServer {
 protected:
  void SetUp() override {
    AppOnServer::SetUp();
    app.session.link.start(url, "wren", clock_seconds());
    ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Choose || app.session.model.screen == Screen::Create; }));
    app.gate.on_choose("fighter");
    ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Play; }));
    ASSERT_EQ(app.session.model.character.level, 1);
  }

  void press_level(float x, float y) {
    app.level_screen.handle_event(press_at(), x, y);
    frame();
  }
  // Answers the shown choices by pressing the screen's own click targets in the
  // body: a press that picks nothing missing is pressed again to take it back.
  void answer_choices() {
    LevelUpScreen& screen = app.level_screen;
    for (int guard = 0; guard < 400 && missing(screen) > 0; ++guard) {
      bool picked = false;
      // Where the targets stood before any press draws a new frame.
      std::vector<SDL_FRect> targets;
      for (const Hit& hit : screen.hits) targets.push_back(vaun::test::rect_of(hit));
      for (const SDL_FRect& r : targets) {
        const float x = r.x + r.w / 2.0f;
        const float y = r.y + r.h / 2.0f;
        if (y < screen.body_rect.y || y >= screen.body_rect.y + screen.body_rect.h) continue;
        const int32_t before = missing(screen);
        press_level(x, y);
        if (missing(screen) < before) {
          picked = true;
          break;
        }
        press_level(x, y);
      }
      if (picked) continue;
      SDL_Event wheel{};
      wheel.type = SDL_EVENT_MOUSE_WHEEL;
      wheel.wheel.y = -2.0f;
      screen.handle_event(wheel, screen.body_rect.x + 100.0f, screen.body_rect.y + 100.0f);
      for (int i = 0; i < 10; ++i) frame();
    }
    ASSERT_EQ(missing(screen), 0);
    ASSERT_TRUE(screen.state.problems.empty()) << screen.state.problems.front();
  }
};

TEST_F(LevelFlow, PlayingEarnsTheLevelWhichTheScreenTakesAndTheSheetShows) {
  frame();
  EXPECT_EQ(app.play.sheet.level_up_rect().w, 0.0f) << "nothing earned yet";
  for (const char* words : vaun::test::kFirstSession) {
    if (app.session.model.can_level_up) break;
    const size_t told = app.session.model.story.size();
    app.send_act(words, clock_seconds());
    ASSERT_TRUE(pump_until([&] { return !app.session.model.thinking && app.session.model.story.size() > told + 1; })) << words;
  }
  ASSERT_TRUE(app.session.model.can_level_up) << "xp " << app.session.model.character.xp;
  const Character before = app.session.model.character;

  // The play screen's sheet now carries the button; a press on it opens the screen.
  frame();
  const SDL_FRect button = app.play.sheet.level_up_rect();
  ASSERT_GT(button.w, 0.0f);
  app.play.handle_event(press_at(), button.x + button.w / 2.0f, button.y + button.h / 2.0f);
  frame();
  ASSERT_EQ(app.session.model.screen, Screen::LevelUp);
  EXPECT_EQ(app.level_screen.state.build.level, 2);
  answer_choices();

  press_level(kConfirmX, kButtonY);
  EXPECT_TRUE(app.level_screen.confirming);
  EXPECT_EQ(app.session.model.character.level, 1) << "the first press only asks";
  press_level(kConfirmX, kButtonY);
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Play; }));

  EXPECT_EQ(app.session.model.character.level, 2);
  EXPECT_GT(app.session.model.character.hp_max, before.hp_max);
  EXPECT_EQ(app.session.model.character.xp, before.xp);
  EXPECT_TRUE(app.session.model.level_problems.empty());
  frame();
  EXPECT_EQ(app.play.sheet.level_up_rect().w, 0.0f) << "the next level is not earned yet";
}

TEST_F(LevelFlow, ARefusedLevelUpKeepsTheCharacterAndSaysWhy) {
  const Character before = app.session.model.character;
  // The sheet's button is not offered yet; what it would do is asked for anyway.
  app.play.sheet.on_level_up();
  frame();
  ASSERT_EQ(app.session.model.screen, Screen::LevelUp);
  answer_choices();
  const Build chosen = app.level_screen.state.build;
  const float plain = app.level_screen.scroll.content;
  press_level(kConfirmX, kButtonY);
  press_level(kConfirmX, kButtonY);
  ASSERT_TRUE(pump_until([&] { return !app.session.model.level_problems.empty(); }));

  EXPECT_EQ(app.session.model.screen, Screen::LevelUp);
  EXPECT_EQ(app.session.model.level_problems.front(), "You have not earned the next level yet.");
  EXPECT_EQ(app.session.model.character, before);
  EXPECT_EQ(app.level_screen.state.build, chosen) << "nothing the player chose is lost";
  frame();
  EXPECT_GT(app.level_screen.scroll.content, plain) << "the reasons stand at the end of the body";
  EXPECT_FALSE(app.level_screen.confirming);

  // Back to the story, and the character is the one the server holds.
  app.level_screen.on_cancel();
  EXPECT_EQ(app.session.model.screen, Screen::Play);
  EXPECT_EQ(app.session.model.character, before);
}

}  // namespace
