// Frames drawn with their static layers kept in textures look exactly like frames
// drawn afresh, on every kind of screen, at scale 1 and 2.
#include "app/app.h"
#include "app/pacing.h"
#include "app/scenario.h"
#include "sheet/drawer.h"
#include "ui/layer.h"
#include "ui/nodes.h"
#include "ui/redraw.h"
#include "ui/theme.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
  // A few long frames at a standing clock: eased scrolls settle, layers are kept.
  void settle() {
    for (int i = 0; i < 8; ++i) draw(30.0f, 0.1f);
  }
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
  target.settle();
  return read_pixels(app);
}

// Set in code like the other window tests: the software renderer without the GL
// framebuffer path, whose driver libraries leak when they are unloaded.
void software_only() {
  vaun::test::headless_sdl();
}

int largest_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// The same within `area` of frames `width` pixels wide.
int largest_difference_in(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const SDL_FRect& area,
                          int width) {
  if (a.size() != b.size() || a.empty() || area.w <= 0.0f) return 256;
  int worst = 0;
  const int rows = static_cast<int>(a.size() / 4) / width;
  for (int y = std::max(static_cast<int>(area.y), 0); y < std::min(static_cast<int>(area.y + area.h), rows); ++y) {
    for (int x = std::max(static_cast<int>(area.x), 0); x < std::min(static_cast<int>(area.x + area.w), width); ++x) {
      for (size_t c = 0; c < 4; ++c) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + c;
        worst = std::max(worst, std::abs(a[i] - b[i]));
      }
    }
  }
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
    ASSERT_TRUE(app.show_scenario(screen.scenario, 30.0f));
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
  ASSERT_TRUE(app.show_scenario("play_first_morning", 30.0f));
  Target target(app, 1600.0f, 1000.0f);
  ASSERT_NE(target.texture, nullptr);
  target.settle();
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

// Parts drawn over the last frame while the words of play_words_appearing reveal,
// from their start to their end, each checked against the whole frame of
// its time; counts the parts and those under a tenth of the frame.
struct RevealParts {
  int parts = 0;
  int small = 0;
};
RevealParts reveal_in_parts(bool follow) {
  software_only();
  App app;
  app.options.shot = "unused.png";
  app.options.scale = 1.0f;
  RevealParts counted;
  EXPECT_TRUE(app.init()) << SDL_GetError();
  EXPECT_TRUE(app.show_scenario("play_words_appearing", 30.0f));
  Target target(app, 1600.0f, 1000.0f);
  if (!target.texture) return counted;
  constexpr float kStep = 1.0f / 60.0f;
  target.draw(28.9f, kStep);
  // A reader who stopped following keeps the view where it is.
  app.play.story.scroll.follow = follow;
  for (int i = 0; i < 8; ++i) target.draw(28.9f, 0.1f);
  for (float now = 28.9f + kStep; now < 31.0f; now += kStep) {
    SCOPED_TRACE(now);
    const vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
    if (plan.whole || plan.due > now) {
      target.draw(now, kStep);
      continue;
    }
    ++counted.parts;
    counted.small += plan.area.w * plan.area.h < 0.1f * 1600.0f * 1000.0f;
    app.painter->push_clip(plan.area);
    target.draw(now, kStep);
    app.painter->pop_clip();
    const std::vector<uint8_t> in_part = read_pixels(app);
    // A step of 0 moves nothing that eases: the same frame, drawn whole. Within
    // the story, since the sun's glow and the caret keep their own later times.
    target.draw(now, 0.0f);
    EXPECT_EQ(largest_difference_in(in_part, read_pixels(app), app.play.story_rect, 1600), 0);
    if (::testing::Test::HasFailure()) break;
  }
  // Once every word is out, nothing more is asked for until the sun's next step.
  EXPECT_GE(vaun::ui::take_redraw_plan().due, 31.0f);
  return counted;
}

// Words revealing ask for their lines alone, and the column's scrolling after
// them for the story alone, and either drawn over the last frame leaves exactly
// what the whole frame of its time shows.
TEST(Capture, ARevealDrawnInPartsMatchesTheWholeFrames) {
  const RevealParts following = reveal_in_parts(true);
  EXPECT_GT(following.parts, 30);
  const RevealParts still = reveal_in_parts(false);
  EXPECT_GT(still.parts, 60);
  EXPECT_GT(still.small, 60);
}

// Frames drawn as the interactive loop draws them on the software renderer: in
// part when the plan allows, each such frame checked against the whole frame of
// its time. Starts from a whole frame at `now`.
struct LoopFrames {
  LoopFrames(App& a, Target& t, float now) : app(a), target(t) {
    target.draw(now, 0.0f);
    take_plan(now, true);
  }
  // The frame at `now`, after events that changed only parts when `parts_only`.
  void draw(float now, bool parts_only) {
    constexpr float kStep = 1.0f / 60.0f;
    if (parts_only && vaun::client::draw_in_part(pacing, now)) {
      ++in_part;
      app.draw_parts(SDL_FRect{0, 0, 1600.0f, 1000.0f}, vaun::ui::areas_due(pacing.parts, now), now, kStep);
      const std::vector<uint8_t> drawn = read_pixels(app);
      target.draw(now, 0.0f);
      EXPECT_EQ(largest_difference(drawn, read_pixels(app)), 0);
    } else {
      target.draw(now, kStep);
    }
    take_plan(now, false);
  }
  void take_plan(float now, bool slept) {
    vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
    pacing = vaun::client::Pacing{plan.due, now, slept, plan.whole, plan.area, std::move(plan.parts)};
  }

  App& app;
  Target& target;
  vaun::client::Pacing pacing{};
  int in_part = 0;
};

// A wheel turn over the story changes only its column and scrollbar, so the
// loop draws it, and the scrolling after it, in part over the last frame; each
// such frame leaves exactly the whole frame of its time.
TEST(Capture, AWheelTurnOverTheStoryDrawnInPartsMatchesTheWholeFrames) {
  software_only();
  App app;
  app.options.shot = "unused.png";
  app.options.scale = 1.0f;
  app.options.hover_x = 2.0f;  // the pointer away from the header and the sheet
  app.options.hover_y = 998.0f;
  ASSERT_TRUE(app.init()) << SDL_GetError();
  ASSERT_TRUE(app.show_scenario("play_long_session", 30.0f));
  Target target(app, 1600.0f, 1000.0f);
  ASSERT_NE(target.texture, nullptr);
  constexpr float kStep = 1.0f / 60.0f;
  target.settle();
  vaun::ui::take_redraw_plan();
  float now = 30.0f;
  LoopFrames frames(app, target, now);
  const SDL_FRect story = app.play.story_rect;
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    now += kStep;
    if (frame % 12 == 0) {
      SDL_Event wheel{};
      wheel.type = SDL_EVENT_MOUSE_WHEEL;
      wheel.wheel.y = frame < 36 ? 3.0f : -2.0f;
      ASSERT_TRUE(app.play.handle_event(wheel, story.x + story.w / 2.0f, story.y + story.h / 2.0f));
      ASSERT_TRUE(vaun::ui::take_event_changes_only_parts());
      ASSERT_TRUE(vaun::client::fold_event_parts(frames.pacing, now));
    }
    frames.draw(now, true);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(frames.in_part, 40) << "the turns and the scrolling after them are drawn in part";
}

}  // namespace

namespace {

std::vector<std::string> scenario_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(vaun::client::scenarios_folder())) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every scenario as a capture sets it up, settled; then three times over, the
// part its last frame asked for drawn alone at the time it is due, against the
// whole frame of that time: the parts a screen asks for are all that changes.
// A scenario set up as a capture sets it up, at scale 1, with the pointer in a
// corner, over neither the header nor a side panel, so that a part which does
// not reach them leaves them out.
void stage_scenario(App& app, const std::string& name) {
  software_only();
  app.options.shot = "unused.png";
  app.options.scale = 1.0f;
  app.options.scenario = name;
  app.options.hover_x = 2.0f;
  app.options.hover_y = 998.0f;
  ASSERT_TRUE(app.init()) << SDL_GetError();
  ASSERT_TRUE(app.show_scenario(name, 30.0f));
  app.apply_scenario_create();
  app.apply_scenario_fill();
  app.apply_scenario_level();
  app.apply_scenario_tab();
  app.apply_scenario_text();
  app.apply_scenario_settings();
  app.apply_scenario_offer();
}

TEST(Capture, EveryScenarioDrawnInPartsMatchesItsWholeFrames) {
  int parts = 0;
  for (const std::string& name : scenario_names()) {
    SCOPED_TRACE(name);
    App app;
    stage_scenario(app, name);
    if (::testing::Test::HasFatalFailure()) return;
    Target target(app, 1600.0f, 1000.0f);
    ASSERT_NE(target.texture, nullptr);
    target.settle();
    vaun::ui::take_redraw_plan();
    float last = 30.0f;
    target.draw(last, 0.0f);
    for (int step = 0; step < 3; ++step) {
      const vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
      if (plan.whole || plan.due > 40.0f) break;
      ++parts;
      // Due "next frame" or at its time; a little late, as a loaded machine draws it.
      const float at = std::max(plan.due, last + 1.0f / 60.0f) + 0.01f;
      app.draw_parts(SDL_FRect{0, 0, 1600.0f, 1000.0f}, vaun::ui::areas_due(plan.parts, at), at, 0.0f);
      const std::vector<uint8_t> in_part = read_pixels(app);
      target.draw(at, 0.0f);
      ASSERT_EQ(largest_difference(in_part, read_pixels(app)), 0) << "part drawn at " << at;
      last = at;
    }
  }
  EXPECT_GT(parts, 30);
}

// The pointer moving with no button held over the play screen in each of its
// states: a move is drawn in part over the last frame (only a hovered tab
// changes, and it asks for its box) and leaves exactly the whole frame of its time.
TEST(Capture, ThePointerMovingOverThePlayScreenDrawnInPartsMatchesTheWholeFrames) {
  constexpr float kStep = 1.0f / 60.0f;
  int in_part = 0;
  for (const char* name : {"play_first_morning", "play_long_session", "play_narrow_layout", "play_key_list",
                           "play_settings_open", "play_story_selected", "play_story_find", "play_input_menu",
                           "play_offline", "play_thinking_for_40s", "play_down_at_zero_hp", "play_live_tail"}) {
    SCOPED_TRACE(name);
    App app;
    stage_scenario(app, name);
    if (::testing::Test::HasFatalFailure()) return;
    Target target(app, 1600.0f, 1000.0f);
    ASSERT_NE(target.texture, nullptr);
    target.settle();
    // Across the window, then along the sheet's tabs and back to the corner.
    std::vector<SDL_FPoint> path;
    for (int i = 0; i <= 8; ++i) path.push_back(SDL_FPoint{200.0f * static_cast<float>(i), 120.0f * static_cast<float>(i)});
    const vaun::ui::NodeFrame& drawn = vaun::ui::frame_nodes().last();
    for (const vaun::ui::Node& node : drawn.nodes) {
      if (node.role != vaun::ui::Role::Tab) continue;
      const SDL_FRect r = drawn.output_rect(node);
      path.push_back(SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f});
    }
    path.push_back(SDL_FPoint{2.0f, 998.0f});
    float now = 30.0f;
    LoopFrames frames(app, target, now);
    SDL_FPoint at{app.options.hover_x, app.options.hover_y};
    for (const SDL_FPoint& p : path) {
      SCOPED_TRACE(::testing::Message() << "pointer at " << p.x << ", " << p.y);
      now += kStep;
      SDL_Event motion{};
      motion.type = SDL_EVENT_MOUSE_MOTION;
      motion.motion.x = p.x;
      motion.motion.y = p.y;
      motion.motion.xrel = p.x - at.x;
      motion.motion.yrel = p.y - at.y;
      at = p;
      app.options.hover_x = p.x;
      app.options.hover_y = p.y;
      app.play.handle_event(motion, p.x, p.y);
      frames.draw(now, vaun::ui::take_event_changes_only_parts() && vaun::client::fold_event_parts(frames.pacing, now));
      if (::testing::Test::HasFailure()) return;
    }
    in_part += frames.in_part;
  }
  EXPECT_GT(in_part, 80) << "most moves are drawn in part";
}

}  // namespace
