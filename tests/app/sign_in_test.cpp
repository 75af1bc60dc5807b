// Browser sign-in as the client does it, against the real server in its remote-style
// mode on 127.0.0.2; the browser's part (open the page, submit its form) is played
// over plain sockets.
#include "app/app.h"
#include "session/requests.h"
#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/server_child.h"
#include "tests/support/pump_until.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/app/chaos_proxy.h"
#include "tests/app/http_client.h"
#include "tests/net/ws_test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::TempDir;

namespace {

using vaun::test::http;
using vaun::test::post;

// The value of a hidden input of the page's form.
std::string hidden(const std::string& page, const std::string& name) {
  const std::string mark = "name=" + name + " value=\"";
  const size_t at = page.find(mark);
  if (at == std::string::npos) return {};
  const size_t start = at + mark.size();
  return page.substr(start, page.find('"', start) - start);
}

class SignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vaun::test::start_built_server(server, dir, {"--bind", "127.0.0.2", "--signin"}));
    port = server.port;
    url = "ws://127.0.0.2:" + std::to_string(port);
  }

  std::unique_ptr<App> connect(const LinkSettings& settings = {}) {
    auto app = std::make_unique<App>();
    app->session.player_folder = dir / "prefs";
    app->session.link.set_settings(settings);
    start_session(app->session, url, "unused", clock_seconds());
    return app;
  }
  bool pump_until(App& app, const std::function<bool()>& done) {
    return vaun::test::pump_until(app, [&] {
      if (app.session.model.screen == Screen::SignIn) saw_sign_in = true;
      return done();
    }, 30s);
  }
  // What the browser does with the page the client opened: load it, submit its form.
  std::string browse(App& app) {
    load_page(app);
    const std::string body = "state=" + hidden(page, "state") + "&id_token=" + hidden(page, "id_token") +
                             "&refresh_token=" + hidden(page, "refresh_token");
    return post("127.0.0.1", static_cast<uint16_t>(app.session.sign_in.port()), "/callback", body, page_origin());
  }
  // The server's sign-in page for the client's running sign-in, kept in `page`.
  const std::string& load_page(const App& app) {
    const std::string target = "/signin?port=" + std::to_string(app.session.sign_in.port()) +
                               "&state=" + app.session.sign_in.state() + "&auto=1";
    page = http("127.0.0.2", port,
                "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.2:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n");
    return page;
  }
  // Where the server's sign-in page is served from, as the browser names it.
  std::string page_origin() const { return "http://127.0.0.2:" + std::to_string(port); }
  // Signed in: the server offers its characters (the screen is the choose or the
  // creation screen, as the rules allow).
  static bool chose(const App& app) { return !app.session.model.pregens.empty() && !app.session.model.account.empty(); }
  // The words go out, the server takes them and the narrator answers.
  void play_turn(App& app, const std::string& words) {
    app.send_act(words, clock_seconds());
    ASSERT_TRUE(pump_until(app, [&] {
      return app.session.outbox.acts.empty() && !app.session.model.thinking && app.session.model.story.back().kind != "player";
    })) << words;
    EXPECT_EQ(std::count_if(app.session.model.story.begin(), app.session.model.story.end(),
                            [&](const StoryEntry& e) { return e.kind == "player" && e.text == words; }),
              1)
        << words;
  }
  // Cuts the connection under a signed-in player and waits for the next login's answer.
  void cut_and_rejoin(App& app, vaun::test::ChaosProxy& proxy) {
    ASSERT_GT(proxy.inject(vaun::test::Fault::Cut), 0);
    ASSERT_TRUE(pump_until(app, [&] { return !app.session.link.connected; }));
    ASSERT_TRUE(pump_until(app, [&] { return app.session.authenticated || app.session.model.screen == Screen::SignIn; }));
    ASSERT_NE(app.session.model.screen, Screen::SignIn) << app.session.model.status;
    ASSERT_FALSE(stored().empty());
  }
  std::string stored() const { return load_refresh_token(dir / "prefs", url); }

  TempDir dir;
  uint16_t port = 0;
  std::string url;
  vaun::test::ServerChild server;
  std::string page;
  bool saw_sign_in = false;
};

TEST_F(SignIn, FirstStartSignsInThroughTheBrowserLaterStartsUseTheStoredToken) {
  vaun::test::LogCapture log;
  vaun::test::SdlLogCapture sdl_log;
  store_refresh_token(dir / "prefs", "wss://elsewhere.example", "other-servers-token");

  auto first = connect();
  ASSERT_TRUE(pump_until(*first, [&] { return first->session.model.screen == Screen::SignIn; }));
  EXPECT_EQ(first->session.model.signin_url, "http://127.0.0.2:" + std::to_string(port) + "/signin");
  EXPECT_EQ(first->session.model.status, "Sign in to wake in the world.") << "nothing is signed in before the button";
  start_sign_in(first->session);
  EXPECT_EQ(first->session.model.status, "Finish signing in in your browser, then come back here.");
  EXPECT_NE(browse(*first).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*first, [&] { return chose(*first); }));
  EXPECT_EQ(first->session.model.account.rfind("reader-", 0), 0u) << first->session.model.account;
  EXPECT_FALSE(first->session.sign_in.listening());
  const std::string account = first->session.model.account;
  const std::string page_refresh = hidden(page, "refresh_token");
  ASSERT_EQ(stored(), page_refresh);
  first.reset();

  saw_sign_in = false;
  auto second = connect();
  ASSERT_TRUE(pump_until(*second, [&] { return chose(*second); }));
  EXPECT_FALSE(saw_sign_in) << "the stored token signs in without the browser";
  EXPECT_EQ(second->session.model.account, account);
  const std::string fresh = stored();
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, page_refresh) << "the server's fresher token replaces the stored one";
  second.reset();

  EXPECT_NE(post("127.0.0.2", port, "/revoke", "token=" + fresh).find("200 OK"), std::string::npos);
  auto third = connect();
  ASSERT_TRUE(pump_until(*third, [&] { return third->session.model.screen == Screen::SignIn && stored().empty(); }));
  EXPECT_EQ(third->session.model.status.rfind("Could not sign in: ", 0), 0u) << third->session.model.status;
  EXPECT_EQ(load_refresh_token(dir / "prefs", "wss://elsewhere.example"), "other-servers-token");

  // No token ever reached a log line.
  for (const std::string& secret : {hidden(page, "id_token"), page_refresh, fresh}) {
    ASSERT_FALSE(secret.empty());
    EXPECT_FALSE(log.saw(secret));
    for (const std::string& line : sdl_log.lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// The server takes each refresh token once and an ID token lasts an hour, so every
// reconnection must log in with the freshest refresh token. One browser sign-in,
// then the connection cut three times, across a restart that logs in with the kept
// token, with a turn played after each cut.
TEST_F(SignIn, StaysSignedInThroughCutConnectionsAfterOneBrowserSignIn) {
  vaun::test::ChaosProxy proxy(port, "127.0.0.2");
  url = "ws://127.0.0.2:" + std::to_string(proxy.port());
  LinkSettings settings;
  settings.min_retry_seconds = 0.2;
  settings.max_retry_seconds = 0.4;

  auto first = connect(settings);
  ASSERT_TRUE(pump_until(*first, [&] { return first->session.model.screen == Screen::SignIn; }));
  start_sign_in(first->session);
  EXPECT_NE(browse(*first).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*first, [&] { return chose(*first); }));
  saw_sign_in = false;
  const std::string account = first->session.model.account;
  const std::string page_refresh = hidden(page, "refresh_token");
  choose_character(first->session, first->session.model.pregens.front().id);
  ASSERT_TRUE(pump_until(*first, [&] { return first->session.model.screen == Screen::Play; }));
  ASSERT_NO_FATAL_FAILURE(play_turn(*first, "I look around."));

  ASSERT_NO_FATAL_FAILURE(cut_and_rejoin(*first, proxy));
  EXPECT_TRUE(stored() != page_refresh) << "the reconnection logs in with the page's refresh token, not the ID token";
  ASSERT_NO_FATAL_FAILURE(play_turn(*first, "I look around again."));
  first.reset();

  auto second = connect(settings);
  ASSERT_TRUE(pump_until(*second, [&] { return second->session.model.screen == Screen::Play; }));
  for (const char* words : {"I knock.", "I knock twice."}) {
    const std::string before = stored();
    ASSERT_NO_FATAL_FAILURE(cut_and_rejoin(*second, proxy));
    EXPECT_TRUE(stored() != before) << "the kept token was spent and a fresh one kept";
    ASSERT_NO_FATAL_FAILURE(play_turn(*second, words));
  }
  EXPECT_EQ(second->session.model.account, account);
  EXPECT_FALSE(saw_sign_in);
  EXPECT_FALSE(second->session.sign_in.listening());
  second.reset();

  // What is kept at the end still signs in without the browser.
  auto third = connect(settings);
  ASSERT_TRUE(pump_until(*third, [&] { return third->session.model.screen == Screen::Play; }));
  EXPECT_EQ(third->session.model.account, account);
  EXPECT_FALSE(saw_sign_in);
}

TEST_F(SignIn, AnAnswerWithoutAnIdTokenTellsTheBrowserAndThePlayerThatItFailed) {
  auto app = connect();
  ASSERT_TRUE(pump_until(*app, [&] { return app->session.model.screen == Screen::SignIn; }));
  start_sign_in(app->session);
  const std::string answer = post("127.0.0.1", static_cast<uint16_t>(app->session.sign_in.port()), "/callback",
                                  "state=" + app->session.sign_in.state() + "&refresh_token=r", page_origin());
  EXPECT_EQ(answer.find("signed in."), std::string::npos) << answer;
  EXPECT_NE(answer.find(std::string(sign_in_failed_page())), std::string::npos) << answer;
  ASSERT_TRUE(pump_until(*app, [&] { return !app->session.sign_in.listening(); }));
  EXPECT_EQ(app->session.model.screen, Screen::SignIn);
  EXPECT_EQ(app->session.model.status.rfind("Could not sign in: ", 0), 0u) << app->session.model.status;
  EXPECT_EQ(stored(), "");
  // Pressing sign in again starts afresh.
  start_sign_in(app->session);
  EXPECT_NE(browse(*app).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*app, [&] { return chose(*app); }));
}

// Another site's page that learnt the state posts its own account's tokens (taken
// from the real page) to the client's listener: refused, and the player's own page
// still signs the player in.
TEST_F(SignIn, APostFromAnotherSiteCannotSignThePlayerIntoItsAccount) {
  auto app = connect();
  ASSERT_TRUE(pump_until(*app, [&] { return app->session.model.screen == Screen::SignIn; }));
  start_sign_in(app->session);
  const uint16_t listener = static_cast<uint16_t>(app->session.sign_in.port());
  load_page(*app);
  const std::string planted = "state=" + app->session.sign_in.state() + "&id_token=" + hidden(page, "id_token") +
                              "&refresh_token=" + hidden(page, "refresh_token");
  for (const std::string& origin : {std::string("https://evil.example"), std::string("null"), std::string()}) {
    const std::string answer = post("127.0.0.1", listener, "/callback", planted, origin);
    EXPECT_NE(answer.find("400 Bad Request"), std::string::npos) << "from " << origin;
    EXPECT_NE(answer.find(std::string(kSignInRefused)), std::string::npos) << "from " << origin;
  }
  app->pump(clock_seconds());
  EXPECT_EQ(app->session.model.screen, Screen::SignIn);
  EXPECT_EQ(stored(), "") << "the planted refresh token was kept";
  ASSERT_TRUE(app->session.sign_in.listening());

  // The page's ID token names its account: "id.<account>.<expiry>...".
  const std::string planted_id = hidden(page, "id_token");
  const std::string planted_account = planted_id.substr(3, planted_id.find('.', 3) - 3);
  ASSERT_EQ(planted_account.rfind("reader-", 0), 0u) << planted_account;
  EXPECT_NE(browse(*app).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*app, [&] { return chose(*app); }));
  EXPECT_NE(app->session.model.account, planted_account);
  EXPECT_EQ(stored(), hidden(page, "refresh_token"));
}

// The kept token is refused (revoked, expired) after a welcome that came while it was
// kept: the sign-in button still knows the page.
TEST_F(SignIn, ARefusedKeptTokenLeavesTheSignInPageKnown) {
  store_refresh_token(dir / "prefs", url, "a-token-this-server-never-issued");
  auto app = connect();
  ASSERT_TRUE(pump_until(*app, [&] { return app->session.model.screen == Screen::SignIn && stored().empty(); }));
  EXPECT_EQ(app->session.model.status.rfind("Could not sign in: ", 0), 0u) << app->session.model.status;
  start_sign_in(app->session);
  EXPECT_EQ(app->session.model.status, "Finish signing in in your browser, then come back here.");
  EXPECT_NE(browse(*app).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*app, [&] { return chose(*app); }));
}

TEST_F(SignIn, TheDevelopmentLoginIsRefusedAndWithoutAPageThePlayerIsTold) {
  auto app = std::make_unique<App>();
  app->options.server = url;
  app->session.link.set_login(Json{{"t", "login"}, {"method", "dev"}, {"name", "wren"}});
  app->session.link.start(url, "wren", clock_seconds());
  std::vector<Json> seen;
  ASSERT_TRUE(eventually([&] {
    for (Json& m : app->session.link.take_messages()) seen.push_back(std::move(m));
    return !seen.empty() && seen.back().value("t", "") == "auth_fail";
  }, 30s));
  EXPECT_EQ(seen.back().value("method", ""), "dev");
  app->session.model.signin_url.clear();
  start_sign_in(app->session);
  EXPECT_EQ(app->session.model.status, "This server has no sign-in page.");
}

// The race behind a quick reconnection: the answer to the first connection's login
// brings a fresher token, but before the client has read it the link has
// reconnected and sent the old, spent one, which the server refuses. The fresher
// token stays and logs in on the new connection.
TEST(SignInSteps, ARefusalOfALoginSentBeforeTheFresherTokenCameKeepsTheFresherToken) {
  TempDir dir;
  vaun::test::TestWsServer server;
  App app;
  app.session.server = "wss://play.example.org/ws";  // remote, though the link goes to the test server
  app.session.player_folder = dir.path();
  store_refresh_token(dir, app.session.server, "r1");
  LinkSettings settings;
  settings.min_retry_seconds = 0.05;
  settings.max_retry_seconds = 0.1;
  app.session.link.set_settings(settings);
  prepare_login(app.session, "unused");
  app.session.link.start(server.url(), "unused", clock_seconds());
  const auto frames = [&](std::size_t connection) {
    const auto all = server.connections();
    return connection < all.size() ? all[connection].frames : std::vector<std::string>{};
  };
  const std::string r1 = R"({"method":"firebase","refresh_token":"r1","t":"login"})";
  const std::string r2 = R"({"method":"firebase","refresh_token":"r2","t":"login"})";
  ASSERT_TRUE(eventually([&] { return frames(0).size() == 2; }));
  EXPECT_EQ(frames(0)[1], r1);
  server.send(0, R"({"t":"auth_ok","account":"a","refresh_token":"r2"})");
  server.close(0);
  ASSERT_TRUE(eventually([&] { return frames(1).size() == 2; }));
  EXPECT_EQ(frames(1)[1], r1) << "the client has read nothing yet";
  server.send(1, R"({"t":"auth_fail","method":"firebase","reason":"spent"})");

  ASSERT_TRUE(vaun::test::pump_until(app, [&] { return frames(1).size() >= 3; }));
  EXPECT_EQ(frames(1)[2], r2);
  EXPECT_EQ(load_refresh_token(dir, app.session.server), "r2");
  EXPECT_NE(app.session.model.screen, Screen::SignIn);
  EXPECT_EQ(app.session.model.status.find("Could not sign in"), std::string::npos) << app.session.model.status;
}

}  // namespace
