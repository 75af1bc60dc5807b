// Which screen the player is on, moved by the server's messages and the player's
// requests in one function of the session's state.
#include "session/requests.h"
#include "session/screen.h"
#include "tests/session/session_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vaun::client;

namespace {

using Screens = vaun::test::SessionTest;

// Parses a literal server message so each case can be written as plain JSON text.
Json msg(const char* text) { return Json::parse(text); }

TEST_F(Screens, ServerMessagesMoveTheScreen) {
  // Each case gives the screen beforehand, whether the level-up screen counts as opened, one
  // message, and the screen expected after it. For example, "a state without one" starts on Choose
  // and stays there because the state carries no character. "A character that cannot be read"
  // sends the character as a string, not an object, and leaves Connecting unchanged.
  const struct {
    const char* what;
    Screen before;
    bool level_up_opened;
    const char* message;
    Screen after;
  } cases[] = {
      {"ready-made characters only", Screen::Connecting, false, R"({"t":"need_character","pregens":[{"id":"f"}]})",
       Screen::Choose},
      {"a character of one's own", Screen::Connecting, false, R"({"t":"need_character","create":true})",
       Screen::Create},
      {"a state with a character", Screen::Connecting, false, R"({"t":"state","character":{"name":"Wren"}})",
       Screen::Play},
      {"a state without one", Screen::Choose, false, R"({"t":"state","place":{"name":"Ashford"}})", Screen::Choose},
      {"a character that cannot be read", Screen::Connecting, false, R"({"t":"state","character":"Wren"})",
       Screen::Connecting},
      {"a refused build", Screen::Connecting, false, R"({"t":"error","code":"bad_build","problems":["x"]})",
       Screen::Create},
      {"a refused level-up, screen open", Screen::LevelUp, true, R"({"t":"error","code":"bad_level_up"})",
       Screen::LevelUp},
      {"a refused level-up never opened", Screen::Play, false, R"({"t":"error","code":"bad_level_up"})",
       Screen::Play},
      {"a refused action", Screen::Play, false, R"({"t":"error","code":"bad_act","msg":"No."})", Screen::Play},
      {"a local server's welcome", Screen::Connecting, false, R"({"t":"welcome"})", Screen::Connecting},
      {"a story", Screen::Create, false, R"({"t":"story","entries":[]})", Screen::Create},
  };
  for (const auto& c : cases) {
    // The model is reset for every case so that a screen or story from the case before cannot
    // carry over. level_up_opened lives on the session, not the model, so it is set separately.
    session.model = Model{};
    session.model.screen = c.before;
    session.level_up_opened = c.level_up_opened;
    // Every message in the table is reported as shown, including errors, the welcome and an empty
    // story.
    EXPECT_TRUE(receive(msg(c.message)));
    EXPECT_EQ(session.model.screen, c.after) << c.what;
  }
}

// A level-up refused with no level-up screen to show it on is told in the story.
TEST_F(Screens, ARefusedLevelUpNeverOpenedIsToldInTheStory) {
  session.model.screen = Screen::Play;
  // Two problems give two "system" story entries, each with the refusal's prefix, because the
  // player is on Play and no level-up screen is open.
  receive(msg(R"({"t":"error","code":"bad_level_up","problems":["Not enough experience.","No pick."]})"));
  ASSERT_EQ(session.model.story.size(), 2u);
  EXPECT_EQ(session.model.story[0].kind, "system");
  EXPECT_EQ(session.model.story[0].text, "The level-up was refused: Not enough experience.");
  EXPECT_EQ(session.model.story[1].text, "The level-up was refused: No pick.");

  session.model.story.clear();
  // Marking the level-up screen open changes where a refusal goes: the screen stays on LevelUp and
  // the story gets nothing.
  level_up_opened(session);
  receive(msg(R"({"t":"error","code":"bad_level_up","problems":["No pick."]})"));
  EXPECT_EQ(session.model.screen, Screen::LevelUp);
  EXPECT_TRUE(session.model.story.empty()) << "the level-up screen shows its own problems";
}

TEST_F(Screens, ThePlayersRequestsMoveTheScreen) {
  Rules rules;
  session.model.can_create = true;
  // With can_create set, choosing a ready-made character still goes to Connecting. It sets the
  // "Waking..." status and raises waking.
  choose_character(session, "fighter");
  EXPECT_EQ(session.model.screen, Screen::Connecting);
  EXPECT_EQ(session.model.status, "Waking...");
  EXPECT_TRUE(session.waking);

  // waking is lowered by hand so that the check after create_character proves that
  // create_character raised it again.
  session.waking = false;
  session.model.screen = Screen::Create;
  show_ready_made(session);
  EXPECT_EQ(session.model.screen, Screen::Choose);
  show_own_creation(session);
  // session.rules is still unset at this point, so show_own_creation leaves the screen on Choose
  // even though can_create is true.
  EXPECT_EQ(session.model.screen, Screen::Choose) << "without rules nothing can be built here";
  session.rules = &rules;
  show_own_creation(session);
  EXPECT_EQ(session.model.screen, Screen::Create);
  // An empty build object is enough to move to Connecting; what gets checked here is only the
  // move, not the build.
  create_character(session, Json::object());
  EXPECT_EQ(session.model.screen, Screen::Connecting);
  EXPECT_TRUE(session.waking);

  session.model.screen = Screen::Play;
  session.model.level_problems = {"old"};
  // Opening the level-up screen clears the problems left over from an earlier refusal.
  level_up_opened(session);
  EXPECT_EQ(session.model.screen, Screen::LevelUp);
  EXPECT_TRUE(session.model.level_problems.empty());
  level_up_closed(session);
  EXPECT_EQ(session.model.screen, Screen::Play);
}

// This is the other half of the rules check: with rules present but can_create false, the player
// stays on Choose.
TEST_F(Screens, AServerThatOffersNoOwnCharactersKeepsThePlayerOnTheReadyMadeOnes) {
  Rules rules;
  session.rules = &rules;
  session.model.screen = Screen::Choose;
  session.model.can_create = false;
  show_own_creation(session);
  EXPECT_EQ(session.model.screen, Screen::Choose);
}

TEST_F(Screens, AScenarioNamesItsScreen) {
  // Every known name maps to its screen. An unknown string, a null or a number all fall back to
  // Play.
  const struct { Json name; Screen expected; } cases[] = {
      {"choose", Screen::Choose},         {"create", Screen::Create},    {"signin", Screen::SignIn},
      {"connecting", Screen::Connecting}, {"level_up", Screen::LevelUp}, {"anything", Screen::Play},
      {Json(), Screen::Play},             {Json(3), Screen::Play},
  };
  for (const auto& c : cases) {
    session.model.screen = Screen::Connecting;
    move_screen(session, Json{{"t", cue::scenario}, {"screen", c.name}});
    // The name's JSON is printed so a failure shows which case broke, including the null and
    // numeric ones.
    EXPECT_EQ(session.model.screen, c.expected) << c.name.dump();
  }
}

}  // namespace
