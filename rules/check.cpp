#include "rules/check.h"

#include "rules/build.h"
#include "rules/derive.h"
#include "rules/rules.h"

#include <algorithm>
#include <exception>
#include <set>

namespace vaun::client {

namespace {

BuildCheck refused(std::string problem) { return {Json(), Json(), {std::move(problem)}}; }

// Derivation of outside builds; a rules entry of the wrong type becomes a
// problem instead of an exception.
std::optional<DerivedBuild> derive_safely(const Rules& rules, const Build& build,
                                          const std::optional<Scores>& rolled,
                                          const Character* live, std::string& error) {
  try {
    return derive(rules, build, rolled, live);
  } catch (const std::exception& e) {
    error = "The rules could not check this character: " + std::string(e.what());
  }
  return std::nullopt;
}

BuildCheck outcome(DerivedBuild derived, const Build& build) {
  if (!derived.problems.empty()) return {Json(), Json(), std::move(derived.problems)};
  return {character_to_json(derived.character), build_to_json(build), {}};
}

// Ids of the choices already answered in full at the live level; a level-up
// does not reopen them.
std::set<std::string, std::less<>> answered_choices(const DerivedBuild& derived) {
  std::set<std::string, std::less<>> ids;
  for (const Choice& choice : derived.choices) {
    if (std::cmp_greater_equal(choice.chosen.size(), choice.count)) ids.insert(choice.id);
  }
  return ids;
}

}  // namespace

BuildCheck check_new_build(const Rules& rules, const Json& build_json,
                           const std::optional<Scores>& rolled) {
  std::string error;
  std::optional<Build> build = read_build(build_json, error);
  if (!build) return refused("The build could not be read: " + error);
  build->level = 1;
  std::optional<DerivedBuild> derived = derive_safely(rules, *build, rolled, nullptr, error);
  if (!derived) return refused(error);
  return outcome(std::move(*derived), *build);
}

BuildCheck check_level_up(const Rules& rules, const Json& build_json, const Json& picks,
                          const Json& live_json) {
  std::string error;
  std::optional<Build> build = read_build(build_json, error);
  if (!build) return refused("The kept build could not be read: " + error);
  std::optional<Character> live = read_character(live_json, error);
  if (!live) return refused("The character could not be read: " + error);
  if (!picks.is_object()) return refused("The level-up picks could not be read.");
  if (rules.level_for_xp(live->xp) <= live->level) {
    return refused("You have not earned the next level yet.");
  }

  // A "rolled" build was checked against the server's roll when it was made;
  // its base scores are that roll.
  std::optional<Scores> rolled;
  if (build->method == "rolled") rolled = build->base;

  build->level = live->level;
  std::optional<DerivedBuild> before = derive_safely(rules, *build, rolled, &*live, error);
  if (!before) return refused(error);
  const auto answered = answered_choices(*before);

  Build offered;  // the picks read with the same limits as a build's
  build_from_json(Json{{"picks", picks}}, offered);
  for (auto& [id, list] : offered.picks) {
    std::vector<std::string>& kept = build->picks[id];
    if (!answered.contains(id)) {
      kept = std::move(list);
      continue;
    }
    // An answered choice keeps its picks; one that grows with the level (a
    // spellbook, prepared spells) takes the new picks after them.
    for (std::string& pick : list) {
      if (kept.size() >= kMaxPicksPerChoice) break;
      if (std::find(kept.begin(), kept.end(), pick) == kept.end()) kept.push_back(std::move(pick));
    }
  }
  build->level = std::min(live->level, 19) + 1;
  std::optional<DerivedBuild> after = derive_safely(rules, *build, rolled, &*live, error);
  if (!after) return refused(error);
  // The kept build holds what those choices accepted, not picks sent beyond
  // their count, which a later level would otherwise take unasked.
  for (const Choice& choice : after->choices) {
    if (answered.contains(choice.id)) build->picks[choice.id] = choice.chosen;
  }
  return outcome(std::move(*after), *build);
}

}  // namespace vaun::client
