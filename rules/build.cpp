/*
 * Turns a Build into its JSON form and back, lists a Choice as JSON, and runs the checks that need
 * no derivation: the ability method, the background bonus and the final scores. It also tidies
 * free text from the player with clean_text and matches alignments by name. build_from_json is the
 * one reader that throws; read_build wraps it for outside data. point_buy_cost and a private
 * sorting helper feed ability_method_problem, and the same helper compares bonus shapes in
 * background_bonus_problem.
 */
#include "rules/build.h"

#include "common/text.h"
#include "common/utf8.h"
#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>

namespace vaun::client {

Json build_to_json(const Build& b) {
  Json picks = Json::object();
  // picks starts as Json::object(), so an empty Picks still writes an object and never null.
  for (const auto& [id, list] : b.picks) picks[id] = list;
  return {
      {"class", b.class_},
      {"background", b.background},
      {"species", b.species},
      {"method", b.method},
      {"base", scores_to_json(b.base)},
      {"bonus", scores_to_json(b.bonus)},
      {"picks", std::move(picks)},
      {"class_kit", b.class_kit},
      {"background_kit", b.background_kit},
      {"name", b.name},
      {"appearance", b.appearance},
      {"belief", b.belief},
      {"alignment", b.alignment},
  };
}

void build_from_json(const Json& j, Build& b) {
  // Resetting first means every key missing from j leaves the Build default, not a value left from
  // what target held before.
  b = Build{};
  for (auto [key, field] : {std::pair{"class", &Build::class_},
                            {"background", &Build::background},
                            {"species", &Build::species},
                            {"method", &Build::method},
                            {"class_kit", &Build::class_kit},
                            {"background_kit", &Build::background_kit},
                            {"name", &Build::name},
                            {"appearance", &Build::appearance},
                            {"belief", &Build::belief},
                            {"alignment", &Build::alignment}}) {
    // The current field, already the default, is the fallback, so a missing key keeps it; level
    // has no entry here, so it stays 1.
    b.*field = j.value(key, b.*field);
  }
  read_scores(j, "base", b.base);
  read_scores(j, "bonus", b.bonus);

  const Json& picks = member(j, "picks");
  // A missing or non-object "picks" leaves b.picks empty while the fields read above stay in
  // place.
  if (!picks.is_object()) return;
  for (const auto& [id, list] : picks.items()) {
    if (!list.is_array()) continue;
    // operator[] creates the entry before any element is read, so an id whose array holds no
    // strings still appears, with an empty list.
    std::vector<std::string>& kept = b.picks[id];
    for (const Json& pick : list) {
      // Only strings are kept and only they count toward the cap; a non-string element is skipped.
      if (kept.size() == kMaxPicksPerChoice) break;
      if (pick.is_string()) kept.push_back(pick.get<std::string>());
    }
  }
}

std::optional<Build> read_build(const Json& j, std::string& error) {
  return read_or_error<Build>(j, build_from_json, error);
}

Json choice_to_json(const Choice& choice) {
  Json options = Json::array();
  for (const ChoiceOption& o : choice.options) {
    options.push_back(
        {{"value", o.value}, {"label", o.label}, {"detail", o.detail}, {"text", o.text}});
  }
  return {{"id", choice.id},         {"step", choice.step},
          {"label", choice.label},   {"source", choice.source},
          {"noun", choice.noun},     {"count", choice.count},
          {"options", std::move(options)}, {"chosen", choice.chosen}};
}

int point_buy_cost(const Scores& scores) {
  int total = 0;
  for (int score : scores) {
    // The range check comes before the table lookup, so the index always lies in 0..7; for example
    // {15,15,8,8,8,8} costs 9+9+0+0+0+0 = 18.
    if (score < kPointBuyMin || score > kPointBuyMax) return -1;
    total += POINT_BUY_COSTS[static_cast<std::size_t>(score - kPointBuyMin)];
  }
  return total;
}

namespace {

Scores sorted(Scores scores) {
  std::sort(scores.begin(), scores.end());
  return scores;
}

}  // namespace

std::optional<std::string> ability_method_problem(const Build& build,
                                                  const std::optional<Scores>& rolled) {
  if (build.method == "standard") {
    // Comparing sorted copies ignores which ability holds which number, so {8,10,12,13,14,15} in
    // any order passes.
    if (sorted(build.base) == sorted(STANDARD_ARRAY)) return std::nullopt;
    return "Abilities: use each number of the standard array (15, 14, 13, 12, 10, 8) once.";
  }
  if (build.method == "point_buy") {
    int cost = point_buy_cost(build.base);
    if (cost < 0) return "Abilities: point-buy scores run from 8 to 15.";
    if (cost <= kPointBuyBudget) return std::nullopt;
    return "Abilities: that spends " + std::to_string(cost) + " points; you have " +
           std::to_string(kPointBuyBudget) + ".";
  }
  if (build.method == "rolled") {
    // Without rolled scores this method always reports a problem.
    if (rolled && sorted(build.base) == sorted(*rolled)) return std::nullopt;
    return "Abilities: use each of your rolled scores once.";
  }
  // Any other method text, including empty, falls through to here.
  return "Abilities: choose how to set your scores.";
}

std::optional<std::string> background_bonus_problem(const Rules& rules, const Build& build) {
  auto background = rules.backgrounds.find(build.background);
  // A background unknown to the rules is not checked here at all.
  if (background == rules.backgrounds.end()) return std::nullopt;
  const std::vector<std::string> allowed =
      texts_of(member(background->second, "ability_options"));

  const Scores bonus = sorted(build.bonus);
  // Sorted, the six bonuses must form exactly +2/+1 or +1/+1/+1; then each raised ability must be
  // among the background's options. For example, +2 Str and +1 Con sorts to {0,0,0,0,1,2} and
  // passes only if both "str" and "con" style keys are allowed; any negative bonus changes the
  // sorted shape and fails.
  bool valid = bonus == Scores{0, 0, 0, 0, 1, 2} || bonus == Scores{0, 0, 0, 1, 1, 1};
  for (Ability ability : ALL_ABILITIES) {
    if (build.bonus[slot(ability)] > 0 &&
        std::find(allowed.begin(), allowed.end(), ability_key(ability)) == allowed.end()) {
      valid = false;
    }
  }
  if (valid) return std::nullopt;
  return "Abilities: your background raises its abilities by +2 and +1, or +1 to all three.";
}

Scores final_scores(const Build& build) {
  Scores scores{};
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // Summed wide: outside builds may hold any 32-bit base.
    const std::int64_t sum = std::int64_t{build.base[i]} + std::clamp(build.bonus[i], 0, 2);
    scores[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 3, 20));
  }
  return scores;
}

namespace {

// Bytes 128 and above are never separators, so UTF-8 characters pass through whole.
bool is_separator(unsigned char byte) {
  switch (byte) {
    case ' ': case 127: case '<': case '>': case '`': case '{': case '}':
      return true;
    default:
      return byte < 32;
  }
}

}  // namespace

std::string clean_text(std::string_view text, std::size_t limit) {
  std::string out;
  bool space_pending = false;
  for (char ch : text) {
    if (is_separator(static_cast<unsigned char>(ch))) {
      // A separator only marks a space when something is already kept, so leading runs vanish; for
      // example "  a\t\tb " becomes "a b", the trailing run never producing a space.
      space_pending = !out.empty();
      continue;
    }
    if (space_pending) out += ' ';
    space_pending = false;
    out += ch;
  }
  // The cut is made on a character boundary and can end just after a space, so trailing spaces are
  // trimmed after it, not before.
  out.resize(utf8_fit(out, limit));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string_view match_alignment(std::string_view text) {
  const std::string lower = to_lower(text);
  // Both sides are lowered, and the ALIGNMENTS spelling is returned, so "lawful GOOD" yields
  // "Lawful Good".
  for (std::string_view alignment : ALIGNMENTS) {
    if (to_lower(alignment) == lower) return alignment;
  }
  return {};
}

}  // namespace vaun::client
