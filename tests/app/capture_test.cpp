// Frames drawn with their static layers kept in textures look exactly like frames
// drawn afresh, on every kind of screen, at scale 1 and 2.
#include "app/app.h"
#include "app/scenario.h"
#include "ui/layer.h"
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

// The frame as a capture draws it, read back as RGBA bytes: the last of a few
// long frames at a standing clock, so eased scrolls have settled and a kept
// layer is copied rather than painted.
std::vector<uint8_t> frame_pixels(App& app, float w, float h) {
  SDL_Texture* target = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                          static_cast<int>(w), static_cast<int>(h));
  EXPECT_NE(target, nullptr) << SDL_GetError();
  if (!target) return {};
  SDL_SetRenderTarget(app.renderer, target);
  for (int i = 0; i < 8; ++i) app.draw_frame(SDL_FRect{0, 0, w, h}, 30.0f, 0.1f);
  SDL_Surface* read = SDL_RenderReadPixels(app.renderer, nullptr);
  SDL_SetRenderTarget(app.renderer, nullptr);
  SDL_DestroyTexture(target);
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

TEST(Capture, KeptLayersChangeNoPixel) {
  const Screen screens[] = {
      {"sheet_wizard_level7_spells", true, 1.0f},
      {"sheet_wizard_level7_spells", true, 2.0f},
      {"play_story_so_far", false, 1.0f},
      {"gate_choose_three_pregens", false, 1.0f},
      {"gate_connecting", false, 1.0f},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(std::string(screen.scenario) + " at scale " + std::to_string(screen.scale));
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
    vaun::ui::set_layer_caching(true);
    const std::vector<uint8_t> kept = frame_pixels(app, w, h);
    ASSERT_EQ(afresh.size(), kept.size());
    ASSERT_FALSE(kept.empty());
    int worst = 0;
    for (size_t i = 0; i < kept.size(); ++i) worst = std::max(worst, std::abs(afresh[i] - kept[i]));
    EXPECT_EQ(worst, 0);
    EXPECT_GT(app.backdrop.page.paints, 0);  // the page really came from its layer
  }
}

}  // namespace
