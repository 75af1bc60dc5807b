// The server a run plays on: the setting, the command line that wins over it for
// one run, a changed setting, and the local world the connecting screen offers when
// the server stays silent, taken against the real bundled server.
#include "app/app.h"
#include "session/requests.h"
#include "app/scenario.h"
#include "app/settings.h"
#include "tests/app/local_server.h"
#include "tests/support/sdl_events.h"
#include "tests/support/headless_sdl.h"
#include "tests/support/pump_until.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace client = vaun::client;
using client::App;
using client::clock_seconds;
using client::Screen;
using client::Settings;
using namespace std::chrono_literals;

class LocalWorld : public vaun::test::LocalServer {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    use_closed_port();
    silent = "ws://127.0.0.1:" + std::to_string(vaun::test::free_port());
    app.options.shot = "unused.png";  // keeps the window hidden
    app.session.player_folder = prefs();
    app.documents_folder = dir / "Documents";
    // The local world is this test's own server, started by the client as a
    // player's would be, on a port of its own.
    app.local_world_url = url;
    app.options.server_args = server_args();
    ASSERT_TRUE(app.init());
  }
  std::filesystem::path prefs() const { return dir / "prefs"; }
  void save_server(const std::string& choice) {
    Settings s;
    s.server = choice;
    ASSERT_TRUE(client::write_settings(prefs(), s));
  }
  std::string saved_server() const {
    bool broken = false;
    return client::read_settings(prefs(), broken).server;
  }
  void frame(float now) { app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, now, 1.0f / 60.0f); }
  bool pump_until(const std::function<bool()>& done) { return vaun::test::pump_until(app, done, 30s); }

  std::string silent;  // nothing listens there
  App app;
};

TEST_F(LocalWorld, TheOfferComesAfterTenSilentSecondsOnTheConnectingScreenOnly) {
  app.options.server = silent;
  app.options.server_given = true;
  app.begin_session(100.0f);
  for (const float now : {100.0f, 105.0f, 109.9f}) {
    app.pump(now);
    EXPECT_FALSE(app.gate.offer_local) << now;
  }
  app.pump(110.1f);
  EXPECT_TRUE(app.gate.offer_local);
  frame(110.1f);
  EXPECT_GT(app.gate.local_rect().h, 0.0f) << "drawn on the connecting screen";

  // A screen of its own (signing in, choosing) means the server did answer.
  for (const Screen other : {Screen::SignIn, Screen::Choose, Screen::Play}) {
    app.session.model.screen = other;
    app.pump(111.0f);
    EXPECT_FALSE(app.gate.offer_local) << static_cast<int>(other);
  }
  app.session.model.screen = Screen::Connecting;
  app.pump(111.0f);
  EXPECT_TRUE(app.gate.offer_local);
  EXPECT_FALSE(app.server.started()) << "offered, not started before it is taken";
  // A run already in the local world has nothing else to offer.
  app.options.launch = true;
  app.pump(112.0f);
  EXPECT_FALSE(app.gate.offer_local);
}

TEST_F(LocalWorld, EnterOnTheOfferStartsTheBundledServerAndReachesTheWorldForThisRunOnly) {
  save_server(silent);
  // The run began eleven seconds ago and nothing has answered since.
  app.begin_session(clock_seconds() - 11.0f);
  ASSERT_EQ(app.session.link.url(), silent);
  const float now = clock_seconds();
  app.pump(now);
  frame(now);
  ASSERT_TRUE(app.gate.offer_local);
  EXPECT_FALSE(app.server.started());

  app.handle_event(vaun::test::key(SDLK_RETURN));
  EXPECT_EQ(app.session.link.url(), url);
  EXPECT_TRUE(app.options.launch);
  EXPECT_FALSE(app.gate.offer_local);
  ASSERT_TRUE(pump_until([&] { return !app.session.model.pregens.empty(); })) << app.session.model.status;
  EXPECT_TRUE(app.server.started());
  EXPECT_FALSE(app.session.remote) << "the local world signs in by name";
  choose_character(app.session, app.session.model.pregens.front().id);
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Play; }));
  EXPECT_TRUE(app.session.model.has_character);

  // The setting is what it was; the panel says what this run plays on.
  EXPECT_EQ(saved_server(), silent);
  EXPECT_EQ(app.settings.server, silent);
  EXPECT_EQ(app.run_server_note(), "This run plays in the local world; the setting applies at the next start.");
}

TEST_F(LocalWorld, TheCommandLinesServerWinsForItsRunAndIsNeverSaved) {
  save_server(std::string(client::kLocalWorld));
  const std::string given = silent + "/given";
  app.options.server = given;
  app.options.server_given = true;
  app.begin_session(0.0f);
  EXPECT_EQ(app.session.link.url(), given);
  EXPECT_FALSE(app.options.launch);
  EXPECT_EQ(app.settings.server, client::kLocalWorld);

  // Another setting changed and kept: the file still holds the player's server.
  Settings zoomed = app.settings;
  zoomed.zoom = 1.21f;
  app.change_settings(zoomed);
  EXPECT_EQ(saved_server(), client::kLocalWorld);

  // A new server setting is kept for later runs; this one stays where it was sent.
  Settings moved = app.settings;
  moved.server = "wss://play.example.org/ws";
  app.change_settings(moved);
  EXPECT_EQ(saved_server(), "wss://play.example.org/ws");
  EXPECT_EQ(app.session.link.url(), given);
  EXPECT_EQ(app.run_server_note(), "This run plays on " + given + ", as the command line asked.");
}

TEST_F(LocalWorld, AChangedServerReconnectsBeforeAWorldAndWaitsForTheNextStartInOne) {
  save_server(silent);
  app.begin_session(0.0f);
  EXPECT_EQ(app.session.link.url(), silent);
  EXPECT_FALSE(app.options.launch);
  EXPECT_EQ(app.run_server_note(), "");

  const std::string other = silent + "/other";
  for (const Screen gate : {Screen::Connecting, Screen::SignIn, Screen::Choose}) {
    SCOPED_TRACE(static_cast<int>(gate));
    app.session.model.screen = gate;
    app.session.model.pregens.push_back({"fighter", "Tamsin", ""});
    Settings changed = app.settings;
    changed.server = changed.server == other ? silent : other;
    app.change_settings(changed);
    EXPECT_EQ(app.session.link.url(), changed.server);
    EXPECT_EQ(app.session.model.screen, Screen::Connecting) << "the new server is found afresh";
    EXPECT_TRUE(app.session.model.pregens.empty()) << "nothing of the old server stays";
  }
  Settings local = app.settings;
  local.server = client::kLocalWorld;
  app.change_settings(local);
  EXPECT_EQ(app.session.link.url(), url);
  EXPECT_TRUE(app.options.launch);

  // In a world the change is kept for the next start and the run goes on.
  app.session.model.screen = Screen::Play;
  Settings later = app.settings;
  later.server = silent;
  app.change_settings(later);
  EXPECT_EQ(app.session.link.url(), url);
  EXPECT_EQ(saved_server(), silent);
  EXPECT_EQ(app.run_server_note(), "This run plays in the local world; the setting applies at the next start.");
}

// The connecting screen as a capture draws it (software renderer, no display): RGBA
// bytes of a 1600 by 1000 frame at clock t.
std::vector<uint8_t> frame_pixels(App& app, float t) {
  SDL_Texture* target = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 1600, 1000);
  EXPECT_NE(target, nullptr) << SDL_GetError();
  std::vector<uint8_t> out;
  if (!target) return out;
  SDL_SetRenderTarget(app.renderer, target);
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, t, 1.0f / 60.0f);
  SDL_Surface* read = SDL_RenderReadPixels(app.renderer, nullptr);
  SDL_SetRenderTarget(app.renderer, nullptr);
  SDL_DestroyTexture(target);
  SDL_Surface* rgba = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
  SDL_DestroySurface(read);
  for (int y = 0; rgba && y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    out.insert(out.end(), row, row + static_cast<ptrdiff_t>(rgba->w) * 4);
  }
  SDL_DestroySurface(rgba);
  return out;
}

// Pixels that differ between two frames inside and outside a rectangle.
struct Changed {
  int inside = 0;
  int outside = 0;
};

Changed changed_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const SDL_FRect& r) {
  Changed c;
  for (int y = 0; y < 1000 && a.size() == b.size() && !a.empty(); ++y) {
    for (int x = 0; x < 1600; ++x) {
      const size_t i = (static_cast<size_t>(y) * 1600 + static_cast<size_t>(x)) * 4;
      if (std::equal(a.begin() + static_cast<ptrdiff_t>(i), a.begin() + static_cast<ptrdiff_t>(i) + 3,
                     b.begin() + static_cast<ptrdiff_t>(i)))
        continue;
      const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      ++(in ? c.inside : c.outside);
    }
  }
  return c;
}

// The scenario a capture of the offer uses: the button is drawn where the gate
// listens for it, under the status line, and nothing else on the screen moves.
TEST_F(LocalWorld, TheCapturedOfferIsDrawnWhereItsButtonListens) {
  app.options.scale = 1.0f;
  app.apply_ui_scale();
  app.options.scenario = "gate_connecting_no_answer";
  ASSERT_TRUE(app.show_scenario(app.options.scenario, 30.0f));
  app.apply_scenario_offer();
  ASSERT_TRUE(app.gate.offer_local);
  const std::vector<uint8_t> offered = frame_pixels(app, 30.0f);
  const SDL_FRect button = app.gate.local_rect();
  ASSERT_GT(button.w, 200.0f);
  EXPECT_GT(button.y, 0.42f * 1000.0f + 126.0f) << "below the status";
  EXPECT_LT(button.y + button.h, 1000.0f);

  app.gate.offer_local = false;
  const std::vector<uint8_t> plain = frame_pixels(app, 30.0f);
  // The note under the button belongs to the offer too: the rectangle reaches it.
  const SDL_FRect offer_area{0, button.y - 2.0f, 1600.0f, button.h + 60.0f};
  const Changed changed = changed_pixels(offered, plain, offer_area);
  EXPECT_GT(changed.inside, static_cast<int>(button.w * button.h / 4.0f)) << "the button is painted";
  EXPECT_EQ(changed.outside, 0) << "the loom, title and status stay as they were";

  // A scenario that says less than ten seconds brings no offer.
  app.gate.offer_local = true;
  app.options.scenario = "gate_connecting";
  app.apply_scenario_offer();
  EXPECT_FALSE(app.gate.offer_local);
}

}  // namespace
