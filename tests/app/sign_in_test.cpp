// Browser sign-in as the client does it, against the real server in its remote-style
// mode on 127.0.0.2; the browser's part (open the page, submit its form) is played
// over plain sockets.
#include "app/app.h"
#include "app/server_process.h"
#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/ports.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/app/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::free_port;
using vaun::test::TempDir;

namespace {

using vaun::test::http;
using vaun::test::post;
const fs::path kBin = fs::path(VAUN_BINARY_DIR) / "bin";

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
    port = free_port();
    url = "ws://127.0.0.2:" + std::to_string(port);
    server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(kBin / server_executable_name(), kBin,
                              "--port " + std::to_string(port) + " --bind 127.0.0.2 --signin --state-dir '" +
                                  (dir / "state").string() + "' --data '" +
                                  (fs::path(VAUN_SOURCE_DIR) / "data").string() + "' --seed 5"));
  }

  std::unique_ptr<App> connect() {
    auto app = std::make_unique<App>();
    app->options.server = url;
    app->prefs_folder = dir / "prefs";
    app->prepare_login();
    app->link.start(url, "unused", clock_seconds());
    return app;
  }
  bool pump_until(App& app, const std::function<bool()>& done) {
    return eventually([&] {
      app.pump(clock_seconds());
      if (app.model.screen == Screen::SignIn) saw_sign_in = true;
      return done();
    }, 30s);
  }
  // What the browser does with the page the client opened: load it, submit its form.
  std::string browse(App& app) {
    const std::string target = "/signin?port=" + std::to_string(app.sign_in.port()) +
                               "&state=" + app.sign_in.state() + "&auto=1";
    page = http("127.0.0.2", port,
                "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.2:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n");
    const std::string body = "state=" + hidden(page, "state") + "&id_token=" + hidden(page, "id_token") +
                             "&refresh_token=" + hidden(page, "refresh_token");
    return post("127.0.0.1", static_cast<uint16_t>(app.sign_in.port()), "/callback", body);
  }
  // Signed in: the server offers its characters (the screen is the choose or the
  // creation screen, as the rules allow).
  static bool chose(const App& app) { return !app.model.pregens.empty() && !app.model.account.empty(); }
  std::string stored() const { return load_refresh_token(dir / "prefs", url); }

  TempDir dir;
  uint16_t port = 0;
  std::string url;
  std::unique_ptr<ServerProcess> server;
  std::string page;
  bool saw_sign_in = false;
};

TEST_F(SignIn, FirstStartSignsInThroughTheBrowserLaterStartsUseTheStoredToken) {
  vaun::test::LogCapture log;
  vaun::test::SdlLogCapture sdl_log;
  store_refresh_token(dir / "prefs", "wss://elsewhere.example", "other-servers-token");

  auto first = connect();
  ASSERT_TRUE(pump_until(*first, [&] { return first->model.screen == Screen::SignIn; }));
  EXPECT_EQ(first->model.signin_url, "http://127.0.0.2:" + std::to_string(port) + "/signin");
  EXPECT_EQ(first->model.status, "Sign in to wake in the world.") << "nothing is signed in before the button";
  first->start_sign_in();
  EXPECT_EQ(first->model.status, "Finish signing in in your browser, then come back here.");
  EXPECT_NE(browse(*first).find("You're signed in."), std::string::npos);
  ASSERT_TRUE(pump_until(*first, [&] { return chose(*first); }));
  EXPECT_EQ(first->model.account.rfind("reader-", 0), 0u) << first->model.account;
  EXPECT_FALSE(first->sign_in.listening());
  const std::string account = first->model.account;
  const std::string page_refresh = hidden(page, "refresh_token");
  ASSERT_EQ(stored(), page_refresh);
  first.reset();

  saw_sign_in = false;
  auto second = connect();
  ASSERT_TRUE(pump_until(*second, [&] { return chose(*second); }));
  EXPECT_FALSE(saw_sign_in) << "the stored token signs in without the browser";
  EXPECT_EQ(second->model.account, account);
  const std::string fresh = stored();
  EXPECT_FALSE(fresh.empty());
  EXPECT_NE(fresh, page_refresh) << "the server's fresher token replaces the stored one";
  second.reset();

  EXPECT_NE(post("127.0.0.2", port, "/revoke", "token=" + fresh).find("200 OK"), std::string::npos);
  auto third = connect();
  ASSERT_TRUE(pump_until(*third, [&] { return third->model.screen == Screen::SignIn && stored().empty(); }));
  EXPECT_EQ(third->model.status.rfind("Could not sign in: ", 0), 0u) << third->model.status;
  EXPECT_EQ(load_refresh_token(dir / "prefs", "wss://elsewhere.example"), "other-servers-token");

  // No token ever reached a log line.
  for (const std::string& secret : {hidden(page, "id_token"), page_refresh, fresh}) {
    ASSERT_FALSE(secret.empty());
    EXPECT_FALSE(log.saw(secret));
    for (const std::string& line : sdl_log.lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(SignIn, ADeliveryWithoutAnIdTokenIsDroppedAndEndsTheListener) {
  auto app = connect();
  ASSERT_TRUE(pump_until(*app, [&] { return app->model.screen == Screen::SignIn; }));
  app->start_sign_in();
  const std::string answer = post("127.0.0.1", static_cast<uint16_t>(app->sign_in.port()), "/callback",
                                  "state=" + app->sign_in.state() + "&refresh_token=r");
  EXPECT_NE(answer.find("200 OK"), std::string::npos);
  ASSERT_TRUE(pump_until(*app, [&] { return !app->sign_in.listening(); }));
  EXPECT_EQ(app->model.screen, Screen::SignIn);
  EXPECT_EQ(stored(), "");
}

TEST_F(SignIn, TheDevelopmentLoginIsRefusedAndWithoutAPageThePlayerIsTold) {
  auto app = std::make_unique<App>();
  app->options.server = url;
  app->link.set_login(Json{{"t", "login"}, {"method", "dev"}, {"name", "wren"}});
  app->link.start(url, "wren", clock_seconds());
  std::vector<Json> seen;
  ASSERT_TRUE(eventually([&] {
    for (Json& m : app->link.take_messages()) seen.push_back(std::move(m));
    return !seen.empty() && seen.back().value("t", "") == "auth_fail";
  }, 30s));
  EXPECT_EQ(seen.back().value("method", ""), "dev");
  app->model.signin_url.clear();
  app->start_sign_in();
  EXPECT_EQ(app->model.status, "This server has no sign-in page.");
}

// The sign-in step against messages as a remote server would send them.
TEST(SignInSteps, RemoteAndLocalServersAnswerDifferently) {
  TempDir dir;
  struct Case {
    const char* url;
    bool remote;
    const char* welcomed;  // the status once welcomed
  };
  // A remote server's sign-in screen invites the player until the button is pressed;
  // a local server signs in by name at once.
  for (const Case& c : {Case{"wss://play.example.org/ws", true, "Sign in to wake in the world."},
                        Case{"ws://localhost:7341", false, "Signing in..."}}) {
    App app;
    app.options.server = c.url;
    app.prefs_folder = dir.path();
    app.prepare_login();
    EXPECT_EQ(app.remote, c.remote) << c.url;
    const Json welcome = {{"t", "welcome"}, {"signin_url", "https://play.example.org/signin"}};
    app.handle_auth(welcome);
    app.model.apply(welcome, 0.0f);
    EXPECT_EQ(app.model.screen, c.remote ? Screen::SignIn : Screen::Connecting) << c.url;
    EXPECT_EQ(app.model.status, c.welcomed) << c.url;
    app.model.screen = Screen::Connecting;
    const Json refused = {{"t", "auth_fail"}, {"method", c.remote ? "firebase" : "dev"}};
    app.handle_auth(refused);
    app.model.apply(refused, 0.0f);
    EXPECT_EQ(app.model.screen, c.remote ? Screen::SignIn : Screen::Connecting) << c.url;
    EXPECT_EQ(app.model.status, "Could not sign in: unknown");
  }
}

// What the sign-in screen says follows the player, not the connection: a welcome
// after a reconnection keeps the words of the step the player is at.
TEST(SignInSteps, TheSignInScreenKeepsItsWordsThroughAReconnection) {
  TempDir dir;
  App app;
  app.options.server = "wss://play.example.org/ws";
  app.prefs_folder = dir.path();
  app.prepare_login();
  const Json welcome = {{"t", "welcome"}, {"signin_url", "https://play.example.org/signin"}};
  auto welcomed = [&] {
    app.handle_auth(welcome);
    app.model.apply(welcome, 0.0f);
  };
  welcomed();
  ASSERT_EQ(app.model.screen, Screen::SignIn);
  welcomed();
  EXPECT_EQ(app.model.status, "Sign in to wake in the world.");
  app.start_sign_in();
  ASSERT_TRUE(app.sign_in.listening());
  welcomed();
  EXPECT_EQ(app.model.screen, Screen::SignIn);
  EXPECT_EQ(app.model.status, "Finish signing in in your browser, then come back here.");
}

TEST(SignInSteps, AuthOkKeepsTheFresherTokenAndAnEmptyOneForgetsIt) {
  TempDir dir;
  App app;
  app.options.server = "wss://play.example.org/ws";
  app.prefs_folder = dir.path();
  app.prepare_login();
  app.handle_auth(Json{{"t", "auth_ok"}, {"account", "a"}, {"refresh_token", "fresh"}});
  EXPECT_EQ(load_refresh_token(dir, app.options.server), "fresh");
  // With a stored token the welcome does not call for the browser.
  app.handle_auth(Json{{"t", "welcome"}, {"signin_url", "https://x/signin"}});
  EXPECT_EQ(app.model.screen, Screen::Connecting);
  app.handle_auth(Json{{"t", "auth_ok"}, {"account", "a"}});
  EXPECT_EQ(load_refresh_token(dir, app.options.server), "fresh") << "no token in the message: kept";
  app.handle_auth(Json{{"t", "auth_ok"}, {"account", "a"}, {"refresh_token", ""}});
  EXPECT_EQ(load_refresh_token(dir, app.options.server), "");
}

}  // namespace
