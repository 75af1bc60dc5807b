// The client against a server that misbehaves on purpose: texts of megabytes, a
// word of a million characters, a flood of small messages, a hundred thousand
// ready-made characters, keys of the wrong kind. After each the client is alive
// and drawing, its memory stays bounded, and the words the player was typing are
// still in the box.
#include "app/app.h"
#include "app/pacing.h"
#include "common/json.h"
#include "tests/net/ws_test_server.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::eventually;

namespace {

constexpr SDL_FRect kFrame{0, 0, 1600, 1000};
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and its quarantine of freed blocks (256 MB) count too.
constexpr long kMostKib = 1024 * 1024;
#else
constexpr long kMostKib = 400 * 1024;
#endif
constexpr std::size_t kSevenMib = 7 << 20;
const char* const kTyped = "I lift the latch and";

// Resident memory of this process in KiB, 0 where /proc does not say.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

std::string entry(const std::string& text) {
  return dump_json(Json{{"t", "entry"}, {"entry", {{"kind", "narration"}, {"text", text}}}});
}

std::string repeated(std::string_view unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

std::string many_pregens(int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"id", "p" + std::to_string(i)}, {"name", "Ready " + std::to_string(i)}, {"summary", "Waits."}});
  }
  return dump_json(Json{{"t", "need_character"}, {"pregens", list}});
}

struct Case {
  const char* name;
  std::function<std::vector<std::string>()> frames;
};

class HostileServer : public ::testing::Test {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    app.options.shot = "unused.png";  // keeps the window hidden
    app.session.player_folder = prefs.path();  // the waiting words stay out of the player's folder
    ASSERT_TRUE(app.init());
    app.session.link.set_wake(main_loop_waker());
    app.session.link.start(server.url(), "ann", clock_seconds());
    ASSERT_TRUE(run_until([&] { return app.session.link.connected && server.connections().size() == 1; }));
    server.send(0, R"({"t":"auth_ok","account":"ann"})");
    server.send(0, R"({"t":"state","character":{"name":"Wren","level":3},"place":{"name":"Ashford"}})");
    ASSERT_TRUE(run_until([&] { return app.session.model.screen == Screen::Play; }));
    app.play.input.set_text(kTyped);
  }

  // One turn of the main loop: the window's events (wakes from the link among
  // them), the link's messages, a frame.
  void turn() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_EVENT_QUIT) saw_quit = true;
    }
    app.pump(clock_seconds());
    app.draw_frame(kFrame, clock_seconds(), 1.0f / 60.0f);
    ++frames;
  }
  bool run_until(const std::function<bool()>& done) {
    return eventually([&] {
      turn();
      return done();
    }, std::chrono::seconds(120));
  }
  // A marker sent after everything else: once it shows, all before it was taken.
  bool settle(const std::string& marker) {
    server.send(0, dump_json(Json{{"t", "state"}, {"time", {{"clock", marker}}}}));
    return run_until([&] { return app.session.model.clock == marker; });
  }
  void expect_still_playing(const char* name) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(app.session.link.connected);
    EXPECT_EQ(app.play.input.text, kTyped);
    EXPECT_EQ(app.session.model.character.name, "Wren");
    const long kib = resident_kib();
#ifdef __linux__
    EXPECT_GT(kib, 0);
#endif
    EXPECT_LT(kib, kMostKib);
  }

  vaun::test::TestWsServer server;
  vaun::test::TempDir prefs;
  App app;
  int frames = 0;
  bool saw_quit = false;
};

TEST_F(HostileServer, EachBadCaseLeavesTheClientPlayingWithinItsMemory) {
  vaun::test::LogSilence quiet;
  const Case cases[] = {
      {"one word of 7 MiB", [] { return std::vector{entry(std::string(kSevenMib, 'w'))}; }},
      {"7 MiB of words", [] { return std::vector{entry(repeated("word ", kSevenMib))}; }},
      {"a place name of 7 MiB",
       [] { return std::vector{dump_json(Json{{"t", "state"}, {"place", {{"name", std::string(kSevenMib, 'p')}}}})}; }},
      {"a refusal of 7 MiB",
       [] { return std::vector{dump_json(Json{{"t", "auth_fail"}, {"reason", std::string(kSevenMib, 'r')}})}; }},
      {"a word of a million characters", [] { return std::vector{entry(repeated("\xC3\xA9", 2000000))}; }},
      {"100,000 ready-made characters", [] { return std::vector{many_pregens(100000)}; }},
      {"spell slots keyed by a word",
       [] { return std::vector<std::string>{R"({"t":"state","character":{"name":"X","spell_slots":{"x":{}}}})"}; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (std::string& frame : c.frames()) server.send(0, std::move(frame));
    const int before = frames;
    ASSERT_TRUE(settle("after " + std::to_string(++n))) << c.name;
    // Alive and drawing: a few more frames while anything still reveals.
    for (int i = 0; i < 5; ++i) turn();
    EXPECT_GT(frames, before + 5) << c.name;
    expect_still_playing(c.name);
  }
  EXPECT_LE(app.session.model.place_name.size(), 4096u);
  EXPECT_LE(app.session.model.pregens.size(), 200u);
}

// Frames of small values cost twenty times their text once parsed: frames of two
// million one-letter problems once took the client to 759 MB. Each is refused whole
// with a log line, so the player stays where they were, and the memory stays low.
TEST_F(HostileServer, FramesOfMillionsOfValuesAreRefusedAndChangeNothing) {
  vaun::test::LogCapture log;
  std::string frame = R"({"t":"error","code":"bad_build","problems":[)";
  for (int i = 0; i < 2000000; ++i) frame += i ? ",\"a\"" : "\"a\"";
  frame += "]}";
  const std::size_t story_before = app.session.model.story.size();
  for (int i = 0; i < 4; ++i) server.send(0, frame);
  ASSERT_TRUE(settle("after the problems"));
  EXPECT_EQ(app.session.model.screen, Screen::Play);
  EXPECT_TRUE(app.session.model.build_problems.empty());
  EXPECT_EQ(app.session.model.story.size(), story_before);
  std::size_t refused = 0;
  for (const std::string& line : log.lines()) refused += line.find("more than 100000 values") != std::string::npos;
  EXPECT_EQ(refused, 4u) << testing::PrintToString(log.lines());
  expect_still_playing("millions of values");
}

// Far more messages than a frame takes: the client keeps drawing while it catches
// up, wakes itself once rather than once per message, and still hears a quit.
TEST_F(HostileServer, AFloodIsTakenAShareAFrameAndQuitStillComes) {
  constexpr int kFlood = 20000;
  for (int i = 0; i < kFlood; ++i) server.send(0, entry("drip " + std::to_string(i)));
  const int before = frames;
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  bool quit_sent = false;
  int most_wakes = 0;
  ASSERT_TRUE(run_until([&] {
    SDL_PumpEvents();
    SDL_Event peeked[8];
    most_wakes = std::max(most_wakes, SDL_PeepEvents(peeked, 8, SDL_PEEKEVENT, SDL_EVENT_USER, SDL_EVENT_LAST));
    if (!quit_sent && frames - before > 20) quit_sent = SDL_PushEvent(&quit);
    return !app.session.model.story.empty() && app.session.model.story.back().text == "drip " + std::to_string(kFlood - 1);
  }));
  EXPECT_GE(frames - before, kFlood / 200);  // a bounded share each frame
  EXPECT_LE(most_wakes, 1);
  EXPECT_TRUE(saw_quit);
  EXPECT_LE(app.session.model.story.size(), 1250u);
  expect_still_playing("flood");
}

}  // namespace
