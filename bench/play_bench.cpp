// The play screen's frame with stories of growing length. Once the story is laid
// out, a frame draws only the entries in view, so its cost must not grow with the
// story. Drawn with the software renderer into a surface, so the numbers include
// rasterising.
#include "play/play_screen.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace ui = vaun::ui;
using vaun::client::kLongAgo;
using vaun::client::Model;
using vaun::client::PlayScreen;
using vaun::client::StoryEntry;

constexpr int kScreenW = 1600;
constexpr int kScreenH = 1000;
constexpr float kStep = 1.0f / 60.0f;

// A page-sized software target with the shipped theme and fonts, made once.
struct Target {
  Target() {
    ui::Theme::get().load(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json");
    surface = SDL_CreateSurface(kScreenW, kScreenH, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ok = renderer && ui::Fonts::get().init(renderer);
    if (ok) painter = std::make_unique<ui::Painter>(renderer);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::Painter> painter;
  bool ok = false;
};

Target& target() {
  static Target t;
  return t;
}

StoryEntry make(const char* kind, std::string text, std::string label = {}, std::string outcome = {}) {
  StoryEntry e;
  e.kind = kind;
  e.text = std::move(text);
  e.label = std::move(label);
  e.outcome = std::move(outcome);
  e.appeared = kLongAgo;
  return e;
}

// A played session of `n` entries in the usual mix of kinds, all read long ago.
Model session(int n) {
  const std::string narration =
      "The ford lay silent under a bruised sky, and the ferryman's lamp swung low. \"Keep to the stones,\" he "
      "said -- and did *not* look back. Across the water the **Vaun** wove on, patient as frost on the reeds... "
      "You counted the coins twice, set three aside, and kept the rest close.";
  Model model;
  for (int i = 0; i < n; ++i) {
    switch (i % 8) {
      case 1: model.story.push_back(make("player", "I step onto the first stone and test it with my weight.")); break;
      case 2: model.story.push_back(make("roll", "1d20+3: [14] = 17", "Athletics", "success")); break;
      case 5: model.story.push_back(make("reward", "You found a bone whistle.")); break;
      case 6: model.story.push_back(make("system", "The day turns toward evening.")); break;
      case 7:
        model.story.push_back(make("chronicle", "\"The river remembers,\" the old songs say, and tonight it does.",
                                   "Chapter " + std::to_string(i / 8 + 1)));
        break;
      default: model.story.push_back(make("narration", narration)); break;
    }
  }
  model.story_version = 1;
  model.place_name = "Marrow Ford";
  model.region = "The Reedlands";
  model.minute = 1000;
  return model;
}

// One frame of the play screen at the end of a story already laid out.
void BM_PlayFrame(benchmark::State& state) {
  if (!target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const Model model = session(static_cast<int>(state.range(0)));
  PlayScreen screen;
  const SDL_FRect rect{0, 0, kScreenW, kScreenH};
  float now = 100.0f;
  auto frame = [&] {
    SDL_SetRenderDrawColor(target().renderer, 23, 19, 15, 255);
    SDL_RenderClear(target().renderer);
    screen.draw(*target().painter, model, rect, now, kStep);
    SDL_FlushRenderer(target().renderer);
    now += kStep;
  };
  // Laid out, scrolled to the end and settled before timing.
  for (int i = 0; i < 90; ++i) frame();
  const auto warm = ui::Fonts::get().texts_created;
  for (auto _ : state) frame();
  if (ui::Fonts::get().texts_created != warm) state.SkipWithError("a steady frame created text objects");
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What a change to the story costs: every entry is laid out again.
void BM_PlayRelayout(benchmark::State& state) {
  if (!target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  Model model = session(static_cast<int>(state.range(0)));
  PlayScreen screen;
  const SDL_FRect rect{0, 0, kScreenW, kScreenH};
  float now = 100.0f;
  for (auto _ : state) {
    ++model.story_version;
    screen.draw(*target().painter, model, rect, now, kStep);
    SDL_FlushRenderer(target().renderer);
    now += kStep;
  }
}
BENCHMARK(BM_PlayRelayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
