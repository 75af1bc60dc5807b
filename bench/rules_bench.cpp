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

// Start-up loads the whole rules folder once; the local server does the same.
void BM_LoadRules(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto rules = load_rules(kFixture, error);
    if (!rules) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rules);
  }
}
BENCHMARK(BM_LoadRules);

// The fixture rules, and the same with spell and feat lists the size of a full
// game's (the lookups walk them), so the numbers say how derivation scales.
const Rules& bench_rules(bool full_size) {
  static const auto load = [](bool grow) {
    std::string error;
    Rules rules = load_rules(kFixture, error).value();
    if (!grow) return rules;
    for (int i = 0; i < 400; ++i) {
      const std::string name = "Filler Spell " + std::to_string(i);
      rules.spells[name] = {{"name", name},          {"level", i % 10},
                            {"classes", {"wizard", "warlock", "paladin", "cleric"}},
                            {"text", "A spell."},    {"range", "60 feet"},
                            {"casting_time", "Action"}, {"concentration", i % 3 == 0}};
    }
    for (int i = 0; i < 80; ++i) {
      const std::string id = "filler_feat_" + std::to_string(i);
      rules.feats[id] = {{"id", id}, {"name", "Filler Feat " + std::to_string(i)},
                         {"category", i % 2 ? "general" : "origin"}, {"text", "A feat."}};
    }
    return rules;
  };
  static const Rules fixture = load(false);
  static const Rules full = load(true);
  return full_size ? full : fixture;
}

// A build with every choice answered, as the creation screen holds after the
// last click.
Build answered_build(const Rules& rules, const char* class_id, int level) {
  Build build;
  build.class_ = class_id;
  build.background = "acolyte";
  build.species = "human";
  build.level = level;
  build.bonus = {0, 0, 0, 1, 1, 1};
  build.name = "Bench";
  return autofill_build(rules, build, std::nullopt);
}

// Args: level, full-size lists (0 or 1), class (0 warlock, 1 fighter).
void BM_Derive(benchmark::State& state) {
  const Rules& rules = bench_rules(state.range(1) != 0);
  const char* class_id = state.range(2) == 0 ? "warlock" : "fighter";
  const Build build = answered_build(rules, class_id, static_cast<int>(state.range(0)));
  if (!derive(rules, build, std::nullopt, nullptr).problems.empty()) {
    state.SkipWithError("the build has open choices");
    return;
  }
  for (auto _ : state) {
    DerivedBuild derived = derive(rules, build, std::nullopt, nullptr);
    benchmark::DoNotOptimize(derived);
  }
}
BENCHMARK(BM_Derive)
    ->ArgNames({"level", "full_lists", "fighter"})
    ->ArgsProduct({{1, 20}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
