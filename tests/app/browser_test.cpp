// The whole browser sign-in with a real browser: the client against the server's
// remote-style mode on 127.0.0.2, its sign-in button opening the page through the
// platform's URL opener, which hands it to headless Chromium through BROWSER.
#include "app/app.h"
#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/server_child.h"
#include "tests/support/pump_until.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/app/http_client.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;
using vaun::test::TempDir;

namespace {


bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string read_text(const fs::path& file) { return read_file(file).value_or(""); }

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("chromium") || !on_path("xdg-open")) GTEST_SKIP() << "needs chromium and xdg-open (scripts/setup.sh)";
    // The preferences folder and the opener's desktop files come from here, so the
    // opener finds no desktop browser and uses BROWSER, and the tokens stay in the test.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    write_browser_script();
    setenv("BROWSER", (dir / "browser.sh").c_str(), 1);
    vaun::test::headless_sdl();

    // The server's own output is kept in its log, for the search below.
    ASSERT_TRUE(vaun::test::start_built_server(server, dir, {"--bind", "127.0.0.2", "--signin"}));
    port = server.port;
    url = "ws://127.0.0.2:" + std::to_string(port);
  }
  void TearDown() override {
    const int pid = std::atoi(read_text(dir / "browser.pid").c_str());
    if (pid > 0) kill(pid, SIGTERM);
  }

  // The page is opened as a test opens it: with the flag that submits its form at once.
  void write_browser_script() {
    const fs::path script = dir / "browser.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "timeout 60 chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run "
                          << "--user-data-dir=\"" << (dir / "chrome").string() << "\" \"$1&auto=1\" > \""
                          << (dir / "browser.log").string() << "\" 2>&1 &\n"
                          << "echo $! > \"" << (dir / "browser.pid").string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  // Only the first start draws (it needs the gate's button); later starts of the
  // same program need no window, and the folder is the one the first start found.
  std::unique_ptr<App> start_client(bool window) {
    if (log) {
      for (std::string& line : log->lines()) client_lines.push_back(std::move(line));
      log.reset();
    }
    auto app = std::make_unique<App>();
    app->options.server = url;
    app->options.shot = "unused.png";  // hidden window
    if (window && !app->init()) return nullptr;
    if (!window) app->session.player_folder = prefs();
    log = std::make_unique<vaun::test::LogCapture>();  // after init, which points the log at SDL's
    start_session(app->session, url, "unused", clock_seconds());
    return app;
  }
  bool run_until(App& app, const std::function<bool()>& done) {
    return vaun::test::pump_until(app, [&] {
      if (app.session.model.screen == Screen::SignIn) saw_sign_in = true;
      return done();
    }, 60s);
  }
  static bool signed_in(const App& app) { return !app.session.model.pregens.empty() && !app.session.model.account.empty(); }
  fs::path prefs() const { return dir / "data" / "Brevant" / "TheVaun"; }
  void expect_no_secret_in(const std::string& text, const std::string& where) {
    for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << where;
  }

  TempDir dir;
  vaun::test::ServerChild server;
  uint16_t port = 0;
  std::string url;
  std::unique_ptr<vaun::test::LogCapture> log;
  std::vector<std::string> client_lines;
  bool saw_sign_in = false;
  std::vector<std::string> secrets;
};

TEST_F(Browser, SignsInThroughTheBrowserThenWithTheKeptTokenUntilItIsRevoked) {
  vaun::test::SdlLogCapture sdl_log;
  store_refresh_token(prefs(), "wss://elsewhere.example", "other-servers-token");

  auto app = start_client(true);
  ASSERT_TRUE(app);
  ASSERT_TRUE(run_until(*app, [&] { return app->session.model.screen == Screen::SignIn && app->gate.sign_in_rect().w > 0; }));
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  const SDL_FRect button = app->gate.sign_in_rect();
  app->gate.handle_event(press, button.x + button.w / 2, button.y + button.h / 2, app->session.model);
  EXPECT_EQ(app->session.model.status, "Finish signing in in your browser, then come back here.");
  ASSERT_TRUE(run_until(*app, [&] { return signed_in(*app); })) << read_text(dir / "browser.log");
  const std::string account = app->session.model.account;
  const std::string first_token = load_refresh_token(prefs(), url);
  ASSERT_FALSE(first_token.empty());
  struct stat st {};
  ASSERT_EQ(::stat((prefs() / "signin.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(app->session.player_folder.has_value());
  EXPECT_TRUE(fs::equivalent(*app->session.player_folder, prefs())) << app->session.player_folder->string();
  secrets.push_back(first_token);
  app.reset();

  saw_sign_in = false;
  app = start_client(false);
  ASSERT_TRUE(app);
  ASSERT_TRUE(run_until(*app, [&] { return signed_in(*app); }));
  EXPECT_FALSE(saw_sign_in) << "the kept token signs in without the browser";
  EXPECT_EQ(app->session.model.account, account);
  const std::string kept = load_refresh_token(prefs(), url);
  secrets.push_back(kept);
  app.reset();

  // The server revokes the kept token: the next start forgets it and asks again.
  const std::string answer = vaun::test::post("127.0.0.2", port, "/revoke", "token=" + kept);
  ASSERT_NE(answer.find("200 OK"), std::string::npos);
  app = start_client(false);
  ASSERT_TRUE(app);
  ASSERT_TRUE(run_until(*app, [&] { return app->session.model.screen == Screen::SignIn && load_refresh_token(prefs(), url).empty(); }));
  EXPECT_EQ(load_refresh_token(prefs(), "wss://elsewhere.example"), "other-servers-token");
  app.reset();

  // The canaries: every token the flow carried, and the ID tokens' own prefix.
  secrets.push_back("id." + account + ".");
  for (const std::string& line : sdl_log.lines) expect_no_secret_in(line, "client log: " + line);
  for (std::string& line : log->lines()) client_lines.push_back(std::move(line));
  for (const std::string& line : client_lines) expect_no_secret_in(line, "client log: " + line);
  expect_no_secret_in(read_text(dir / "server.log"), "server log");
}

}  // namespace
