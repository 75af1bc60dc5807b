// The line typed and not sent when the client closes: its file, and the client
// putting it back in the input box at the next start.
#include "app/unsent_line.h"
#include "app/app.h"
#include "common/files.h"
#include "hidden_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using vaun::client::App;
using vaun::test::TempDir;
using Client = vaun::test::HiddenClient;
namespace client = vaun::client;

namespace {

TEST(UnsentLineFile, IsTheLineOrNothingAndAFileOfAnotherShapeIsSaidAndLeftOut) {
  TempDir dir;
  EXPECT_EQ(client::read_unsent_line(dir), "") << "no file: nothing kept";
  ASSERT_TRUE(client::write_unsent_line(dir, "I say \xE2\x80\x9Cwait\xE2\x80\x9D\nand wade in"));
  EXPECT_EQ(client::read_unsent_line(dir), "I say \xE2\x80\x9Cwait\xE2\x80\x9D\nand wade in");
  ASSERT_TRUE(client::write_unsent_line(dir, ""));
  EXPECT_FALSE(std::filesystem::exists(dir / client::kUnsentFile)) << "nothing left to keep: no file";
  EXPECT_TRUE(client::write_unsent_line(dir, "")) << "and none to remove is no failure";

  for (const char* bytes : {"[\"a line\"]", "{\"text\": 5}", "{\"line\": \"words\"}", "{\"text\": \"cut", "\xff\xfe"}) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(client::write_file_atomic(dir / client::kUnsentFile, bytes));
    vaun::test::LogCapture log;
    EXPECT_EQ(client::read_unsent_line(dir), "");
    EXPECT_TRUE(log.saw("is not a kept line of typing")) << "the log says what was left out";
  }
  // A file far larger than a line can be is not read at all.
  ASSERT_TRUE(client::write_file_atomic(dir / client::kUnsentFile,
                                        R"({"text": ")" + std::string(100 * 1024, 'x') + R"("})"));
  vaun::test::LogCapture log;
  EXPECT_EQ(client::read_unsent_line(dir), "");
  EXPECT_TRUE(log.saw("unsent.json not read"));
}

// Ctrl+Q with words typed and not sent keeps them for the next start, as the
// waiting words are kept; a close with an empty box leaves nothing behind.
TEST(SettingsInTheClient, ALineTypedAndNotSentComesBackAfterQuitting) {
  TempDir dir;
  {
    Client first(dir);
    ASSERT_TRUE(first.ok) << SDL_GetError();
    App& app = first.app;
    app.start_settings();
    app.session.model.screen = client::Screen::Play;
    app.handle_event(vaun::test::typed("I follow the heron "));
    app.handle_event(vaun::test::typed("upstream"));
    app.handle_event(vaun::test::key(SDLK_Q, SDL_KMOD_LCTRL));
    // The window's loop takes the quit Ctrl+Q asked for.
    SDL_Event event;
    while (!app.quit && SDL_PollEvent(&event)) app.handle_event(event);
    ASSERT_TRUE(app.quit);
  }
#ifndef _WIN32
  const auto mode = std::filesystem::status(dir / client::kUnsentFile).permissions();
  EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none)
      << "the player's words are theirs alone";
#endif
  {
    Client second(dir);
    ASSERT_TRUE(second.ok) << SDL_GetError();
    App& app = second.app;
    app.start_settings();
    EXPECT_EQ(app.play.input.text, "I follow the heron upstream");
    EXPECT_EQ(app.play.input.cursor, app.play.input.text.size());
    app.session.model.screen = client::Screen::Play;
    app.handle_event(vaun::test::key(SDLK_A, SDL_KMOD_LCTRL));
    app.handle_event(vaun::test::key(SDLK_BACKSPACE));
    SDL_Event close{};
    close.type = SDL_EVENT_QUIT;
    app.handle_event(close);
    ASSERT_TRUE(app.quit);
  }
  Client third(dir);
  ASSERT_TRUE(third.ok) << SDL_GetError();
  third.app.start_settings();
  EXPECT_EQ(third.app.play.input.text, "");
  EXPECT_FALSE(std::filesystem::exists(dir / client::kUnsentFile));
}

}  // namespace
