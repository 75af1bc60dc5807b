#include "create/create_state.h"

#include "common/json_read.h"
#include "common/log.h"
#include "session/model.h"
#include "rules/derive.h"
#include "rules/rules.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <utility>

namespace vaun::client {

namespace {

// Both tables are indexed by the CreateStep value, so their order must match the enum. Abilities
// and Details have empty tags, so choices_for_step gives them no choices.
constexpr std::array<std::string_view, 7> kStepNames{"Class",  "Background", "Species",
                                                     "Abilities", "Spells", "Gear",
                                                     "Who you are"};
constexpr std::array<std::string_view, 7> kStepTags{"class", "background", "species", "",
                                                    "spells", "gear", ""};

// After the class's own primary abilities, the scores that keep any character
// alive and useful come first.
constexpr std::array<Ability, 6> kFallbackOrder{Ability::Con, Ability::Dex, Ability::Wis,
                                                Ability::Str, Ability::Cha, Ability::Int};

// Guards indexes into build.base and build.bonus: anything outside 0..ABILITY_KEYS.size()-1,
// negatives included, makes the callers return without changing anything.
bool is_ability(int index) { return index >= 0 && std::cmp_less(index, ABILITY_KEYS.size()); }

std::size_t step_slot(CreateStep step) { return static_cast<std::size_t>(step); }

// Checks both bounds of the enum value, so a cast from a stray integer gives an empty name or tag
// rather than reading past the tables.
bool known_step(CreateStep step) {
  return step_slot(step) < kStepNames.size() && static_cast<int32_t>(step) >= 0;
}

// The abilities a rules entry lists under key: one abbreviation or an array of
// them; anything that is not an ability is skipped.
std::vector<int> listed_abilities(const Json& entry, std::string_view key) {
  // A string value becomes a one-element list. For example, "primary": "STR" gives {index of Str},
  // and ["DEX", "WIS"] gives two indexes. A text that ability_index rejects (negative result) is
  // dropped.
  const Json& listed = member(entry, key);
  std::vector<std::string> texts =
      listed.is_string() ? std::vector<std::string>{listed.get<std::string>()} : texts_of(listed);
  std::vector<int> out;
  for (const std::string& text : texts) {
    if (int index = ability_index(text); index >= 0) out.push_back(index);
  }
  return out;
}

// Choices of the class come first, then those of the background and origin.
int id_rank(const std::string& id) {
  // Only the id's prefix matters here. choices_for_step uses this with stable_sort, so choices of
  // the same rank keep the order derive produced them in.
  if (id.starts_with("class")) return 0;
  if (id.starts_with("background")) return 1;
  if (id.starts_with("origin")) return 2;
  return 3;
}

// A choice with nothing to choose from counts only when its options are still to come.
bool counts(const Choice& choice) { return !choice.options.empty() || choice.pending > 0; }

}  // namespace

// Returns an empty view for an unknown step.
std::string_view step_name(CreateStep step) {
  return known_step(step) ? kStepNames[step_slot(step)] : std::string_view();
}

std::string_view step_tag(CreateStep step) {
  return known_step(step) ? kStepTags[step_slot(step)] : std::string_view();
}

// recompute does nothing until rules is set. On success it replaces character, choices and
// problems together. On an exception, character and choices keep their last values and problems
// becomes a single message, which keeps the wake button from being ready.
void CreateState::recompute() {
  if (rules == nullptr) return;
  try {
    DerivedBuild derived = derive(*rules, build, rolled, live_character);
    character = std::move(derived.character);
    choices = std::move(derived.choices);
    problems = std::move(derived.problems);
  } catch (const std::exception& e) {
    // Broken rules data must not take the screen down: the last good preview
    // stays, and the build cannot be sent while the problem stands.
    log_line("create: derivation failed: %s", e.what());
    problems = {std::string("The rules could not derive this build: ") + e.what()};
  }
}

// Choosing the class already held returns at once, so its picks survive. A new class drops every
// "class/" pick, resets the kit to "A" and re-places the scores for the new primary abilities.
void CreateState::set_class(std::string_view id) {
  if (build.class_ == id) return;
  build.class_ = id;
  erase_picks("class/");
  build.class_kit = "A";
  place_scores();
  recompute();
}

void CreateState::set_background(std::string_view id) {
  if (build.background == id) return;
  build.background = id;
  erase_picks("background/");
  build.background_kit = "A";
  build.bonus = {};
  if (rules != nullptr) {
    const Json& options = member(find(rules->backgrounds, id), "ability_options");
    // At least two options are required; with one or none, every bonus stays zero. For example,
    // ["STR", "DEX", "CON"] gives Str +2 and Dex +1, with Con left for the player to move with
    // set_bonus.
    if (options.is_array() && options.size() > 1) {
      // The first two listed get +2 and +1; one that is no ability loses its turn.
      for (std::size_t i = 0; i < 2; ++i) {
        if (!options[i].is_string()) continue;
        if (int index = ability_index(options[i].get<std::string>()); index >= 0) {
          build.bonus[static_cast<std::size_t>(index)] = i == 0 ? 2 : 1;
        }
      }
    }
  }
  recompute();
}

void CreateState::set_species(std::string_view id) {
  if (build.species == id) return;
  build.species = id;
  erase_picks("species/");
  recompute();
}

// kit is a pointer to member, so the same setter serves whichever kit string the caller names.
// There is no same-value check, so it always recomputes.
void CreateState::set_kit(std::string Build::*kit, std::string_view id) {
  build.*kit = id;
  recompute();
}

// Point buy starts every ability at kPointBuyMin and lets adjust_point_buy raise them. Any other
// method re-places the array or the roll by class priority.
void CreateState::set_method(std::string_view method) {
  build.method = method;
  if (method == "point_buy") {
    build.base.fill(kPointBuyMin);
  } else {
    place_scores();
  }
  recompute();
}

// Does nothing under point buy. The rolled scores are used only when the method is "rolled" and a
// roll has arrived; otherwise it uses STANDARD_ARRAY. Scores are sorted high to low, and the
// highest goes to the first listed ability. For example, with primary "STR" the order is Str, Con,
// Dex, Wis, Cha, Int; the repeated Str in the fallback order is skipped.
void CreateState::place_scores() {
  if (build.method == "point_buy") return;
  Scores source = build.method == "rolled" && rolled ? *rolled : STANDARD_ARRAY;
  std::sort(source.begin(), source.end(), std::greater<>());
  std::vector<int> order;
  if (rules != nullptr) order = listed_abilities(find(rules->classes, build.class_), "primary");
  for (Ability ability : kFallbackOrder) order.push_back(static_cast<int>(slot(ability)));
  std::vector<int> placed;
  for (int index : order) {
    if (std::find(placed.begin(), placed.end(), index) == placed.end()) placed.push_back(index);
  }
  // placed holds at most the six distinct abilities, and the loop also stops at source's size.
  for (std::size_t i = 0; i < placed.size() && i < source.size(); ++i) {
    build.base[static_cast<std::size_t>(placed[i])] = source[i];
  }
}

void CreateState::swap_scores(int i, int j) {
  if (!is_ability(i) || !is_ability(j)) return;
  std::swap(build.base[static_cast<std::size_t>(i)], build.base[static_cast<std::size_t>(j)]);
  recompute();
}

// The change is tried on a copy. A negative cost (invalid) or a cost over kPointBuyBudget leaves
// build.base untouched. The clamp means a press at the limit leaves the score as it was.
void CreateState::adjust_point_buy(int ability, int delta) {
  if (!is_ability(ability)) return;
  Scores candidate = build.base;
  int32_t& score = candidate[static_cast<std::size_t>(ability)];
  score = std::clamp(score + delta, kPointBuyMin, kPointBuyMax);
  const int cost = point_buy_cost(candidate);
  if (cost < 0 || cost > kPointBuyBudget) return;
  build.base = candidate;
  recompute();
}

// Three +1s is the spread layout, and setting any value clears it first. Giving an ability the
// value it already holds turns that bonus off. A positive value is taken from whichever ability
// held it. For example, Str 2 and Dex 1, then set_bonus(Con, 2), gives Con 2, Dex 1, Str 0.
void CreateState::set_bonus(int ability, int value) {
  if (!is_ability(ability)) return;
  const std::size_t at = static_cast<std::size_t>(ability);
  const int old = build.bonus[at];
  if (std::count(build.bonus.begin(), build.bonus.end(), 1) == 3) build.bonus = {};
  if (value == old) value = 0;
  if (value > 0) std::replace(build.bonus.begin(), build.bonus.end(), value, 0);
  build.bonus[at] = value;
  recompute();
}

// Gives +1 to every ability the background lists, as many as it lists, after clearing the old
// bonuses.
void CreateState::spread_bonus() {
  build.bonus = {};
  if (rules != nullptr) {
    for (int index : listed_abilities(find(rules->backgrounds, build.background), "ability_options")) {
      build.bonus[static_cast<std::size_t>(index)] = 1;
    }
  }
  recompute();
}

void CreateState::toggle_pick(const Choice& choice, std::string_view value) {
  // Copied first: the choice usually lives in `choices`, which recompute replaces.
  const std::string id = choice.id;
  std::vector<std::string>& list = build.picks[id];
  // The list starts from the derived chosen values rather than from the stored picks, so the
  // toggle works on what the player currently sees.
  list = choice.chosen;
  if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) {
    list.erase(it);
  } else if (choice.count == 1) {
    list = {std::string(value)};
  } else if (std::cmp_less(list.size(), choice.count)) {
    list.emplace_back(value);
  }
  // Sub-choices are keyed under this id plus "/". They depend on this pick, so they are dropped;
  // the choice's own entry is kept.
  erase_picks(id + "/");
  recompute();
}

void CreateState::erase_picks(std::string_view prefix) {
  std::erase_if(build.picks, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

// Spells appears only while a derived choice is tagged "spells", so the list has six or seven
// steps. A class change can remove the step the player is on.
std::vector<CreateStep> CreateState::step_list() const {
  std::vector<CreateStep> steps{CreateStep::Class, CreateStep::Background, CreateStep::Species,
                                CreateStep::Abilities};
  if (!choices_for_step(CreateStep::Spells).empty()) steps.push_back(CreateStep::Spells);
  steps.push_back(CreateStep::Gear);
  steps.push_back(CreateStep::Details);
  return steps;
}

std::vector<const Choice*> CreateState::choices_for_step(CreateStep which) const {
  std::vector<const Choice*> out;
  const std::string_view tag = step_tag(which);
  if (tag.empty()) return out;
  for (const Choice& choice : choices) {
    if (choice.step == tag) out.push_back(&choice);
  }
  std::stable_sort(out.begin(), out.end(), [](const Choice* a, const Choice* b) {
    return id_rank(a->id) < id_rank(b->id);
  });
  return out;
}

// Each unset class, background, species or name counts as 1. Each counted choice adds its
// picks_left under its own label. Abilities adds the bonuses still to place. Details gets only the
// name, because its tag is empty.
std::vector<LeftPart> CreateState::remaining_parts(CreateStep which) const {
  std::vector<LeftPart> parts;
  const auto unset = [&](bool empty, const char* what) {
    if (empty) parts.push_back({1, what});
  };
  unset(which == CreateStep::Class && build.class_.empty(), "class");
  unset(which == CreateStep::Background && build.background.empty(), "background");
  unset(which == CreateStep::Species && build.species.empty(), "species");
  unset(which == CreateStep::Details && character.name.empty(), "name");
  for (const Choice* choice : choices_for_step(which)) {
    if (counts(*choice) && picks_left(*choice) > 0) parts.push_back({picks_left(*choice), choice->label});
  }
  if (which == CreateStep::Abilities) {
    if (const int left = bonus_left(); left > 0)
      parts.push_back({left, left == 1 ? "ability bonus" : "ability bonuses"});
  }
  return parts;
}

int CreateState::remaining(CreateStep which) const {
  int sum = 0;
  for (const LeftPart& part : remaining_parts(which)) sum += part.count;
  return sum;
}

// Returns 0 when there are no rules or the background lists no ability options. Three +1s count as
// complete; otherwise a missing +2 and a missing +1 count one each. For example, a +2 placed with
// no +1 gives 1.
int CreateState::bonus_left() const {
  if (rules == nullptr || listed_abilities(find(rules->backgrounds, build.background), "ability_options").empty()) {
    return 0;
  }
  const auto holding = [&](int value) { return std::count(build.bonus.begin(), build.bonus.end(), value); };
  if (holding(1) == 3) return 0;
  return (holding(2) == 0 ? 1 : 0) + (holding(1) == 0 ? 1 : 0);
}

// A step is done only once it has been visited and has nothing left. Abilities also needs no
// problem whose text begins with "Abilities".
bool CreateState::step_done(CreateStep which) const {
  if (!visited.contains(which) || remaining(which) >= 1) return false;
  if (which != CreateStep::Abilities) return true;
  return std::none_of(problems.begin(), problems.end(),
                      [](const std::string& problem) { return problem.starts_with("Abilities"); });
}

void CreateState::auto_complete(std::string_view name) {
  if (rules == nullptr) return;
  // Class and species are set directly rather than through their setters, so there is one
  // recompute at the end. The background goes through set_background so its +2/+1 bonus gets
  // placed.
  if (build.class_.empty() && !rules->class_order.empty()) {
    build.class_ = rules->class_order.front();
    erase_picks("class/");
    build.class_kit = "A";
    place_scores();
  }
  if (build.background.empty() && !rules->background_order.empty()) {
    set_background(rules->background_order.front());
  }
  if (build.species.empty() && !rules->species_order.empty()) {
    build.species = rules->species_order.front();
    erase_picks("species/");
  }
  build.name = name;
  // If autofill throws, the build keeps the defaults and name set above, and recompute still runs.
  try {
    FilledBuild filled = autofill_and_derive(*rules, build, rolled, live_character);
    build = std::move(filled.build);
  } catch (const std::exception& e) {
    log_line("create: auto-complete failed: %s", e.what());
  }
  recompute();
}

void CreateState::sync_from_model(const Model& model) {
  // Acts only when the model's roll differs from the one held, so scores are not re-placed on
  // every call. server_problems is copied on every call.
  if (model.has_rolled && (!rolled || *rolled != model.rolled)) {
    rolled = model.rolled;
    if (build.method == "rolled") place_scores();
    recompute();
  }
  server_problems = model.build_problems;
}

}  // namespace vaun::client
