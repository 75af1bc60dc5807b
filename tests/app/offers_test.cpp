// What the client offers beyond the ready-made characters, and when it holds
// back: making one's own character needs the rules and a server that allows it;
// a level-up needs a level below 20 and the server's build to start from.
#include "app/app.h"
#include "common/protocol.h"
#include "tests/support/sdl_events.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/glossary.h"
#include "ui/theme.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vaun::client;
namespace wire = vaun::wire;

namespace {

constexpr SDL_FRect kFrame{0, 0, 1600, 1000};

class Offers : public ::testing::Test {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    app.options.shot = "unused.png";  // keeps the window hidden
    app.session.player_folder = dir / "prefs";
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.rules);
  }
  void frame() { app.draw_frame(kFrame, 1.0f, 1.0f / 60.0f); }
  // What a server sends when the account has no character yet; "create" left
  // out when absent is given.
  void need_character(const Json& create) {
    Json message{{wire::key::t, wire::msg::need_character},
                 {wire::key::pregens, Json::array({{{"id", "ash"}, {"name", "Ash"}, {"summary", "A scout."}}})}};
    if (!create.is_null()) message[wire::key::create] = create;
    receive_message(app.session, message, Json(), 1.0f);
    frame();
  }
  // Escape on the ready-made characters with none picked: the way to one's own.
  void escape() {
    app.handle_event(vaun::test::key(SDLK_ESCAPE));
    frame();
  }

  vaun::test::TempDir dir;
  App app;
};

TEST_F(Offers, OwnCreationOnlyWhenTheServerAllowsIt) {
  const struct {
    const char* what;
    Json create;
    bool offered;
  } cases[] = {
      {"false", false, false},
      {"absent", Json(), false},
      {"true", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    need_character(c.create);
    // Offered: the creation screen opens at once; the ready-made ones are a step back.
    EXPECT_EQ(app.session.model.screen, c.offered ? Screen::Create : Screen::Choose);
    app.session.model.screen = Screen::Choose;
    frame();
    EXPECT_EQ(app.gate.own_rect().w > 0.0f, c.offered);  // the "MAKE YOUR OWN" link
    escape();
    EXPECT_EQ(app.session.model.screen, c.offered ? Screen::Create : Screen::Choose);
  }
}

TEST_F(Offers, WithoutRulesTheLogSaysSoAndOwnCreationIsNeverOpened) {
  vaun::test::SdlLogCapture log;
  const std::filesystem::path missing = dir / "no_rules";
  app.load_game_rules(missing);
  ASSERT_FALSE(app.rules);
  const auto said = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
    return line.starts_with("rules not loaded (") && line.ends_with("); only ready-made characters");
  });
  ASSERT_NE(said, log.lines.end());
  EXPECT_NE(said->find(missing.filename().string()), std::string::npos) << *said;

  // The server allows creation, but the gate stands in for the creation screen,
  // which never draws; making one's own leads nowhere.
  need_character(true);
  EXPECT_TRUE(app.create.hits.empty());
  for (const Screen from : {Screen::Create, Screen::Choose}) {
    app.session.model.screen = from;
    frame();
    EXPECT_EQ(app.gate.own_rect().w, 0.0f);
    escape();
    EXPECT_EQ(app.session.model.screen, from);
    EXPECT_TRUE(app.create.hits.empty());
  }
}

TEST_F(Offers, ALevelUpNeedsALevelBelowTwentyAndTheServersBuild) {
  const Json shipped_levels = app.rules->advancement["levels"];
  Json longer_levels = shipped_levels;
  longer_levels.push_back({{"level", 21}, {"xp", 380000}});
  const struct {
    const char* what;
    int level;
    bool keep_build;
    const Json& levels;
    bool offered;
  } cases[] = {
      {"level 3 with the experience for more", 3, true, shipped_levels, true},
      {"level 20", 20, true, shipped_levels, false},
      {"level 20 where the rules list a level beyond", 20, true, longer_levels, false},
      {"no build", 3, false, shipped_levels, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.rules->advancement["levels"] = c.levels;
    app.session.model.apply_scenario(
        Json{{"create", {{"fill_build", {{"class", "fighter"}, {"level", c.level}, {"xp", 400000}}}}}});
    app.apply_scenario_fill();
    if (!c.keep_build) app.session.model.build = Json();
    app.session.model.screen = Screen::Play;
    frame();
    EXPECT_EQ(app.session.model.can_level_up, c.offered);
    if (!c.keep_build) {
      app.play.sheet.on_level_up();  // even asked for, nothing opens without a build
      EXPECT_EQ(app.session.model.screen, Screen::Play);
    }
  }
}

// The press on LEVEL UP also lands on the level bar's "Experience" tooltip; the
// level-up screen it opens must not carry that tooltip along.
TEST_F(Offers, TheLevelUpButtonsTooltipStaysBehindOnThePlayScreen) {
  app.session.model.apply_scenario(Json{{"create", {{"fill_build", {{"class", "wizard"}, {"level", 1}, {"xp", 400}}}}}});
  app.apply_scenario_fill();
  app.session.model.screen = Screen::Play;
  frame();
  ASSERT_TRUE(app.session.model.can_level_up);
  const SDL_FRect button = app.play.sheet.level_up_rect();
  ASSERT_GT(button.w, 0.0f);
  const float scale = vaun::ui::Theme::get().scale;
  app.options.hover_x = (button.x + button.w / 2.0f) / scale;
  app.options.hover_y = (button.y + button.h / 2.0f) / scale;
  vaun::ui::Glossary& glossary = vaun::ui::Glossary::get();
  glossary.instant = true;
  frame();
  frame();
  ASSERT_TRUE(glossary.due());
  ASSERT_TRUE(glossary.due()->text.starts_with("**Experience**")) << glossary.due()->text;

  glossary.click();              // the press pins the tooltip under it...
  app.play.sheet.on_level_up();  // ...and the button opens the level-up screen
  ASSERT_EQ(app.session.model.screen, Screen::LevelUp);
  frame();
  const auto due = glossary.due();
  EXPECT_TRUE(!due || !due->text.starts_with("**Experience**")) << "the tooltip followed onto the new screen";
  EXPECT_EQ(glossary.pinned_text, "");
  glossary.instant = false;
}

}  // namespace
