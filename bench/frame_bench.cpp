// Whole frames as a capture draws them: App's frame (backdrop, screen, tooltip)
// on the software renderer into a target texture, with the shipped theme, fonts
// and scenarios. Steady frames are those after the first few, once the layers
// and text objects exist; the start-up benchmark counts everything from an App
// not yet started to its first frame drawn.
#include "app/app.h"
#include "app/pacing.h"
#include "app/scenario.h"
#include "ui/layer.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <string>

namespace {

namespace client = vaun::client;

constexpr float kTime = 30.0f;
constexpr float kStep = 1.0f / 60.0f;

struct Frame {
  const char* scenario;
  bool drawer;
  const char* tab;
  float scale;  // 0: the display's
  bool uhd = false;  // a 3840x2160 window: 1920x1080 at scale 2
};

// Headless: the offscreen video driver and the software renderer, as in captures.
void headless() {
  SDL_setenv_unsafe("SDL_VIDEO_DRIVER", "offscreen", 1);
  SDL_setenv_unsafe("SDL_RENDER_DRIVER", "software", 1);
  SDL_setenv_unsafe("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

client::Options options_for(const Frame& f) {
  client::Options o;
  o.shot = "frame.png";  // hides the window; nothing is written
  o.scenario = f.scenario;
  o.scale = f.scale;
  o.drawer = f.drawer;
  o.tab = f.tab;
  if (f.uhd) {
    o.width = 1920;
    o.height = 1080;
  }
  return o;
}

// An App started and set up from a scenario, drawing into a texture of the
// capture's size; everything is released when the bench ends.
struct Stage {
  explicit Stage(const Frame& f) {
    headless();
    app.options = options_for(f);
    if (!app.init()) return;
    if (!app.show_scenario(f.scenario, kTime)) return;
    if (f.tab[0] != '\0') app.play.sheet.set_tab(f.tab);
    app.play.drawer_open = f.drawer;
    const float factor = f.scale > 0.0f ? vaun::ui::Theme::get().scale : 1.0f;
    w = static_cast<float>(std::lround(static_cast<float>(app.options.width) * factor));
    h = static_cast<float>(std::lround(static_cast<float>(app.options.height) * factor));
    target = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, static_cast<int>(w),
                               static_cast<int>(h));
    ok = target && SDL_SetRenderTarget(app.renderer, target);
  }
  ~Stage() {
    if (target) SDL_DestroyTexture(target);
    app.shutdown();
  }
  void draw(float now) {
    app.draw_frame(SDL_FRect{0, 0, w, h}, now, kStep);
    SDL_FlushRenderer(app.renderer);
  }
  client::App app;
  SDL_Texture* target = nullptr;
  float w = 0.0f;
  float h = 0.0f;
  bool ok = false;
};

void time_steady_frames(benchmark::State& state, const Frame& f) {
  Stage stage(f);
  if (!stage.ok) {
    state.SkipWithError("no headless renderer, fonts or scenario");
    return;
  }
  float now = kTime;
  for (int i = 0; i < 10; ++i) stage.draw(now);
  // The clock stands still, as on a screen where nothing moves.
  for (auto _ : state) stage.draw(now);
}

// Argument 0: the page's layer switched off, drawn afresh every frame.
void BM_FramePlayDrawer(benchmark::State& state) {
  vaun::ui::set_layer_caching(state.range(0) != 0);
  time_steady_frames(state, Frame{"sheet_wizard_level7_spells", true, "Spells", 0.0f});
  vaun::ui::set_layer_caching(true);
}
void BM_FramePlayDrawerScale2(benchmark::State& state) {
  vaun::ui::set_layer_caching(state.range(0) != 0);
  time_steady_frames(state, Frame{"sheet_wizard_level7_spells", true, "Spells", 2.0f});
  vaun::ui::set_layer_caching(true);
}
void BM_FramePlay(benchmark::State& state) { time_steady_frames(state, Frame{"play_long_session", false, "", 0.0f}); }
void BM_FrameGate(benchmark::State& state) {
  time_steady_frames(state, Frame{"gate_choose_three_pregens", false, "", 0.0f});
}
void BM_FrameSheetJournal(benchmark::State& state) {
  time_steady_frames(state, Frame{"sheet_rich_journal", true, "Journal", 0.0f});
}
void BM_FrameSheetGear(benchmark::State& state) {
  time_steady_frames(state, Frame{"sheet_full_pack", true, "Gear", 0.0f});
}

void BM_FramePlayDrawer4K(benchmark::State& state) {
  time_steady_frames(state, Frame{"sheet_wizard_level7_spells", true, "Spells", 2.0f, true});
}

// This thread's CPU time: on a shared machine the wall clock counts other work.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The long session at 4K (3840x2160, scale 2) grown to 1000 entries, its first
// frames drawn; false, with the benchmark told, when it cannot be staged.
bool stage_long_story(benchmark::State& state, Stage& stage, float& now) {
  if (!stage.ok || stage.app.session.model.story.empty()) {
    state.SkipWithError("no headless renderer, fonts or scenario");
    return false;
  }
  std::vector<client::StoryEntry>& story = stage.app.session.model.story;
  const size_t given = story.size();
  for (size_t i = given; i < 1000; ++i) story.push_back(story[i % given]);
  for (int i = 0; i < 10; ++i) stage.draw(now += kStep);
  return true;
}

// Four notches of the wheel over the middle of the story, towards the top until
// it is reached, then back to the end; true when the turn changed only parts.
bool turn_wheel(client::PlayScreen& play, float& direction) {
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = direction;
  const SDL_FRect& over = play.story_rect;
  play.handle_event(wheel, over.x + over.w / 2.0f, over.y + over.h / 2.0f);
  if (play.story.scroll.target <= 0.0f) direction = -4.0f;
  if (play.story.scroll.target >= play.story.scroll.max_offset()) direction = 4.0f;
  return vaun::ui::take_event_changes_only_parts();
}

// A player reading back through a long story at 4K: a wheel turn every third
// frame, from the newest of 1000 entries towards the first and back, each step
// eased over the frames after it. Frames are drawn as the interactive loop draws
// them on the software renderer: whole, or only the parts asked for when the
// plan allows (a wheel turn over the story asks only for its column).
// `worst_ms` is the slowest frame's CPU time, which 60 frames a second needs
// under 16.7 ms; `whole` counts the frames drawn whole.
void BM_ScrollStory4K(benchmark::State& state) {
  Stage stage(Frame{"play_long_session", false, "", 2.0f, true});
  float now = kTime;
  if (!stage_long_story(state, stage, now)) return;
  float direction = 4.0f;
  double worst = 0.0;
  int frame = 0;
  int whole = 0;
  vaun::ui::RedrawPlan plan = vaun::ui::take_redraw_plan();
  client::Pacing pacing{plan.due, now, true, plan.whole, plan.area, std::move(plan.parts)};
  for (auto _ : state) {
    now += kStep;
    const double start = thread_cpu_ms();
    const bool turned = frame++ % 3 == 0;
    const bool changed = turned && (!turn_wheel(stage.app.play, direction) || !client::fold_event_parts(pacing, now));
    if (!changed && client::draw_in_part(pacing, now)) {
      stage.app.draw_parts(SDL_FRect{0, 0, stage.w, stage.h}, vaun::ui::areas_due(pacing.parts, now), now, kStep);
      SDL_FlushRenderer(stage.app.renderer);
    } else {
      stage.draw(now);
      ++whole;
    }
    plan = vaun::ui::take_redraw_plan();
    pacing = client::Pacing{plan.due, now, false, plan.whole, plan.area, std::move(plan.parts)};
    worst = std::max(worst, thread_cpu_ms() - start);
  }
  state.counters["worst_ms"] = worst;
  state.counters["whole"] = whole;
}

// The same with every frame drawn whole, as on a renderer that keeps no frame.
void BM_ScrollStory4KWhole(benchmark::State& state) {
  Stage stage(Frame{"play_long_session", false, "", 2.0f, true});
  float now = kTime;
  if (!stage_long_story(state, stage, now)) return;
  vaun::ui::take_redraw_plan();
  float direction = 4.0f;
  double worst = 0.0;
  int frame = 0;
  for (auto _ : state) {
    now += kStep;
    const double start = thread_cpu_ms();
    if (frame++ % 3 == 0) turn_wheel(stage.app.play, direction);
    stage.draw(now);
    vaun::ui::take_redraw_plan();
    worst = std::max(worst, thread_cpu_ms() - start);
  }
  state.counters["worst_ms"] = worst;
}

// From an App not yet started to its first frame drawn and flushed, then torn down.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Stage stage(Frame{"play_story_so_far", false, "", 0.0f});
    if (!stage.ok) {
      state.SkipWithError("no headless renderer, fonts or scenario");
      return;
    }
    stage.draw(kTime);
  }
}

BENCHMARK(BM_FramePlayDrawer)
    ->Arg(1)
    ->Arg(0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePlayDrawerScale2)
    ->Arg(1)
    ->Arg(0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePlayDrawer4K)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStory4K)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStory4KWhole)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePlay)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGate)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSheetJournal)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSheetGear)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstFrame)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
