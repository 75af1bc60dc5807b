// Reading a long campaign back: the play screen's frames while the reader scrolls up
// through a log of 20,000 entries, the pages read on the worker and taken in as they
// come. Each frame is timed on its own; the slowest says whether taking a page in
// makes a hitch. Drawn with the software renderer into a surface, as bench_play.
#include "play/play_screen.h"
#include "play/story_log.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "page_target.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <ctime>

namespace {

using vaun::bench::page_target;

namespace ui = vaun::ui;
namespace fs = std::filesystem;
using namespace vaun::client;

constexpr int kScreenW = vaun::bench::kPageW;
constexpr int kScreenH = vaun::bench::kPageH;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kLogEntries = 20000;


// This thread's CPU time in milliseconds: a frame's own cost, whatever else the
// shared machine runs; 0 where the platform does not say.
double thread_cpu_ms() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
  return 0.0;
}


std::string entry_text(int i) {
  switch (i % 4) {
    case 0: return "Entry " + std::to_string(i) + ". The ford lay silent under a bruised sky, and the ferryman's lamp "
                   "swung low. \"Keep to the stones,\" he said, and did *not* look back.";
    case 1: return "I step onto stone " + std::to_string(i) + " and test it with my weight.";
    case 2: return "Across the water the **Vaun** wove on, patient as frost on the reeds.";
    default: return "You counted the coins twice, set three aside, and kept the rest close.";
  }
}

// A campaign of 20,000 entries: its log written as the client writes one, and the
// model keeping the newest, as after a long session. Made once for the process.
struct Campaign {
  Campaign() {
    folder = fs::temp_directory_path() / ("vaun_read_back_bench_" + std::to_string(SDL_GetTicksNS()));
    log.folder = folder;
    model.has_character = true;
    model.character.name = "Wren";
    const Stamp arrived{2026, 12, 14, 8, 5};
    for (int i = 0; i < kLogEntries; ++i) {
      model.add_entry(Json{{"kind", i % 4 == 1 ? "player" : "narration"}, {"text", entry_text(i)}}, kLongAgo);
      sync_story_log(log, model, "ws://127.0.0.1:7341", arrived);
    }
  }
  ~Campaign() {
    log.out.close();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  StoryLog log;
  Model model;
};

Campaign& campaign() {
  static Campaign c;
  return c;
}

// One frame per iteration, the wheel turned up eight notches every third frame as a
// reader pulls the story down; a fresh screen for each run, so every run reads back
// from the kept story's start.
void BM_ReadBackFrames(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  Campaign& c = campaign();
  PlayScreen screen;
  screen.story_log = &c.log;
  const SDL_FRect rect{0, 0, kScreenW, kScreenH};
  float now = 100.0f;
  auto frame = [&] {
    SDL_SetRenderDrawColor(page_target().renderer, 23, 19, 15, 255);
    SDL_RenderClear(page_target().renderer);
    screen.draw(*page_target().painter, c.model, rect, now, kStep);
    SDL_FlushRenderer(page_target().renderer);
    now += kStep;
  };
  for (int i = 0; i < 30; ++i) frame();
  double worst = 0.0;
  double worst_cpu = 0.0;
  long frames = 0;
  for (auto _ : state) {
    if (frames % 3 == 0) screen.story.wheel(8.0f);
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_ms();
    frame();
    worst_cpu = std::max(worst_cpu, thread_cpu_ms() - cpu_start);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++frames;
  }
  state.counters["worst_ms"] = worst;
  state.counters["worst_cpu_ms"] = worst_cpu;
  // How far back the reader got, in entries before the kept story's start.
  state.counters["entries_back"] = 
      screen.story.older.entries.empty() ? 0.0 : static_cast<double>(c.model.story_dropped - screen.story.older.first);
  state.counters["log_entries"] = kLogEntries;
}
BENCHMARK(BM_ReadBackFrames)->Iterations(3000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
