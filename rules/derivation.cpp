/*
 * Carries out the derivation steps that write into a Derivation. offer matches a choice's stored
 * picks against its options and refusals, then records the choice and any problems. The
 * ability-score and details steps run the build checks and copy their values into the character.
 * The feature helpers keep character.features and feature_uses side by side, so a feature's uses
 * are set when it is added, can be replaced by update_feature, and are recomputed by
 * refresh_feature_uses once scores and level are final.
 */
#include "rules/derivation.h"

#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>

namespace vaun::client {

namespace {

// How many different values the options offer.
std::int32_t distinct_values(const std::vector<ChoiceOption>& options) {
  // A linear search keeps each value once, so options A, B, A count as 2.
  std::vector<std::string_view> values;
  for (const ChoiceOption& option : options) {
    if (std::find(values.begin(), values.end(), option.value) == values.end()) {
      values.push_back(option.value);
    }
  }
  return static_cast<std::int32_t>(values.size());
}

}  // namespace

std::vector<std::string> offer(Derivation& d, Choice choice, const std::vector<Refusal>& refused) {
  // For example, count 3 over values A and B becomes 2, so the missing-picks problem asks only for
  // what the options can supply.
  choice.count = std::min(choice.count, distinct_values(choice.options));
  std::vector<std::string> accepted;
  std::vector<std::string_view> turned_down;
  auto is_option = [&](const std::string& pick) {
    return std::any_of(choice.options.begin(), choice.options.end(),
                       [&](const ChoiceOption& option) { return option.value == pick; });
  };
  auto refusal = [&](const std::string& pick) {
    return std::find_if(refused.begin(), refused.end(),
                        [&](const Refusal& r) { return r.value == pick; });
  };
  auto wanted = [&] { return static_cast<std::int32_t>(accepted.size()) < choice.count; };
  if (auto stored = d.build.picks.find(choice.id); stored != d.build.picks.end()) {
    for (const std::string& pick : stored->second) {
      // Once count is reached, or when a pick repeats, later picks are skipped, so the build's
      // order decides which picks are kept.
      if (!wanted() || std::find(accepted.begin(), accepted.end(), pick) != accepted.end()) {
        continue;
      }
      if (is_option(pick)) {
        accepted.push_back(pick);
      } else if (auto r = refusal(pick); r != refused.end() &&
                 std::find(turned_down.begin(), turned_down.end(), pick) == turned_down.end()) {
        // A refused pick records its problem once even when stored twice; a pick that is neither
        // an option nor refused is dropped without a problem.
        turned_down.push_back(pick);
        d.problems.push_back(r->problem);
      }
    }
  }
  // Turned-down picks count against the shortfall, so a refused pick is not also reported as
  // missing: count 2, one accepted and one refused gives 0.
  const auto missing = choice.count - static_cast<std::int32_t>(accepted.size()) -
                       static_cast<std::int32_t>(turned_down.size());
  // A choice with no options never reports missing picks.
  if (missing > 0 && !choice.options.empty()) {
    d.problems.push_back(choice.source + ": choose " + std::to_string(missing) + " more for " +
                         choice.label + ".");
  }
  choice.chosen = accepted;
  d.choices.push_back(std::move(choice));
  return accepted;
}

void apply_ability_scores(Derivation& d, const std::optional<Scores>& rolled) {
  if (auto problem = ability_method_problem(d.build, rolled)) d.problems.push_back(*problem);
  if (auto problem = background_bonus_problem(d.rules, d.build)) d.problems.push_back(*problem);
  // The scores are written even when a check found a problem, so later steps still have values to
  // work from.
  d.character.abilities = final_scores(d.build);
}

void apply_details(Derivation& d) {
  Character& c = d.character;
  c.name = clean_text(d.build.name, kNameLimit);
  c.appearance = clean_text(d.build.appearance, kAppearanceLimit);
  c.belief = clean_text(d.build.belief, kBeliefLimit);
  c.alignment = clean_text(d.build.alignment, kAlignmentLimit);
  if (c.name.empty()) d.problems.push_back("Give your character a name.");
  // A recognised alignment is replaced by the matched text; an empty alignment raises no problem.
  if (std::string_view match = match_alignment(c.alignment); !match.empty()) {
    c.alignment = match;
  } else if (!c.alignment.empty()) {
    d.problems.push_back("Choose an alignment from the list, or none.");
  }
}

bool has_feature(const Character& character, std::string_view name) {
  return std::any_of(character.features.begin(), character.features.end(),
                     [&](const Feature& feature) { return feature.name == name; });
}

int eval_uses_max(const Character& character, const Json& max) {
  if (max.is_number_integer()) return max.get<int>();
  if (!max.is_string()) return 0;
  const std::string& text = max.get_ref<const std::string&>();
  if (text == "PB") return proficiency_bonus(character.level);
  constexpr std::string_view kModifier = "MOD:";
  if (!text.starts_with(kModifier)) return 0;
  const int index = ability_index(std::string_view(text).substr(kModifier.size()));
  // Unlike a known ability, an unknown abbreviation gives 1 outright; a known one gives at least
  // 1, so MOD:CHA with CHA 8 (modifier -1) gives 1.
  if (index < 0) return 1;
  return std::max(1, character.modifier(static_cast<Ability>(index)));
}

namespace {

// The maximum and recharge a uses value gives a feature.
void set_uses(const Character& character, Feature& feature, const Json& uses) {
  if (uses.is_object()) {
    feature.uses_max = eval_uses_max(character, member(uses, "max"));
    feature.recharge = uses.value("recharge", std::string());
  } else {
    feature.uses_max = 0;
    feature.recharge.clear();
  }
  // The feature starts with all its uses available.
  feature.uses_current = feature.uses_max;
}

}  // namespace

void add_feature(Derivation& d, std::string name, std::string text, const Json& uses) {
  Feature feature{std::move(name), std::move(text), 0, 0, {}};
  set_uses(d.character, feature, uses);
  d.character.features.push_back(std::move(feature));
  // The uses value must sit at the same index as its feature; update_feature and
  // refresh_feature_uses index both vectors with the same i.
  d.feature_uses.push_back(uses);
}

void update_feature(Derivation& d, const Json& update) {
  const std::string name = update.value("name", std::string());
  for (std::size_t i = 0; i < d.character.features.size(); ++i) {
    Feature& feature = d.character.features[i];
    if (feature.name != name) continue;
    if (update.contains("text")) feature.text = update.value("text", std::string());
    if (update.contains("uses")) d.feature_uses[i] = update["uses"];
  }
}

void refresh_feature_uses(Derivation& d) {
  for (std::size_t i = 0; i < d.character.features.size(); ++i) {
    if (d.feature_uses[i].is_object()) {
      set_uses(d.character, d.character.features[i], d.feature_uses[i]);
    }
  }
}

}  // namespace vaun::client
