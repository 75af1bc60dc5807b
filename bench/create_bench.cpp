#include "create/create_state.h"
#include "rules/rules.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace vaun::client;

const Rules* game_rules() {
  static const std::optional<Rules> rules = [] {
    std::string error;
    return load_rules(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules", error);
  }();
  return rules ? &*rules : nullptr;
}

// A level-1 character with every choice answered, as the creation screen holds
// it just before the player's last clicks.
CreateState finished(const Rules& rules, std::string_view class_id) {
  CreateState state;
  state.rules = &rules;
  state.set_class(class_id);
  state.set_background("sage");
  state.set_species("elf");
  state.auto_complete("Ada");
  return state;
}

constexpr const char* kClasses[] = {"fighter", "wizard"};

// Every click on the creation screen is one edit and one re-derivation, done
// within the frame that answers it. Each iteration is one edit, undoing the one
// before. Args: edit (0 toggle a pick, 1 change class, 2 a point-buy step),
// class (kClasses).
void BM_CreateEdit(benchmark::State& state) {
  const Rules* rules = game_rules();
  if (rules == nullptr) {
    state.SkipWithError("the game's rules did not load");
    return;
  }
  const std::string_view class_id = kClasses[state.range(1)];
  CreateState create = finished(*rules, class_id);
  if (state.range(0) == 2) create.set_method("point_buy");
  const Choice pick = *create.choices_for_step(CreateStep::Class).front();
  const std::string value = pick.chosen.empty() ? pick.options.front().value : pick.chosen.front();
  bool undo = false;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: {
        Choice now = pick;
        now.chosen = create.build.picks[pick.id];
        create.toggle_pick(now, value);
        break;
      }
      case 1:
        create.set_class(undo ? class_id : "rogue");
        break;
      default:
        create.adjust_point_buy(2, undo ? -1 : +1);
        break;
    }
    undo = !undo;
    benchmark::DoNotOptimize(create.problems);
  }
}
BENCHMARK(BM_CreateEdit)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
