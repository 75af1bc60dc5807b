#include "rules/derive.h"
#include "rules/rules.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace vaun::client;

const std::filesystem::path kFixture =
    std::filesystem::path(VAUN_SOURCE_DIR) / "tests" / "rules" / "fixture";

const std::filesystem::path kShipped = std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules";

// Start-up loads the whole rules folder once; the local server does the same.
// Argument 0: the test fixture; 1: the game's own rules.
void BM_LoadRules(benchmark::State& state) {
  const std::filesystem::path& folder = state.range(0) == 0 ? kFixture : kShipped;
  std::string error;
  for (auto _ : state) {
    auto rules = load_rules(folder, error);
    if (!rules) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rules);
  }
}
BENCHMARK(BM_LoadRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The game's own rules when the data folder has them; the test fixture
// otherwise and for comparison.
const Rules* bench_rules(bool game) {
  static const auto load = [](const std::filesystem::path& folder) -> std::optional<Rules> {
    std::string error;
    return load_rules(folder, error);
  };
  static const std::optional<Rules> fixture = load(kFixture);
  static const std::optional<Rules> shipped = load(kShipped);
  const std::optional<Rules>& rules = game ? shipped : fixture;
  return rules ? &*rules : nullptr;
}

constexpr const char* kClasses[] = {"fighter", "warlock", "wizard", "cleric"};

// Args: level, rules (0 the fixture, 1 the game's), class (an index into kClasses).
// The build has every choice answered, as the creation screen holds it after
// the last click.
void BM_Derive(benchmark::State& state) {
  const Rules* rules = bench_rules(state.range(1) != 0);
  const char* class_id = kClasses[state.range(2)];
  if (!rules || !rules->classes.contains(class_id)) {
    state.SkipWithError("no such rules or class");
    return;
  }
  const Build build = autofill_build(
      *rules, starter_build(*rules, class_id, static_cast<int>(state.range(0))), std::nullopt);
  if (!derive(*rules, build, std::nullopt, nullptr).problems.empty()) {
    state.SkipWithError("the build has open choices");
    return;
  }
  for (auto _ : state) {
    DerivedBuild derived = derive(*rules, build, std::nullopt, nullptr);
    benchmark::DoNotOptimize(derived);
  }
}
BENCHMARK(BM_Derive)
    ->ArgNames({"level", "game_rules", "class"})
    ->ArgsProduct({{1, 20}, {0}, {0, 1}})
    ->ArgsProduct({{1, 20}, {1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
