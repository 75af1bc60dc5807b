/*
 * Makes the build checker the game uses. A call with picks is a level-up, checked against the live
 * character. A call without picks is a new build, checked against the six rolled scores. A build
 * that passes is derived again so that only the picks its offered choices actually took are
 * stored.
 */
#include "server/rules_checker.h"

#include "common/json_read.h"
#include "common/log.h"
#include "rules/build.h"
#include "rules/check.h"
#include "rules/derive.h"
#include "rules/rules.h"

#include <algorithm>
#include <exception>

namespace vaun::server {

using client::Build;
using client::build_to_json;
using client::BuildCheck;
using client::Character;
using client::check_level_up;
using client::check_new_build;
using client::Choice;
using client::derive;
using client::DerivedBuild;
using client::int_or;
using client::Json;
using client::log_line;
using client::Picks;
using client::read_build;
using client::read_character;
using client::Rules;
using client::Scores;

namespace {

std::optional<Scores> scores_of(const std::vector<int>& rolled) {
  // Any count other than six, including an empty list, gives no scores. The checks below then
  // receive none.
  if (rolled.size() != 6) return std::nullopt;
  Scores s{};
  std::copy(rolled.begin(), rolled.end(), s.begin());
  return s;
}

// The checked build derived once more at the level it reached, keeping of its picks
// only the options the offered choices took. Unchanged when it cannot be derived.
Json known_picks_only(const Rules& rules, const Json& checked, const Json& character,
                      const std::optional<Scores>& rolled, const Json& live) {
  std::string error;
  std::optional<Build> build = read_build(checked, error);
  std::optional<Character> live_character;
  if (live.is_object()) live_character = read_character(live, error);
  // An unreadable build, or a live character that is given but unreadable, leaves the checked
  // build as it was.
  if (!build || (live.is_object() && !live_character)) return checked;
  build->level = int_or(character, "level", 1);
  std::optional<Scores> scores = rolled;
  // A rolled build's own base scores take the place of the scores passed in.
  if (build->method == "rolled") scores = build->base;
  DerivedBuild derived;
  // Derivation can throw. The error is logged, and the build stays as checked rather than failing
  // a check that already passed.
  try {
    derived = derive(rules, *build, scores, live_character ? &*live_character : nullptr);
  } catch (const std::exception& e) {
    log_line("server: a checked build could not be derived again (%s); kept as checked", e.what());
    return checked;
  }
  Picks kept;
  for (const Choice& choice : derived.choices) {
    const auto sent = build->picks.find(choice.id);
    if (sent == build->picks.end()) continue;
    // Creates an entry for every offered choice the build sent picks for. A choice whose sent
    // picks were all refused keeps an empty list. Picks for choices that derivation did not offer
    // are dropped entirely.
    std::vector<std::string>& picks = kept[choice.id];
    for (const std::string& pick : sent->second) {
      // Keeps each sent pick, in the order it was sent, only if the derived choice chose it.
      if (std::find(choice.chosen.begin(), choice.chosen.end(), pick) != choice.chosen.end()) picks.push_back(pick);
    }
  }
  build->picks = std::move(kept);
  return build_to_json(*build);
}

}  // namespace

BuildChecker rules_checker(const Rules& rules) {
  // Holds rules by reference, so the Rules object must outlive every call to the checker.
  return [&rules](const Json& build, const Json& picks, const Json& live, const std::vector<int>& rolled) {
    const bool level_up = !picks.is_null();
    BuildCheck check = level_up ? check_level_up(rules, build, picks, live)
                                : check_new_build(rules, build, scores_of(rolled));
    if (check.problems.empty()) {
      // A level-up is derived against the live character without rolled scores. A new build uses
      // the rolled scores and no live character.
      check.build = known_picks_only(rules, check.build, check.character, level_up ? std::nullopt : scores_of(rolled),
                                     level_up ? live : Json());
    }
    return BuildOutcome{std::move(check.character), std::move(check.build), std::move(check.problems)};
  };
}

}  // namespace vaun::server
