#include "ui/theme.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path kTheme =
    std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json";

// Start-up and every live reload parse the whole file.
void BM_ThemeLoad(benchmark::State& state) {
  vaun::ui::Theme theme;
  for (auto _ : state) benchmark::DoNotOptimize(theme.load(kTheme));
}
BENCHMARK(BM_ThemeLoad);

// Every drawing call looks colours up by name, many times a frame.
void BM_ThemeColorLookup(benchmark::State& state) {
  vaun::ui::Theme theme;
  theme.load(kTheme);
  for (auto _ : state) {
    benchmark::DoNotOptimize(theme.color(vaun::ui::key::ink_faint));
    benchmark::DoNotOptimize(theme.size(vaun::ui::key::story_line));
  }
}
BENCHMARK(BM_ThemeColorLookup);

}  // namespace
