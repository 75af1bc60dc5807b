// Frames drawn with their static layers kept in textures look exactly like frames
// drawn afresh, on every kind of screen, at scale 1 and 2.
#include "app/app.h"
#include "app/scenario.h"
#include "sheet/drawer.h"
#include "ui/layer.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using vaun::client::App;

namespace {

struct Screen {
  const char* scenario;
  bool drawer;
  float scale;
};

// What the current render target holds, as RGBA bytes.
std::vector<uint8_t> read_pixels(App& app) {
  SDL_Surface* read = SDL_RenderReadPixels(app.renderer, nullptr);
  EXPECT_NE(read, nullptr) << SDL_GetError();
  if (!read) return {};
  SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
  SDL_DestroySurface(read);
  std::vector<uint8_t> out;
  for (int y = 0; rgba && y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    out.insert(out.end(), row, row + static_cast<ptrdiff_t>(rgba->w) * 4);
  }
  SDL_DestroySurface(rgba);
  return out;
}

// A capture-sized target for the frames drawn until it goes.
struct Target {
  Target(App& a, float width, float height) : app(a), w(width), h(height) {
    texture = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, static_cast<int>(w),
                                static_cast<int>(h));
    EXPECT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(app.renderer, texture);
  }
  ~Target() {
    SDL_SetRenderTarget(app.renderer, nullptr);
    if (texture) SDL_DestroyTexture(texture);
  }
  void draw(float now, float dt) { app.draw_frame(SDL_FRect{0, 0, w, h}, now, dt); }
  App& app;
  float w;
  float h;
  SDL_Texture* texture = nullptr;
};

// The frame as a capture draws it: the last of a few long frames at a standing
// clock, so eased scrolls have settled and a kept layer is copied rather than painted.
std::vector<uint8_t> frame_pixels(App& app, float w, float h) {
  Target target(app, w, h);
  if (!target.texture) return {};
  for (int i = 0; i < 8; ++i) target.draw(30.0f, 0.1f);
  return read_pixels(app);
}

// Set in code like the other window tests: the software renderer without the GL
// framebuffer path, whose driver libraries leak when they are unloaded.
void software_only() {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

int largest_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(Capture, KeptLayersChangeNoPixel) {
  const Screen screens[] = {
      {"sheet_wizard_level7_spells", true, 1.0f}, {"sheet_wizard_level7_spells", true, 2.0f},
      {"play_story_so_far", false, 1.0f},         {"gate_choose_three_pregens", false, 1.0f},
      {"gate_connecting", false, 1.0f},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(std::string(screen.scenario) + " at scale " + std::to_string(screen.scale));
    software_only();  // again for each window: shutting the last one down reset them
    App app;
    app.options.shot = "unused.png";  // a hidden window
    app.options.scale = screen.scale;
    ASSERT_TRUE(app.init()) << SDL_GetError();
    ASSERT_TRUE(vaun::client::load_scenario(vaun::client::scenarios_folder(), screen.scenario, app.model, 30.0f));
    app.play.drawer_open = screen.drawer;
    const float w = std::round(1600.0f * screen.scale);
    const float h = std::round(1000.0f * screen.scale);

    vaun::ui::set_layer_caching(false);
    const std::vector<uint8_t> afresh = frame_pixels(app, w, h);
    const int panel_paints = vaun::client::drawer_panel().paints;
    vaun::ui::set_layer_caching(true);
    const std::vector<uint8_t> kept = frame_pixels(app, w, h);
    EXPECT_EQ(largest_difference(afresh, kept), 0);
    // The page and the drawer's panel really came from their layers.
    EXPECT_GT(app.backdrop.page.paints, 0);
    if (screen.drawer) {
      EXPECT_GT(vaun::client::drawer_panel().paints, panel_paints);
    }
  }
}

// A screen at rest asks only for small parts (the sun's glow, the caret), and a
// part drawn alone over the last frame leaves exactly the whole frame of its time.
TEST(Capture, APartDrawnAloneOverTheLastFrameMatchesTheWholeFrame) {
  software_only();
  App app;
  app.options.shot = "unused.png";
  app.options.scale = 1.0f;
  ASSERT_TRUE(app.init()) << SDL_GetError();
  ASSERT_TRUE(vaun::client::load_scenario(vaun::client::scenarios_folder(), "play_first_morning", app.model, 30.0f));
  Target target(app, 1600.0f, 1000.0f);
  ASSERT_NE(target.texture, nullptr);
  for (int i = 0; i < 8; ++i) target.draw(30.0f, 0.1f);
  // What the last frame asked for, not what the settling ones did.
  vaun::ui::take_redraw_plan();
  target.draw(30.0f, 0.1f);
  const vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
  ASSERT_FALSE(plan.whole) << "the whole frame again at " << plan.due;
  ASSERT_GT(plan.due, 30.0f);
  ASSERT_LT(plan.due, 31.0f);
  ASSERT_GT(plan.area.w * plan.area.h, 0.0f);
  EXPECT_LT(plan.area.w * plan.area.h, 0.05f * 1600.0f * 1000.0f);

  app.painter->push_clip(plan.area);
  target.draw(plan.due, 1.0f / 60.0f);
  app.painter->pop_clip();
  const std::vector<uint8_t> in_part = read_pixels(app);
  target.draw(plan.due, 1.0f / 60.0f);
  EXPECT_EQ(largest_difference(in_part, read_pixels(app)), 0);
}

}  // namespace
