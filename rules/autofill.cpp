#include "rules/derive.h"

#include "rules/rules.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace vaun::client {

namespace {

// Every name the character already has: accepted picks, spells and features.
std::set<std::string, std::less<>> taken_names(const DerivedBuild& derived) {
  std::set<std::string, std::less<>> taken;
  for (const Choice& choice : derived.choices) taken.insert(choice.chosen.begin(), choice.chosen.end());
  for (const SpellEntry& spell : derived.character.spells) taken.insert(spell.name);
  for (const Feature& feature : derived.character.features) taken.insert(feature.name);
  return taken;
}

// Answers what one choice still lacks. Class spell options run from the lowest
// spell level up, so they are walked from the end to give the filled character
// its strongest spells. Expertise and prepared spells choose among things the
// character already has, so taken names do not rule those out.
bool fill_choice(const Choice& choice, std::vector<std::string>& stored,
                 std::set<std::string, std::less<>>& taken) {
  bool changed = false;
  const bool any_option = choice.noun == "expertise" || choice.id == "class/prepared";
  auto consider = [&](const ChoiceOption& option) {
    if (std::cmp_greater_equal(stored.size(), choice.count)) return;
    // A pick stored twice is accepted once, so taking it again would only
    // leave the choice short and the filler going round.
    if (std::find(stored.begin(), stored.end(), option.value) != stored.end()) return;
    if (!any_option && (taken.contains(option.value) || taken.contains(option.label))) return;
    stored.push_back(option.value);
    taken.insert(option.value);
    changed = true;
  };
  if (choice.noun == "spell" && choice.id.starts_with("class")) {
    std::for_each(choice.options.rbegin(), choice.options.rend(), consider);
  } else {
    std::for_each(choice.options.begin(), choice.options.end(), consider);
  }
  return changed;
}

}  // namespace

Build autofill_build(const Rules& rules, Build build, const std::optional<Scores>& rolled) {
  constexpr int kMaxPasses = 10;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const DerivedBuild derived = derive(rules, build, rolled, nullptr);
    std::set<std::string, std::less<>> taken = taken_names(derived);
    bool changed = false;
    for (const Choice& choice : derived.choices) {
      auto stored_it = build.picks.find(choice.id);
      const bool differs = stored_it == build.picks.end() ? !choice.chosen.empty()
                                                          : stored_it->second != choice.chosen;
      if (differs) {
        build.picks[choice.id] = choice.chosen;
        changed = true;
      }
      if (std::cmp_greater_equal(choice.chosen.size(), choice.count)) continue;
      std::vector<std::string> filled = choice.chosen;
      if (fill_choice(choice, filled, taken)) {
        build.picks[choice.id] = std::move(filled);
        changed = true;
      }
    }
    if (!changed) break;
  }
  return build;
}

}  // namespace vaun::client
