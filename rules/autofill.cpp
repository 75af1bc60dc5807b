#include "rules/derive.h"

#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace vaun::client {

namespace {

// Every name the character already has: its skills, expertise, languages,
// spells and features, and the accepted picks of every choice but the feat and
// ability choices. A feat taken shows as a feature of its name already; its
// pick is left out so that a repeatable feat (an ability score improvement) can
// be taken again at a later level.
std::set<std::string, std::less<>> taken_names(const DerivedBuild& derived) {
  const Character& c = derived.character;
  std::set<std::string, std::less<>> taken(c.skills.begin(), c.skills.end());
  taken.insert(c.expertise.begin(), c.expertise.end());
  taken.insert(c.languages.begin(), c.languages.end());
  for (const Choice& choice : derived.choices) {
    if (choice.noun != "feat" && choice.noun != "ability") {
      taken.insert(choice.chosen.begin(), choice.chosen.end());
    }
  }
  for (const SpellEntry& spell : c.spells) taken.insert(spell.name);
  for (const Feature& feature : c.features) taken.insert(feature.name);
  return taken;
}

// Answers what one choice still lacks. Class spell options run from the lowest
// spell level up, so they are walked from the end to give the filled character
// its strongest spells. Expertise and prepared spells choose among things the
// character already has, and abilities may be picked by any number of choices,
// so taken names do not rule those out. A feat is not taken by its pick: a
// repeatable one may be picked again, and the derivation leaves out the others.
bool fill_choice(const Choice& choice, std::vector<std::string>& stored,
                 std::set<std::string, std::less<>>& taken) {
  bool changed = false;
  const bool any_option =
      choice.noun == "expertise" || choice.noun == "ability" || choice.id == "class/prepared";
  const bool takes_name = choice.noun != "feat" && choice.noun != "ability";
  auto consider = [&](const ChoiceOption& option) {
    if (std::cmp_greater_equal(stored.size(), choice.count)) return;
    // A pick stored twice is accepted once, so taking it again would only
    // leave the choice short and the filler going round.
    if (std::find(stored.begin(), stored.end(), option.value) != stored.end()) return;
    if (!any_option && (taken.contains(option.value) || taken.contains(option.label))) return;
    stored.push_back(option.value);
    if (takes_name) taken.insert(option.value);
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

FilledBuild autofill_and_derive(const Rules& rules, Build build,
                                const std::optional<Scores>& rolled, const Character* live) {
  constexpr int kMaxPasses = 10;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    DerivedBuild derived = derive(rules, build, rolled, live);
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
    if (!changed) return {std::move(build), std::move(derived)};
  }
  DerivedBuild derived = derive(rules, build, rolled, live);
  return {std::move(build), std::move(derived)};
}

Build autofill_build(const Rules& rules, Build build, const std::optional<Scores>& rolled) {
  return autofill_and_derive(rules, std::move(build), rolled).build;
}

namespace {

// The "id" of the entry's first starting kit, or fallback.
std::string first_kit(const Json& entry, const std::string& fallback) {
  const Json& kits = member(entry, "equipment");
  if (!kits.is_array() || kits.empty()) return fallback;
  const Json& id = member(kits.front(), "id");
  return id.is_string() ? id.get<std::string>() : fallback;
}

}  // namespace

Build starter_build(const Rules& rules, std::string_view class_id, int level) {
  const std::string_view species =
      rules.species_order.empty() ? std::string_view() : rules.species_order.front();
  const std::string_view background =
      rules.background_order.empty() ? std::string_view() : rules.background_order.front();
  return starter_build(rules, class_id, level, species, background);
}

Build starter_build(const Rules& rules, std::string_view class_id, int level,
                    std::string_view species, std::string_view background_id) {
  Build build;
  build.class_ = class_id;
  build.level = level;
  build.name = "Inspector";
  build.species = species;
  build.background = background_id;
  const Json& background = find(rules.backgrounds, build.background);
  const std::vector<std::string> options = texts_of(member(background, "ability_options"));
  for (std::size_t i = 0; i < options.size() && i < 2; ++i) {
    if (int index = ability_index(options[i]); index >= 0) {
      build.bonus[static_cast<std::size_t>(index)] = i == 0 ? 2 : 1;
    }
  }
  build.class_kit = first_kit(find(rules.classes, class_id), build.class_kit);
  build.background_kit = first_kit(background, build.background_kit);
  return build;
}

}  // namespace vaun::client
