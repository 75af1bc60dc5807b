// The smoke test: the client binary against the real local server, and the App
// against a server that never finishes a turn.
#include "app/app.h"
#include "common/files.h"
#include "common/json.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vaun::client;
using vaun::test::TempDir;

namespace {

// Both folders come from build-time definitions: kBin holds the built programs, such as the client
// and the stalled server, and kData the source tree's data.
const fs::path kBin = fs::path(VAUN_BINARY_DIR) / "bin";
const fs::path kData = fs::path(VAUN_SOURCE_DIR) / "data";

class Smoke : public ::testing::Test {
 protected:
  // The bundled server with `extra` on its command line.
  void start(const std::vector<std::string>& extra = {}) {
    // An ASSERT inside a helper returns only from start(), so a test that calls it goes on running
    // after a failed start, though gtest has already marked it failed.
    ASSERT_TRUE(vaun::test::start_built_server(server, dir, extra));
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server.port); }
  // Reads the report the client writes beside its screenshot, at <png>.json in the temp dir; with
  // no report the result is a default Json.
  Json report(const std::string& png) const {
    const auto text = read_file(dir / (png + ".json"));
    return text ? parse_json(*text) : Json();
  }
  bool is_png(const std::string& name) const {
    const auto bytes = read_file(dir / name);
    // The file must be longer than the eight-byte PNG signature, so a file holding only the
    // signature does not count.
    return bytes && bytes->size() > 8 && bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  }

  TempDir dir;
  vaun::test::ServerChild server;
};

TEST_F(Smoke, TheClientMakesItsOwnCharacterAndPlaysATurn) {
  start({"--no-pregens"});
  // The client runs from the temp dir, so smoke.png and its report land there; the SDL variables
  // give it an offscreen software window that needs no display, and its stderr is dropped.
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 '" +
                          (kBin / "vaun").string() + "' --smoke --server " + url() + " --act 'I listen.' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, so the exit code is read only after WIFEXITED confirms a
  // normal exit rather than one by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(is_png("smoke.png"));
  const Json r = report("smoke.png");
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r.value("outcome", ""), "ok");
  EXPECT_EQ(r.value("account", ""), "smoke");
  EXPECT_EQ(r.value("character", ""), "Smoke Test");
  EXPECT_FALSE(r.value("place", "").empty());
  ASSERT_TRUE(r["story"].is_array());
  bool said = false;
  // The action counts as sent only if some story entry is a player entry whose text is exactly the
  // --act words.
  for (const Json& e : r["story"]) said = said || (e.value("kind", "") == "player" && e.value("text", "") == "I listen.");
  EXPECT_TRUE(said) << r.dump(1);
}

class SmokeInProcess : public Smoke {
 protected:
  void SetUp() override {
    Smoke::SetUp();
    // Here the App runs inside the test process, so SDL is made headless before any test calls
    // init().
    vaun::test::headless_sdl();
  }
  void prepare(App& app, const std::string& account, const std::string& png) {
    app.options.smoke = true;
    app.options.server = url();
    app.options.account = account;
    app.options.shot = (dir / png).string();
  }
};

TEST_F(SmokeInProcess, WithoutRulesTheFirstReadyMadeCharacterIsTaken) {
  start();
  App app;
  prepare(app, "ready", "ready.png");
  ASSERT_TRUE(app.init());
  app.load_game_rules(dir / "no_rules");  // as a client whose rules did not load: the gate offers the ready-made ones
  EXPECT_EQ(app.smoke(), 0);
  ASSERT_FALSE(app.session.model.pregens.empty());
  const Json r = report("ready.png");
  EXPECT_EQ(r.value("outcome", ""), "ok");
  EXPECT_EQ(r.value("character", ""), app.session.model.pregens.front().name);
  EXPECT_TRUE(is_png("ready.png"));
}

// A turn answered by one narration alone is a turn played.
TEST_F(SmokeInProcess, AnAnswerOfOneNarrationIsATurnPlayed) {
  ASSERT_TRUE(write_file_atomic(dir / "narration.txt", "The wind turns the mill's sails."));
  start({"--narration", (dir / "narration.txt").string()});
  App app;
  prepare(app, "brief", "brief.png");
  ASSERT_TRUE(app.init());
  app.smoke_seconds = 20.0;
  EXPECT_EQ(app.smoke(), 0);
  const Json r = report("brief.png");
  EXPECT_EQ(r.value("outcome", ""), "ok") << r.dump(1);
}

TEST_F(SmokeInProcess, AServerThatNeverAnswersTimesOutWithAPictureAndExitsFive) {
  // Started directly instead of through start(), with port 0, a state folder in the temp dir and
  // the shipped pregens file, and its output kept in server.log.
  ASSERT_TRUE(server.start(kBin / "stalled_server",
                           {"0", (dir / "state").string(), (kData / "server" / "pregens.json").string()},
                           dir / "server.log"));
  App app;
  prepare(app, "waiting", "stalled.png");
  // Four seconds bound the wait for a turn that this server never finishes.
  app.smoke_seconds = 4.0;
  ASSERT_TRUE(app.init());
  app.load_game_rules(dir / "no_rules");  // this server checks no builds: a ready-made character it is
  EXPECT_EQ(app.smoke(), 5);
  EXPECT_EQ(app.session.model.screen, Screen::Play) << "it got as far as sending its action";
  EXPECT_TRUE(is_png("stalled.png"));
  const Json r = report("stalled.png");
  EXPECT_EQ(r.value("outcome", ""), "timeout");
  EXPECT_EQ(r.value("account", ""), "waiting");
}

}  // namespace
