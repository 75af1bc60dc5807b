#pragma once

// Builds, choices, the build JSON form and the checks that do not
// need a derivation in progress. The checks that write into one are in
// derivation.h.

#include "common/json.h"
#include "rules/character.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

struct Rules;

inline constexpr Scores STANDARD_ARRAY{15, 14, 13, 12, 10, 8};

// Point-buy cost of the scores 8 to 15, indexed by score - 8.
inline constexpr std::array<int, 8> POINT_BUY_COSTS{0, 1, 2, 3, 4, 5, 7, 9};
inline constexpr int kPointBuyMin = 8;
inline constexpr int kPointBuyMax = 15;
inline constexpr int kPointBuyBudget = 27;

inline constexpr std::array<std::string_view, 9> ALIGNMENTS{
    "Lawful Good",     "Neutral Good", "Chaotic Good", "Lawful Neutral", "Neutral",
    "Chaotic Neutral", "Lawful Evil",  "Neutral Evil", "Chaotic Evil"};

// Picks kept per choice id when a build is read from JSON: a bound on outside
// input that the largest choice must still fit in, a level-20 wizard's
// spellbook of 44 spells.
inline constexpr std::size_t kMaxPicksPerChoice = 64;

// Byte limits of the details fields (clean_text).
inline constexpr std::size_t kNameLimit = 40;
inline constexpr std::size_t kAppearanceLimit = 280;
inline constexpr std::size_t kBeliefLimit = 280;
inline constexpr std::size_t kAlignmentLimit = 20;

using Picks = std::map<std::string, std::vector<std::string>, std::less<>>;

// Everything the player decides when making or levelling a character.
struct Build {
  std::string class_;      // class id
  std::string background;  // background id
  std::string species;     // species id
  std::int32_t level = 1;  // not part of the JSON form; derivation clamps to 1..20
  std::string method = "standard";  // "standard", "point_buy" or "rolled"
  Scores base = STANDARD_ARRAY;
  Scores bonus{};
  Picks picks;  // choice id to the options picked, in pick order
  std::string class_kit = "A";
  std::string background_kit = "A";
  std::string name;
  std::string appearance;
  std::string belief;
  std::string alignment;

  bool operator==(const Build&) const = default;
};

struct ChoiceOption {
  std::string value;   // stored in the build's picks
  std::string label;   // shown
  std::string detail;  // description; may be empty
  std::string text;    // one-line summary; may be empty

  bool operator==(const ChoiceOption&) const = default;
};

// A decision the build still has to answer (or has answered), offered by
// derivation and shown by the creation and level-up screens.
struct Choice {
  std::string id{};      // key into Build::picks
  std::string step{};    // "class", "background", "species", "spells", "gear" or "level"
  std::string label{};   // heading
  std::string source{};  // what grants it
  std::string noun{};    // what one option is
  std::int32_t count = 0;
  std::vector<ChoiceOption> options{};
  std::vector<std::string> chosen{};  // accepted picks, filled by offer
  // Picks it will ask for beyond `count` once the choice its options come from
  // is answered (prepared spells wait for the spellbook's); 0 for most.
  std::int32_t pending = 0;

  bool operator==(const Choice&) const = default;
};

// The picks a choice still wants, counting those it will ask for later.
inline std::int32_t picks_left(const Choice& choice) {
  const auto left = choice.count + choice.pending - static_cast<std::int32_t>(choice.chosen.size());
  return left > 0 ? left : 0;
}

// The result of derivation. A build may be sent only without problems.
struct DerivedBuild {
  Character character;
  std::vector<Choice> choices;
  std::vector<std::string> problems;
};

// The thirteen keys of the JSON form (level is not part of it); picks is always
// an object.
Json build_to_json(const Build& build);

// Replaces target by a default Build, then reads the JSON form: texts with the
// Build defaults, "base" and "bonus" per ability abbreviation, "picks" entries
// whose value is an array, their text elements only, at most
// kMaxPicksPerChoice of them. Throws nlohmann::json::type_error when j is not
// an object ("cannot use value() with ...") or a key has the wrong type
// ("type must be string, but is ...", "type must be number, but is ...").
// Outside data: use read_build.
void build_from_json(const Json& j, Build& target);

// build_from_json into a fresh Build; never throws. None on failure, and error
// then holds the exception's text.
std::optional<Build> read_build(const Json& j, std::string& error);

// A choice with all its fields under their own names ("id", "step", "label",
// "source", "noun", "count", "options", "chosen"); each option has "value",
// "label", "detail" and "text".
Json choice_to_json(const Choice& choice);

// Total point-buy cost, or -1 when a score is outside 8..15.
int point_buy_cost(const Scores& scores);

// The ability method check: the problem text, or none.
std::optional<std::string> ability_method_problem(const Build& build,
                                                  const std::optional<Scores>& rolled);

// The background bonus check, made only when the build's background is in the
// rules: the problem text, or none. Never throws.
std::optional<std::string> background_bonus_problem(const Rules& rules, const Build& build);

// base + bonus with the bonus clamped to 0..2 and the sum to 3..20.
Scores final_scores(const Build& build);

// Separators (space, bytes below 32, DEL, < > ` { }) dropped, runs of them
// turned into one space between kept bytes; cut to at most limit bytes without
// splitting a UTF-8 character; trailing spaces removed.
std::string clean_text(std::string_view text, std::size_t limit);

// The alignment of ALIGNMENTS that text equals, ignoring ASCII case, or an
// empty view.
std::string_view match_alignment(std::string_view text);

}  // namespace vaun::client
