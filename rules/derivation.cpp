#include "rules/derivation.h"

#include "rules/rules.h"

#include <algorithm>

namespace vaun::client {

std::vector<std::string> offer(Derivation& d, Choice choice) {
  std::vector<std::string> accepted;
  auto is_option = [&](const std::string& pick) {
    return std::any_of(choice.options.begin(), choice.options.end(),
                       [&](const ChoiceOption& option) { return option.value == pick; });
  };
  auto wanted = [&] { return static_cast<std::int32_t>(accepted.size()) < choice.count; };
  if (auto stored = d.build.picks.find(choice.id); stored != d.build.picks.end()) {
    for (const std::string& pick : stored->second) {
      if (wanted() && is_option(pick) &&
          std::find(accepted.begin(), accepted.end(), pick) == accepted.end()) {
        accepted.push_back(pick);
      }
    }
  }
  if (wanted() && !choice.options.empty()) {
    const auto missing = choice.count - static_cast<std::int32_t>(accepted.size());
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
  d.character.abilities = final_scores(d.build);
}

void apply_details(Derivation& d) {
  Character& c = d.character;
  c.name = clean_text(d.build.name, kNameLimit);
  c.appearance = clean_text(d.build.appearance, kAppearanceLimit);
  c.belief = clean_text(d.build.belief, kBeliefLimit);
  c.alignment = clean_text(d.build.alignment, kAlignmentLimit);
  if (c.name.empty()) d.problems.push_back("Give your character a name.");
  if (std::string_view match = match_alignment(c.alignment); !match.empty()) {
    c.alignment = match;
  } else if (!c.alignment.empty()) {
    d.problems.push_back("Choose an alignment from the list, or none.");
  }
}

}  // namespace vaun::client
