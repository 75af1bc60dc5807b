// The client's protocol against the real local game server, on a port it picks.
#include "app/app.h"
#include "session/requests.h"
#include "app/server_process.h"
#include "local_server.h"
#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/sdl_events.h"
#include "tests/support/ports.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/headless_sdl.h"
#include "tests/support/pump_until.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::port_open;
using vaun::test::pump_until;
using vaun::test::TempDir;

namespace {

using vaun::test::kBin;

class Protocol : public vaun::test::LocalServer {
 protected:
  static size_t count_kind(const Model& m, const std::string& kind) {
    return static_cast<size_t>(std::count_if(m.story.begin(), m.story.end(),
                                             [&](const StoryEntry& e) { return e.kind == kind; }));
  }
  // Signs in, takes the ready-made fighter and waits for the play screen.
  void reach_play(App& app, const char* account) {
    app.session.player_folder = dir / "prefs";  // waiting words stay out of the user's own folder
    app.session.link.start(url, account, clock_seconds());
    ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.pregens.empty(); }));
    EXPECT_EQ(app.session.model.account, account);
    ASSERT_EQ(app.session.model.pregens.size(), 3u);
    choose_character(app.session, "fighter");
    EXPECT_EQ(app.session.model.screen, Screen::Connecting);
    ASSERT_TRUE(pump_until(app, [&] { return app.session.model.screen == Screen::Play; }));
    EXPECT_EQ(app.session.model.character.name, "Tamsin Vey");
    EXPECT_FALSE(app.session.model.place_name.empty());
  }

};

// Words typed while the chosen character wakes wait in the story's input box.
TEST_F(Protocol, TypingWhileTheWorldWakesLandsInTheInputBox) {
  start_server();
  App app;
  app.session.player_folder = dir / "prefs";
  app.session.link.start(url, "early", clock_seconds());
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.pregens.empty(); }));
  choose_character(app.session, "fighter");
  app.handle_event(vaun::test::typed("look "));
  app.handle_event(vaun::test::typed("around"));
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.screen == Screen::Play; }));
  EXPECT_EQ(app.play.input.text, "look around");
  app.handle_event(vaun::test::typed("!"));
  EXPECT_EQ(app.play.input.text, "look around!");
}

TEST_F(Protocol, SignInChooseAndPlayATurn) {
  start_server();
  App app;
  reach_play(app, "tamsin");
  const size_t before = app.session.model.story.size();
  app.send_act("I look around the mill.", clock_seconds());
  EXPECT_TRUE(app.session.model.thinking);
  EXPECT_FALSE(app.session.model.story.back().pending);  // connected and signed in: sent at once
  ASSERT_TRUE(pump_until(app, [&] {
    return !app.session.model.thinking && app.session.model.story.size() >= before + 3;
  }));
  // The server's echo of the player's words is not shown twice.
  EXPECT_EQ(count_kind(app.session.model, "player"), 1u);
  EXPECT_EQ(app.session.model.story[before].text, "I look around the mill.");
  EXPECT_EQ(app.session.model.story[before + 1].kind, "roll");
  EXPECT_EQ(app.session.model.story[before + 2].kind, "narration");
  EXPECT_TRUE(app.session.last_sent_text.empty());
}

TEST_F(Protocol, TheGateTakesAReadyMadeCharacterIntoPlay) {
  // The gate lays its cards out while drawing, so this App draws: headless. Hints,
  // not the environment: SDL reads the environment once, and an earlier test of this
  // program may already have made it do so.
  vaun::test::headless_sdl();
  start_server();
  App app;
  app.options.shot = "unused.png";  // keeps the window hidden
  app.session.player_folder = dir / "prefs";
  ASSERT_TRUE(app.init());
  app.session.link.start(url, "gatekeeper", clock_seconds());
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.pregens.empty(); }));
  // A new player starts on the creation screen; its first step offers the ready-made ones.
  ASSERT_EQ(app.session.model.screen, Screen::Create);
  ASSERT_TRUE(app.create.on_pregen);
  app.create.on_pregen();
  const SDL_FRect frame{0, 0, 1600, 1000};
  auto press = [&](SDL_EventType type, const SDL_FRect& r) {
    SDL_Event e{};
    e.type = type;
    return app.gate.handle_event(e, r.x + r.w / 2.0f, r.y + r.h / 2.0f, app.session.model);
  };
  app.draw_frame(frame, clock_seconds(), 1.0f / 60.0f);
  ASSERT_EQ(app.gate.card_ids.size(), 3u);
  press(SDL_EVENT_MOUSE_MOTION, app.gate.card_rect(1));
  ASSERT_TRUE(press(SDL_EVENT_MOUSE_BUTTON_DOWN, app.gate.card_rect(1)));
  EXPECT_NE(app.session.model.screen, Screen::Connecting);  // picked, not yet chosen
  app.draw_frame(frame, clock_seconds(), 1.0f / 60.0f);
  ASSERT_TRUE(press(SDL_EVENT_MOUSE_BUTTON_DOWN, app.gate.confirm_rect()));
  EXPECT_EQ(app.session.model.screen, Screen::Connecting);
  EXPECT_EQ(app.session.model.status, "Waking...");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.screen == Screen::Play; }));
  EXPECT_EQ(app.session.model.character.name, app.session.model.pregens[1].name);
}

TEST_F(Protocol, WordsWaitWhileTheServerIsDownAndGoOutAfterRejoining) {
  start_server();
  App app;
  reach_play(app, "wren");
  stop_server();
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.link.connected; }));
  EXPECT_TRUE(app.session.model.offline);
  EXPECT_FALSE(app.session.authenticated);

  app.send_act("I search the mill.", clock_seconds());
  app.send_act("I search the mill again.", clock_seconds());
  ASSERT_GE(app.session.model.story.size(), 2u);
  EXPECT_TRUE(app.session.model.story[app.session.model.story.size() - 2].pending);  // both wait, in order
  EXPECT_TRUE(app.session.model.story.back().pending);
  EXPECT_FALSE(app.session.model.thinking);  // nothing is being woven while they wait
  EXPECT_EQ(app.session.outbox.acts.size(), 2u);

  // The link rejoins by itself, logs in again, and the waiting words go out one by
  // one after the new state.
  start_server();
  ASSERT_TRUE(pump_until(app, [&] {
    return app.session.outbox.acts.empty() && !app.session.model.thinking && app.session.model.story.back().kind != "player";
  }, 30s));
  EXPECT_TRUE(app.session.link.connected);
  EXPECT_FALSE(app.session.model.offline);
  // The server's replayed story replaced the client's; the words are shown once each,
  // no longer waiting.
  auto shown = [&](const char* text) {
    return std::count_if(app.session.model.story.begin(), app.session.model.story.end(),
                         [&](const StoryEntry& e) { return e.kind == "player" && e.text == text; });
  };
  EXPECT_EQ(shown("I search the mill again."), 1);
  EXPECT_EQ(shown("I search the mill."), 1);
  for (const StoryEntry& e : app.session.model.story) EXPECT_FALSE(e.pending);
}

TEST_F(Protocol, AnErrorPutsTheWordsBackIntoAnEmptyInputBox) {
  start_server();
  App app;
  app.session.player_folder = dir / "prefs";
  app.session.link.start(url, "ada", clock_seconds());
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.pregens.empty(); }));
  // No character yet: the server refuses the action with an error.
  app.send_act("I wave.", clock_seconds());
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.thinking; }));
  EXPECT_EQ(app.play.input.text, "I wave.");
  EXPECT_EQ(app.play.input.cursor, app.play.input.text.size());
  EXPECT_EQ(app.session.model.story.back().kind, "system");

  // With words typed since, those stay and the refused ones come back before them.
  app.play.input.set_text("");
  app.send_act("I wave again.", clock_seconds());
  app.play.input.set_text("typed meanwhile");
  app.play.input.cursor = 5;
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.thinking && app.session.outbox.acts.empty(); }));
  EXPECT_EQ(app.play.input.text, "I wave again.\ntyped meanwhile");
  EXPECT_EQ(app.play.input.cursor, std::string("I wave again.\ntyped").size()) << "the caret stays in the typing";
}

TEST_F(Protocol, ARefusedLevelUpWithNoLevelUpScreenOpenIsToldInTheStory) {
  vaun::test::headless_sdl();
  start_server();
  App app;
  app.options.shot = "unused.png";  // keeps the window hidden
  ASSERT_TRUE(app.init());
  reach_play(app, "hasty");
  ASSERT_TRUE(app.play.sheet.on_level_up);
  const size_t before = app.session.model.story.size();
  // A new character has not earned its next level: the server says no, and with no
  // level-up screen open to show why, the play screen stays and the story tells it.
  level_up(app.session, Json::object());
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.level_problems.empty(); }));
  EXPECT_EQ(app.session.model.screen, Screen::Play);
  ASSERT_EQ(app.session.model.story.size(), before + app.session.model.level_problems.size());
  EXPECT_EQ(app.session.model.story.back().kind, "system");
  EXPECT_EQ(app.session.model.story.back().text, "The level-up was refused: " + app.session.model.level_problems.back());
}

TEST_F(Protocol, TheClientStartsTheBundledServerAndEndsItWithItself) {
  use_closed_port();
  {
    App app;
    app.session.player_folder = dir / "prefs";
    app.session.launch = true;
    app.options.server = url;
    app.options.server_args = server_args();
    app.session.link.start(url, "launcher", clock_seconds());
    ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.pregens.empty(); }, 30s));
    EXPECT_TRUE(app.server.started());
  }
  EXPECT_TRUE(eventually([&] { return !port_open(port); }));
}

// Asked to start the bundled server, the client leaves it alone while another
// server answers, however long that lasts; once that server drops, the next frame
// starts it, since the second without an answer counts from the start, not the drop.
TEST_F(Protocol, TheBundledServerStartsOnTheFrameAfterTheAnsweringServerDrops) {
  start_server();
  App app;
  app.session.player_folder = dir / "prefs";
  app.session.launch = true;
  app.options.server = url;
  app.options.server_args = server_args();
  const float started = clock_seconds();
  app.session.link.start(url, "watcher", started);
  // No frame runs before the link is in, so none could start the server early.
  ASSERT_TRUE(eventually([&] { return app.session.link.connected.load(); }));
  // Checked after every frame: a server started by mistake would fail to take the
  // address, end and be forgotten on a later frame.
  bool started_early = false;
  ASSERT_TRUE(pump_until(app, [&] {
    started_early = started_early || app.server.started();
    return clock_seconds() - started > 1.5f && !app.session.model.pregens.empty();
  }));
  EXPECT_TRUE(app.session.link.connected);
  EXPECT_FALSE(started_early);

  stop_server();
  ASSERT_TRUE(eventually([&] { return !app.session.link.connected.load(); }));
  app.pump(clock_seconds());
  EXPECT_TRUE(app.server.started());
  EXPECT_EQ(app.session.model.status, "Waking the world...");
  // The one it started serves the same address: the link is back and signed in.
  EXPECT_TRUE(pump_until(app, [&] { return app.session.link.connected && app.session.authenticated; }, 30s));
}

TEST_F(Protocol, KillingTheClientEndsTheServer) {
  use_closed_port();
  // The program keeps its settings in the per-user folder the environment names: here,
  // the test's own.
  const std::string cmd = "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software "
                          "SDL_FRAMEBUFFER_ACCELERATION=0 HOME='" + (dir / "home").string() + "' XDG_DATA_HOME='" +
                          (dir / "home" / "data").string() + "' exec '" + (kBin / "vaun").string() +
                          "' --server " + url + " --server-args \"" + server_args() + "\"";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(eventually([&] { return port_open(port); }, 30s)) << "the client never started its server";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(eventually([&] { return !port_open(port); }));
}

// Runs the client program in `dir` with the connectivity check against `url` and
// `more` options; the exit code and the report named `report`.
std::pair<int, Json> check_connect(const fs::path& dir, const std::string& url, const std::string& more,
                                   const std::string& report) {
  const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEO_DRIVER=offscreen "
                          "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 '" +
                          (kBin / "vaun").string() + "' --check-connect --server " + url + " " + more;
  int status = std::system((cmd + " 2>/dev/null").c_str());
  auto text = read_file(dir / report);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text ? parse_json(*text) : Json()};
}

TEST_F(Protocol, CheckConnectReportsTheWelcome) {
  start_server();
  auto [code, report] = check_connect(dir.path(), url, "", "check_connect.json");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(report["connected"], true);
  EXPECT_EQ(report["server"], url);
  EXPECT_EQ(report["welcome"]["t"], "welcome");
}

TEST_F(Protocol, TheConnectivityCheckWinsOverSmokeAndShot) {
  start_server();
  auto [code, report] = check_connect(dir.path(), url, "--smoke --shot c.png", "c.png.json");
  EXPECT_EQ(code, 0);  // the smoke test would have given 5
  EXPECT_EQ(report["connected"], true);
  EXPECT_FALSE(fs::exists(dir / "c.png"));  // and no capture was made
}

TEST_F(Protocol, CheckConnectGivesUpOnAClosedPort) {
  use_closed_port();
  // Nothing listens on the port. In the program the check waits 20 s; the same
  // function is run here with a shorter limit.
  App app;
  app.options.server = url;
  app.options.shot = (dir / "closed").string();
  app.check_connect_seconds = 1.0;
  EXPECT_EQ(app.check_connect(), 6);
  const auto text = read_file(dir / "closed.json");
  ASSERT_TRUE(text);
  const Json report = parse_json(*text);
  EXPECT_EQ(report["server"], url);
  EXPECT_EQ(report["connected"], false);
  EXPECT_FALSE(report.contains("welcome"));
}

// The report names the server without what may be secret, and only its owner
// may read it. A URL with credentials is refused at once, with the reason.
TEST_F(Protocol, CheckConnectKeepsSecretsOutOfItsReport) {
  use_closed_port();
  App app;
  app.options.server = "ws://wren:hunter2@127.0.0.1:" + std::to_string(port) + "/ws?token=abc#f";
  app.options.shot = (dir / "secret").string();
  vaun::test::SdlLogCapture log;
  const double started = clock_seconds();
  EXPECT_EQ(app.check_connect(), 6);
  EXPECT_LT(clock_seconds() - started, 2.0);  // no wait for a welcome that cannot come
  const auto text = read_file(dir / "secret.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find("hunter2"), std::string::npos);
  EXPECT_EQ(text->find("token"), std::string::npos);
  const Json report = parse_json(*text);
  EXPECT_EQ(report["server"], "ws://127.0.0.1:" + std::to_string(port) + "/ws");
  EXPECT_EQ(report["error"], "credentials in the URL are not supported");
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
    return line.find("credentials in the URL are not supported") != std::string::npos;
  }));
  EXPECT_EQ(fs::status(dir / "secret.json").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AccountName, FromTheEnvironment) {
  const struct { const char* username; const char* user; const char* expected; } cases[] = {
      {"Wren Ash-Vale", nullptr, "wrenashvale"},
      {"\xC3\x89lodie", nullptr, "lodie"},
      {"\xC3\x89\xC3\x89", nullptr, "player"},
      {nullptr, "Bob_2", "bob_2"},
      {nullptr, nullptr, "player"},
  };
  for (const auto& c : cases) {
    if (c.username) setenv("USERNAME", c.username, 1); else unsetenv("USERNAME");
    if (c.user) setenv("USER", c.user, 1); else unsetenv("USER");
    EXPECT_EQ(default_account_name(), c.expected);
  }
}

}  // namespace
