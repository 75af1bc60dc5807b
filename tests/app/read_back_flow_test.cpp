// A long campaign in the client: a server sends thousands of entries while the
// player reads far back. The reader's words stay where they are through every trim
// of the kept story, the pane below shows the newest entry, the log holds every
// entry once and in order, and a find for a word only the log still holds shows it.
#include "app/app.h"
#include "app/pacing.h"
#include "common/json.h"
#include "play/read_back.h"
#include "play/story_log.h"
#include "tests/net/ws_test_server.h"
#include "tests/support/eventually.h"
#include "tests/support/headless_sdl.h"
#include "tests/support/log_capture.h"
#include "tests/support/read_back_view.h"
#include "tests/support/sdl_events.h"
#include "tests/support/story_log_prints.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::eventually;

namespace {

constexpr SDL_FRect kFrame{0, 0, 1600, 1000};
constexpr int kFirst = 60;
constexpr int kFed = 5000;

std::string words_of(int i) {
  return "Entry " + std::to_string(i) + ". " +
         (i == 10 ? "A lanternfish glows under the pier." : "The river runs on past the mill.");
}

std::string entry_message(int i) {
  return dump_json(Json{{"t", "entry"}, {"entry", {{"kind", "narration"}, {"text", words_of(i)}}}});
}


class ReadBackOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    app.options.shot = "unused.png";  // keeps the window hidden
    app.session.player_folder = dir / "prefs";
    ASSERT_TRUE(app.init());
    app.story_log.folder = dir / "Documents";
    app.session.link.set_wake(main_loop_waker());
    // Every entry whole at once: the test waits for arrivals, not for reading pace.
    app.play.story.reveal_rate = 0.0f;
    app.session.link.start(server.url(), "ann", clock_seconds());
    ASSERT_TRUE(run_until([&] { return app.session.link.connected && server.connections().size() == 1; }));
    server.send(0, R"({"t":"auth_ok","account":"ann"})");
    server.send(0, R"({"t":"state","character":{"name":"Wren","level":3},"place":{"name":"Ashford"}})");
    ASSERT_TRUE(run_until([&] { return app.session.model.screen == Screen::Play; }));
  }

  void turn() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    app.pump(clock_seconds());
    app.draw_frame(kFrame, clock_seconds(), 1.0f / 60.0f);
  }
  bool run_until(const std::function<bool()>& done) {
    return eventually(
        [&] {
          turn();
          return done();
        },
        std::chrono::seconds(120));
  }
  bool arrived(int i) const {
    return !app.session.model.story.empty() && app.session.model.story.back().text == words_of(i);
  }
  vaun::test::TopLine top_line() const {
    return vaun::test::top_line(app.play.story, app.session.model.story, app.play.story_rect);
  }

  vaun::test::TestWsServer server;
  vaun::test::TempDir dir;
  App app;
};

TEST_F(ReadBackOnServer, FiveThousandEntriesWhileScrolledBackLoseNothingAndMoveNothing) {
  vaun::test::LogSilence quiet;
  for (int i = 0; i < kFirst; ++i) server.send(0, entry_message(i));
  ASSERT_TRUE(run_until([&] { return arrived(kFirst - 1); }));
  for (int i = 0; i < 5; ++i) turn();

  StoryView& view = app.play.story;
  view.scroll.follow = false;
  view.scroll.target = view.scroll.offset = view.layouts[20].y + vaun::ui::Theme::get().px(vaun::ui::key::story_top_pad) + 4.0f;
  for (int i = 0; i < 5; ++i) turn();
  const vaun::test::TopLine before = top_line();
  ASSERT_EQ(before.entry, "Entry 20");

  for (int i = kFirst; i < kFirst + kFed; ++i) server.send(0, entry_message(i));
  std::size_t trims = 0;
  std::size_t dropped = app.session.model.story_dropped;
  ASSERT_TRUE(run_until([&] {
    const vaun::test::TopLine seen = top_line();
    EXPECT_EQ(seen.entry, before.entry) << "with " << app.session.model.story_dropped << " let go";
    EXPECT_NEAR(seen.into, before.into, 1.0f);
    trims += app.session.model.story_dropped != dropped ? 1 : 0;
    dropped = app.session.model.story_dropped;
    return arrived(kFirst + kFed - 1) || ::testing::Test::HasFailure();
  }));
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_GE(trims, 15u);
  for (int i = 0; i < 5; ++i) turn();
  EXPECT_EQ(top_line().entry, before.entry);

  // The pane below shows the newest entry, once it has eased down to it.
  ASSERT_TRUE(app.play.live.open);
  const StoryView& pane = app.play.live.view;
  const SDL_FRect& area = app.play.live.pane;
  EXPECT_EQ(vaun::test::entry_name(app.session.model.story.back()), "Entry " + std::to_string(kFirst + kFed - 1));
  EXPECT_TRUE(run_until([&] {
    if (pane.layouts.empty()) return false;
    const EntryLayout& newest = pane.layouts.back();
    return pane.content_top + newest.y >= area.y && pane.content_top + newest.y + newest.height <= area.y + area.h;
  }));
  EXPECT_EQ(top_line().entry, before.entry);

  // The log: every entry once and in order.
  std::vector<uint64_t> sent;
  for (int i = 0; i < kFirst + kFed; ++i) {
    StoryEntry e;
    e.text = words_of(i);
    sent.push_back(entry_fingerprint(e));
  }
  EXPECT_EQ(vaun::test::prints_in(app.story_log.path), sent);

  // Entry 10 is only in the log now; a find shows it.
  ASSERT_NE(vaun::test::entry_name(app.session.model.story.front()), "Entry 10");
  app.play.handle_event(vaun::test::key(SDLK_F, SDL_KMOD_LCTRL), 0, 0);
  app.play.handle_event(vaun::test::typed("lanternfish"), 0, 0);
  EXPECT_TRUE(run_until([&] { return vaun::test::read_back_in_sight(view, "Entry 10", app.play.story_rect); }));
  app.request_quit();
}

}  // namespace
