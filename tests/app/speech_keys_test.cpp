// The screen reader's keys in a hidden client, heard through the speech log.

#include "tests/app/hidden_client.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

std::vector<std::string> said(const std::filesystem::path& log) {
  std::vector<std::string> out;
  std::istringstream lines(read_file(log).value_or(""));
  for (std::string line; std::getline(lines, line);) out.push_back(parse_json(line).value("text", ""));
  return out;
}

// A hidden client whose announcements go to a speech log only when a test asks.
class SpeechKeys : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HiddenClient client{dir.path()};
  const std::filesystem::path log = dir.path() / "speech.jsonl";
};

TEST_F(SpeechKeys, AltAndADigitReadTheStoryBackAndAltZeroSaysTheLastAgain) {
  ASSERT_TRUE(client.ok);
  App& app = client.app;
  app.session.model.screen = Screen::Play;
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", "The *first* words."}}, 1.0f);
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", "The newest words."}}, 2.0f);

  // Without a screen reader or a speech log the keys are not taken.
  app.handle_event(test::key(SDLK_1, SDL_KMOD_LALT));
  EXPECT_TRUE(said(log).empty());

  app.options.speech_log = log.string();
  for (const SDL_Keycode digit : {SDLK_2, SDLK_1, SDLK_0, SDLK_3}) app.handle_event(test::key(digit, SDL_KMOD_LALT));
  EXPECT_EQ(said(log), (std::vector<std::string>{"The first words.", "The newest words.", "The newest words.",
                                                 "The story has no entry 3 back."}));

  // Alt+V: the character's vitals, wherever the sheet is.
  app.handle_event(test::key(SDLK_V, SDL_KMOD_LALT));
  app.session.model.has_character = true;
  app.session.model.character.name = "Wren";
  app.session.model.character.hp = 7;
  app.session.model.character.hp_max = 9;
  app.handle_event(test::key(SDLK_V, SDL_KMOD_RALT));
  const std::vector<std::string> now = said(log);
  ASSERT_EQ(now.size(), 6u);
  EXPECT_EQ(now[4], "No character is playing yet.");
  EXPECT_EQ(now[5].rfind("Wren, Level 1. Hit points 7 of 9.", 0), 0u) << now[5];
}

// The question before quitting holds the keyboard without a control to focus: it is said.
TEST_F(SpeechKeys, TheQuestionBeforeQuittingIsSaid) {
  ASSERT_TRUE(client.ok);
  App& app = client.app;
  app.options.speech_log = log.string();
  app.session.outbox.acts.emplace_back();
  app.request_quit();
  ASSERT_TRUE(app.quit_asked);
  app.follow_story(1.0f);
  EXPECT_EQ(said(log), std::vector<std::string>{"Your last words have not reached the Vaun yet. They are kept for next "
                                                "time. Close again to leave, or press Escape to stay."});
  app.session.outbox.acts.clear();
}

// A step of the find box moves the page and not the focus, so it is said: where it
// landed and the entry's words.
TEST_F(SpeechKeys, AStepOfTheFindBoxSaysWhereItLanded) {
  ASSERT_TRUE(client.ok);
  App& app = client.app;
  app.options.speech_log = log.string();
  app.session.model.screen = Screen::Play;
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", "A heron stands in the reeds."}}, 1.0f);
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", "The mill wheel turns."}}, 1.0f);
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", "The heron takes wing."}}, 1.0f);
  const SDL_FRect frame{0, 0, 1600, 1000};
  app.draw_frame(frame, 2.0f, 0.016f);
  app.handle_event(test::key(SDLK_F, SDL_KMOD_LCTRL));
  app.handle_event(test::typed("heron"));
  app.draw_frame(frame, 2.1f, 0.016f);
  app.follow_story(2.1f);
  EXPECT_TRUE(said(log).empty()) << "typing is echoed by the screen reader, not said again";
  app.handle_event(test::key(SDLK_RETURN));
  app.draw_frame(frame, 2.2f, 0.016f);
  app.follow_story(2.2f);
  app.handle_event(test::key(SDLK_RETURN, SDL_KMOD_LSHIFT));
  app.draw_frame(frame, 2.3f, 0.016f);
  app.follow_story(30.0f);  // late enough for the queue to let the second through
  EXPECT_EQ(said(log), (std::vector<std::string>{"2 of 2: The heron takes wing.", "1 of 2: A heron stands in the reeds."}));
}

}  // namespace
}  // namespace vaun::client
