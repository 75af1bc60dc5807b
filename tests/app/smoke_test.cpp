// The smoke test: the client binary against the real local server, and the App
// against a server that never finishes a turn.
#include "app/app.h"
#include "app/server_process.h"
#include "common/files.h"
#include "common/json.h"
#include "tests/support/eventually.h"
#include "tests/support/ports.h"
#include "tests/support/temp_dir.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using vaun::test::eventually;
using vaun::test::free_port;
using vaun::test::port_open;
using vaun::test::TempDir;

namespace {

const fs::path kBin = fs::path(VAUN_BINARY_DIR) / "bin";
const fs::path kData = fs::path(VAUN_SOURCE_DIR) / "data";

class Smoke : public ::testing::Test {
 protected:
  void SetUp() override { port = free_port(); }
  void start(const fs::path& program, const std::string& args) {
    server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(program, kBin, args));
    ASSERT_TRUE(eventually([&] { return port_open(port); }));
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port); }
  Json report(const std::string& png) const {
    const auto text = read_file(dir / (png + ".json"));
    return text ? parse_json(*text) : Json();
  }
  bool is_png(const std::string& name) const {
    const auto bytes = read_file(dir / name);
    return bytes && bytes->size() > 8 && bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
  }

  TempDir dir;
  uint16_t port = 0;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(Smoke, TheClientPlaysATurnAgainstTheLocalServer) {
  start(kBin / server_executable_name(), "--port " + std::to_string(port) + " --state-dir '" +
                                             (dir / "state").string() + "' --data '" + kData.string() + "' --seed 5");
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 '" +
                          (kBin / "vaun").string() + "' --smoke --server " + url() + " --act 'I listen.' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(is_png("smoke.png"));
  const Json r = report("smoke.png");
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r.value("outcome", ""), "ok");
  EXPECT_EQ(r.value("account", ""), "smoke");
  EXPECT_FALSE(r.value("character", "").empty());
  EXPECT_FALSE(r.value("place", "").empty());
  ASSERT_TRUE(r["story"].is_array());
  bool said = false;
  for (const Json& e : r["story"]) said = said || (e.value("kind", "") == "player" && e.value("text", "") == "I listen.");
  EXPECT_TRUE(said) << r.dump(1);
}

TEST_F(Smoke, AServerThatNeverAnswersTimesOutWithAPictureAndExitsFive) {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  start(kBin / "stalled_server", std::to_string(port) + " '" + (dir / "state").string() + "' '" +
                                     (kData / "server" / "pregens.json").string() + "'");
  App app;
  app.options.smoke = true;
  app.options.server = url();
  app.options.account = "waiting";
  app.options.shot = (dir / "stalled.png").string();
  app.smoke_seconds = 4.0;
  ASSERT_TRUE(app.init());
  EXPECT_EQ(app.smoke(), 5);
  EXPECT_EQ(app.model.screen, Screen::Play) << "it got as far as sending its action";
  EXPECT_TRUE(is_png("stalled.png"));
  const Json r = report("stalled.png");
  EXPECT_EQ(r.value("outcome", ""), "timeout");
  EXPECT_EQ(r.value("account", ""), "waiting");
}

}  // namespace
