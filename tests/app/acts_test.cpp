// The player's words are never lost: they wait on disk until the server has them,
// go out once with an id that a resend keeps, survive a closed window, a dead
// bundled server and a connection that keeps breaking.
#include "app/app.h"
#include "session/requests.h"
#include "common/files.h"
#include "common/protocol.h"
#include "tests/app/app_on_server.h"
#include "tests/app/chaos_proxy.h"
#include "tests/net/ws_test_server.h"
#include "tests/support/sdl_events.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::pump_until;

namespace {

// Waits as short as a test can afford: a lost connection is noticed within a second
// and the next attempt follows at once.
LinkSettings quick_link() {
  LinkSettings settings;
  settings.idle_timeout_seconds = 1.0;
  settings.min_retry_seconds = 0.05;
  settings.max_retry_seconds = 0.15;
  return settings;
}

// The act messages among a connection's frames.
std::vector<Json> acts(const vaun::test::TestConnection& c) {
  std::vector<Json> out;
  for (const std::string& frame : c.frames) {
    Json m = parse_json(frame);
    if (m.is_object() && m.value("t", "") == "act") out.push_back(m);
  }
  return out;
}

// What a server says to a player with a character when they log in.
void welcome_back(vaun::test::TestWsServer& server, std::size_t c) {
  server.send(c, R"({"t":"welcome"})");
  server.send(c, R"({"t":"auth_ok","account":"wren"})");
  server.send(c, R"({"t":"story","entries":[{"kind":"narration","text":"The mill."}]})");
  server.send(c, R"({"t":"state","character":{"name":"Wren"}})");
}

// Connects the app to the test server as its only client and plays it into the story.
bool into_play(App& app, vaun::test::TestWsServer& server) {
  app.session.link.start(server.url(), "wren", clock_seconds());
  if (!eventually([&] { return server.connections().size() == 1; })) return false;
  welcome_back(server, 0);
  return pump_until(app, [&] { return app.session.model.screen == Screen::Play; });
}

TEST(Acts, AnActionLostWithItsConnectionGoesAgainWithTheSameId) {
  vaun::test::TempDir dir;
  vaun::test::TestWsServer server;
  App app;
  app.session.player_folder = dir.path();
  app.session.link.set_settings(quick_link());
  ASSERT_TRUE(into_play(app, server));

  app.send_act("I knock.", clock_seconds());
  ASSERT_TRUE(eventually([&] { return acts(server.connections()[0]).size() == 1; }));
  const Json first = acts(server.connections()[0])[0];
  EXPECT_EQ(first["text"], "I knock.");
  ASSERT_TRUE(first["action_id"].is_string());
  EXPECT_TRUE(app.session.model.thinking);

  // The server goes away holding the action: nobody is thinking any more and the
  // words show as waiting again.
  server.close(0);
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.link.connected; }));
  EXPECT_FALSE(app.session.model.thinking);
  EXPECT_TRUE(app.session.model.story.back().pending);

  ASSERT_TRUE(eventually([&] { return server.connections().size() == 2; }));
  welcome_back(server, 1);
  // The replayed story keeps the waiting words in view; after the state they go again.
  ASSERT_TRUE(pump_until(app, [&] { return acts(server.connections()[1]).size() == 1; }));
  EXPECT_EQ(acts(server.connections()[1])[0]["action_id"], first["action_id"]);
  EXPECT_EQ(app.session.model.story.back().text, "I knock.");
  EXPECT_FALSE(app.session.model.story.back().pending);
  EXPECT_TRUE(app.session.model.thinking);

  server.send(1, R"({"t":"thinking"})");
  server.send(1, R"({"t":"entry","entry":{"kind":"player","text":"I knock."}})");
  server.send(1, R"({"t":"entry","entry":{"kind":"narration","text":"Nobody answers."}})");
  server.send(1, R"({"t":"state","character":{"name":"Wren"}})");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.outbox.acts.empty() && !app.session.model.thinking; }));
  EXPECT_EQ(app.session.model.story.back().text, "Nobody answers.");
  EXPECT_FALSE(fs::exists(app.session.outbox.file));
}

// A server that cannot save (a full disk) refuses every action it is sent. The one
// out and the ones waiting behind it all come back to the player, in order, wherever
// the input box stands; none goes on into the refusal, and none is lost.
TEST(Acts, ARefusalGivesEveryWaitingActionBackInOrder) {
  const std::string back = "I knock.\nI wait.\nI leave.";
  struct Case {
    const char* what;
    std::function<void(vaun::ui::InputBox&)> meanwhile;  // what the player did with the box
    std::string text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"an empty box", [](vaun::ui::InputBox&) {}, back, back.size()},
      {"words typed since, the caret inside them",
       [](vaun::ui::InputBox& box) {
         box.set_text("I draw.");
         box.cursor = 2;
       },
       back + "\nI draw.", back.size() + 1 + 2},
      {"the history open on an older line",
       [](vaun::ui::InputBox& box) {
         box.history = {"I sang."};
         box.set_text("I draw.");
         box.history_step(-1);
       },
       back + "\nI draw.", back.size() + 1 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vaun::test::TempDir dir;
    vaun::test::TestWsServer server;
    App app;
    app.session.player_folder = dir.path();
    app.session.link.start(server.url(), "wren", clock_seconds());
    ASSERT_TRUE(eventually([&] { return server.connections().size() == 1; }));
    welcome_back(server, 0);
    ASSERT_TRUE(pump_until(app, [&] { return app.session.model.screen == Screen::Play; }));
    for (const char* words : {"I knock.", "I wait.", "I leave."}) app.send_act(words, clock_seconds());
    c.meanwhile(app.play.input);
    ASSERT_TRUE(eventually([&] { return acts(server.connections()[0]).size() == 1; }));

    std::size_t refused = 0;
    ASSERT_TRUE(pump_until(app, [&] {
      for (; refused < acts(server.connections()[0]).size(); ++refused) {
        server.send(0, R"({"t":"error","code":"not_saved","msg":"The server could not save your game."})");
      }
      return app.session.outbox.acts.empty() && !app.session.model.thinking;
    }));
    EXPECT_EQ(app.play.input.text, c.text);
    EXPECT_EQ(app.play.input.cursor, c.cursor);
    EXPECT_FALSE(fs::exists(app.session.outbox.file));
    for (const StoryEntry& e : app.session.model.story) EXPECT_FALSE(e.pending) << e.text;

    // The next words go out next: nothing refused went out after the refusal.
    app.send_act("I sit.", clock_seconds());
    ASSERT_TRUE(eventually([&] {
      const auto sent = acts(server.connections()[0]);
      return !sent.empty() && sent.back()["text"] == "I sit.";
    }));
    std::vector<std::string> sent;
    for (const Json& a : acts(server.connections()[0])) sent.push_back(a["text"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"I knock.", "I sit."}));
  }
}

// A refused build answering the words just sent: the words come back into the
// emptied input box, cursor at their end, and only those words and only once.
TEST(Acts, ARefusedBuildPutsTheLastWordsSentBackIntoTheEmptyBox) {
  vaun::test::TempDir dir;
  vaun::test::TestWsServer server;
  App app;
  app.session.player_folder = dir.path();
  ASSERT_TRUE(into_play(app, server));

  // Earlier words the narrator answered are done with.
  app.send_act("I knock.", clock_seconds());
  ASSERT_TRUE(eventually([&] { return acts(server.connections()[0]).size() == 1; }));
  server.send(0, R"({"t":"entry","entry":{"kind":"narration","text":"Nobody answers."}})");
  server.send(0, R"({"t":"state","character":{"name":"Wren"}})");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.outbox.acts.empty() && !app.session.model.thinking; }));

  app.send_act("I climb the wall.", clock_seconds());
  ASSERT_TRUE(eventually([&] { return acts(server.connections()[0]).size() == 2; }));
  ASSERT_TRUE(app.play.input.text.empty());
  server.send(0, R"({"t":"error","code":"bad_build","msg":"Not so.","problems":["Pick a class."]})");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.screen == Screen::Create; }));
  EXPECT_EQ(app.session.model.build_problems, std::vector<std::string>{"Pick a class."});
  EXPECT_EQ(app.play.input.text, "I climb the wall.");
  EXPECT_EQ(app.play.input.cursor, app.play.input.text.size());

  // Given back once: with the box emptied again, the next refusal leaves it empty.
  app.play.input.set_text("");
  server.send(0, R"({"t":"error","code":"bad_build","msg":"Not so.","problems":["Pick a background."]})");
  const std::vector<std::string> second{"Pick a background."};
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.build_problems == second; }));
  EXPECT_TRUE(app.play.input.text.empty());
}

TEST(Acts, AFreshLoginEndsTheThinkingAndALongSilenceFreesTheInput) {
  vaun::test::TempDir dir;
  vaun::test::TestWsServer server;
  App app;
  app.session.player_folder = dir.path();
  ASSERT_TRUE(into_play(app, server));
  server.send(0, R"({"t":"thinking"})");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.thinking; }));
  // A login answered again (another session of the account, a server restarted in place).
  server.send(0, R"({"t":"auth_ok","account":"wren"})");
  ASSERT_TRUE(pump_until(app, [&] { return !app.session.model.thinking; }));

  server.send(0, R"({"t":"thinking"})");
  ASSERT_TRUE(pump_until(app, [&] { return app.session.model.thinking; }));
  app.pump(app.session.model.thinking_since + 60.0f);
  EXPECT_TRUE(app.session.model.thinking);  // a long turn, still honestly shown
  app.pump(app.session.model.thinking_since + 600.0f);
  EXPECT_FALSE(app.session.model.thinking);
}

class ActsOnServer : public vaun::test::AppOnServer {
 protected:
  void reach_play(App& a, const char* account) {
    a.session.link.start(url, account, clock_seconds());
    ASSERT_TRUE(vaun::test::pump_until(a, [&] { return !a.session.model.pregens.empty(); }));
    choose_character(a.session, "fighter");
    ASSERT_TRUE(vaun::test::pump_until(a, [&] { return a.session.model.screen == Screen::Play; }));
  }
  // The player's words in the account's saved story, oldest first.
  std::vector<std::string> saved_words(const std::string& account) {
    const auto bytes = read_file(dir / "state" / "accounts" / (account + ".json"));
    std::vector<std::string> words;
    if (!bytes) return words;
    for (const Json& e : parse_json(*bytes).value("story", Json::array())) {
      if (e.value("kind", "") == "player") words.push_back(e.value("text", ""));
    }
    return words;
  }
};

TEST_F(ActsOnServer, ClosingWithWordsWaitingAsksAndTheNextRunSendsThemOnce) {
  reach_play(app, "tamsin");
  stop_server();
  ASSERT_TRUE(vaun::test::pump_until(app, [&] { return !app.session.link.connected; }));
  app.send_act("I bar the door.", clock_seconds());
  app.send_act("I listen.", clock_seconds());

  // Closing asks first; Escape stays; closing twice goes.
  app.handle_event(SDL_Event{.type = SDL_EVENT_QUIT});
  EXPECT_FALSE(app.quit);
  EXPECT_TRUE(app.quit_asked);
  frame();  // the question is drawn over the page
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_FALSE(app.quit_asked);
  app.handle_event(SDL_Event{.type = SDL_EVENT_QUIT});
  app.handle_event(SDL_Event{.type = SDL_EVENT_QUIT});
  EXPECT_TRUE(app.quit);
  app.shutdown();

  start_server();
  {
    App again;
    again.session.player_folder = dir / "prefs";
    again.session.link.start(url, "tamsin", clock_seconds());
    ASSERT_TRUE(vaun::test::pump_until(again, [&] {
      return again.session.model.screen == Screen::Play && again.session.outbox.acts.empty() && !again.session.model.thinking;
    }));
    // Nothing waits any more, so closing goes at once.
    again.request_quit();
    EXPECT_TRUE(again.quit);
  }
  EXPECT_EQ(saved_words("tamsin"), (std::vector<std::string>{"I bar the door.", "I listen."}));
}

// The bundled server this client started, found among the client's children.
pid_t child_server() {
  pid_t found = -1;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.find("(vaun_server)") == std::string::npos) continue;
    const auto close = line.rfind(')');
    int ppid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state != 'Z') {
      found = static_cast<pid_t>(std::stoi(e->d_name));
    }
  }
  if (proc) closedir(proc);
  return found;
}

TEST_F(ActsOnServer, AKilledBundledServerIsBackWithinSecondsAndTheWordsGoOut) {
  stop_server();  // this client starts its own
  app.session.launch = true;
  app.options.server = url;
  app.options.server_args = server_args();
  app.session.link.set_settings(quick_link());
  reach_play(app, "kit");
  const pid_t first = child_server();
  ASSERT_GT(first, 0);

  ASSERT_EQ(kill(first, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(vaun::test::pump_until(app, [&] { return !app.server.started(); }, 5s));
  EXPECT_NE(app.session.model.status.find("Waking it again"), std::string::npos) << app.session.model.status;
  app.send_act("I run for the well.", clock_seconds());
  // Signed in again on a new server; the old connection may still look open for a
  // moment after the kill, so a new child is part of what is waited for.
  pid_t second = -1;
  ASSERT_TRUE(vaun::test::pump_until(app, [&] {
    second = child_server();
    return second > 0 && second != first && app.session.link.connected && app.session.authenticated;
  }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 5s);
  // The dead one was reaped: no zombie is left.
  EXPECT_NE(kill(first, 0), 0);
  ASSERT_TRUE(vaun::test::pump_until(app, [&] { return app.session.outbox.acts.empty() && !app.session.model.thinking; }));
  EXPECT_EQ(saved_words("kit"), std::vector<std::string>{"I run for the well."});
}

// The same server behind a proxy that drops, cuts and stalls the connection a hundred
// times while the player keeps typing: every action reaches the server once, in order.
TEST_F(ActsOnServer, EveryWordArrivesOnceAndInOrderThroughABreakingConnection) {
  vaun::test::ChaosProxy proxy(port);
  App client;
  client.session.player_folder = dir / "prefs";
  client.session.link.set_settings(quick_link());
  url = "ws://127.0.0.1:" + std::to_string(proxy.port());
  reach_play(client, "storm");

  constexpr int kWords = 30;
  constexpr int kFaults = 100;
  std::vector<std::string> typed;
  std::mt19937 random(17);
  int faults = 0;
  auto next_fault = std::chrono::steady_clock::now();
  const bool done = vaun::test::pump_until(client, [&] {
    if (typed.size() < kWords && client.session.outbox.acts.size() < 3) {
      typed.push_back("Step " + std::to_string(typed.size() + 1) + ".");
      client.send_act(typed.back(), clock_seconds());
    }
    const auto now = std::chrono::steady_clock::now();
    if (faults < kFaults && now >= next_fault) {
      // Mostly drops and cuts; every tenth a stall, which costs the client its idle timeout.
      const vaun::test::Fault fault = faults % 10 == 9 ? vaun::test::Fault::Stall
                                      : faults % 2 == 0 ? vaun::test::Fault::Drop
                                                        : vaun::test::Fault::Cut;
      faults += proxy.inject(fault) > 0 ? 1 : 0;
      next_fault = now + std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 160)(random));
    }
    return faults == kFaults && typed.size() == kWords && client.session.outbox.acts.empty() && !client.session.model.thinking;
  }, 50s);
  ASSERT_TRUE(done) << faults << " faults, " << typed.size() << " typed, " << client.session.outbox.acts.size()
                    << " waiting";
  EXPECT_EQ(saved_words("storm"), typed);
}

}  // namespace
