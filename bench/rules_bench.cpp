#include "rules/rules.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kFixture =
    std::filesystem::path(VAUN_SOURCE_DIR) / "tests" / "rules" / "fixture";

// Start-up loads the whole rules folder once; the local server does the same.
void BM_LoadRules(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto rules = vaun::client::load_rules(kFixture, error);
    if (!rules) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rules);
  }
}
BENCHMARK(BM_LoadRules);

}  // namespace
