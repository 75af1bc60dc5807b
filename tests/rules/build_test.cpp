/*
 * Tests the character build record and the checks that run while a character is derived from it.
 * Builds are written to JSON with a fixed set of keys and read back key by key. Missing keys and
 * abilities fall back to defaults, and wrong types fail with the JSON library's own messages. The
 * ability tests cover point-buy costs, the three ways of setting scores, background bonus shapes
 * and clamped final scores. The detail and offer tests run a Derivation over the fixture rules and
 * then inspect the problems and choices it collected, in the order the calls added them.
 */
#include "rules/build.h"

#include "fixture.h"
#include "rules/derivation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::fixture_rules;
using testing::ElementsAre;
using testing::HasSubstr;

using Texts = std::vector<std::string>;

// The dump lists exactly thirteen keys in sorted order, and level is not one of them. A default
// build already carries the standard method, base scores that read 15, 14, 13, 12, 10, 8 in STR,
// DEX, CON, INT, WIS, CHA order, and kit A for both kits.
TEST(BuildJson, WritesAllThirteenKeysInSortedOrder) {
  Build build;
  build.picks["class/skills"] = {"Athletics", "Insight"};
  EXPECT_EQ(build_to_json(build).dump(),
            R"({"alignment":"","appearance":"","background":"","background_kit":"A",)"
            R"("base":{"CHA":8,"CON":13,"DEX":14,"INT":12,"STR":15,"WIS":10},"belief":"",)"
            R"("bonus":{"CHA":0,"CON":0,"DEX":0,"INT":0,"STR":0,"WIS":0},"class":"",)"
            R"("class_kit":"A","method":"standard","name":"",)"
            R"("picks":{"class/skills":["Athletics","Insight"]},"species":""})");
  // An empty picks map is written as an empty object, so readers always find an object under this
  // key.
  EXPECT_EQ(build_to_json(Build{})["picks"], Json::object());
}

// Every field survives a dump and reparse except level, which the JSON never carries. The
// read-back build therefore keeps the default level of 1. An empty picks list also survives the
// trip.
TEST(BuildJson, RoundTripsEveryFieldButTheLevel) {
  Build build;
  build.class_ = "fighter";
  build.background = "soldier";
  build.species = "dwarf";
  build.level = 7;
  build.method = "point_buy";
  build.base = {15, 15, 15, 8, 8, 8};
  build.bonus = {2, 0, 1, 0, 0, 0};
  build.picks = {{"class/skills", {"Athletics", "Perception"}}, {"background/tools", {"Dice Set"}},
                 {"empty", {}}};
  build.class_kit = "B";
  build.background_kit = "B";
  build.name = "Brakka Stonefist";
  build.appearance = "Braided beard";
  build.belief = "Oaths hold";
  build.alignment = "Lawful Neutral";

  Build back;
  build_from_json(Json::parse(build_to_json(build).dump()), back);
  Build expected = build;
  expected.level = 1;
  EXPECT_EQ(back, expected);
}

// Reading replaces the whole build: the stale name falls back to its default. A base or bonus
// object overrides only the abilities it names.
TEST(BuildJson, ReadsDefaultsPerKeyAndPerAbility) {
  Build build;
  build.name = "stale";
  build_from_json(Json::parse(R"({"base": {"STR": 8}, "bonus": {"WIS": 1}, "class": "monk"})"),
                  build);
  Build expected;
  // STR comes from the JSON, and the other five abilities keep the default base of 14, 13, 12, 10
  // and 8.
  expected.base = {8, 14, 13, 12, 10, 8};
  expected.bonus = {0, 0, 0, 0, 1, 0};
  expected.class_ = "monk";
  EXPECT_EQ(build, expected);
}

// Only array values under picks are kept, only their string elements count, and only the first 64
// survive. With 70 strings the last one kept is pick63. The string value and the object value are
// dropped, which leaves two entries.
TEST(BuildJson, PicksKeepArraysOfTextsUpTo64) {
  Json picks = Json::array();
  for (int i = 0; i < 70; ++i) picks.push_back("pick" + std::to_string(i));
  Json j = {{"picks", {{"many", picks},
                       {"mixed", Json::parse(R"(["a", 1, null, "b", ["c"]])")},
                       {"not_an_array", "a"},
                       {"object", Json::object()}}}};
  Build build;
  build_from_json(j, build);
  ASSERT_EQ(build.picks.size(), 2u);
  ASSERT_EQ(build.picks.at("many").size(), 64u);
  EXPECT_EQ(build.picks.at("many").front(), "pick0");
  EXPECT_EQ(build.picks.at("many").back(), "pick63");
  EXPECT_THAT(build.picks.at("mixed"), ElementsAre("a", "b"));

  // A picks value that is not an object leaves the build with no picks at all, clearing the
  // entries the earlier read stored.
  build_from_json(Json::parse(R"({"picks": ["a", "b"]})"), build);
  EXPECT_TRUE(build.picks.empty());
}

// read_build catches the library's errors and returns an empty result with the message in error.
// build_from_json itself lets the type error escape to the caller.
TEST(BuildJson, DocumentedFailures) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "cannot use value() with array"},
      {R"(null)", "cannot use value() with null"},
      {R"({"class": 1})", "type must be string, but is number"},
      {R"({"name": null})", "type must be string, but is null"},
      {R"({"base": {"STR": "x"}})", "type must be number, but is string"},
      {R"({"bonus": 3})", "cannot use value() with number"},
  };
  for (auto [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(read_build(Json::parse(text), error)) << text;
    EXPECT_THAT(error, HasSubstr(message)) << text;
  }
  Build build;
  EXPECT_THROW(build_from_json(Json::parse(R"({"method": 2})"), build), Json::type_error);
}

// Point buy charges 0 for an 8, one point per step up to 13, 7 for a 14 and 9 for a 15. The spread
// 15, 14, 13, 12, 10, 8 therefore costs 9+7+5+4+2+0 = 27. Any score outside 8 to 15 makes the
// whole cost -1 instead of a sum.
TEST(PointBuy, CostTable) {
  const std::pair<Scores, int> cases[] = {
      {{15, 15, 15, 8, 8, 8}, 27}, {{15, 15, 15, 9, 8, 8}, 28}, {{8, 8, 8, 8, 8, 8}, 0},
      {{15, 14, 13, 12, 10, 8}, 27}, {{9, 10, 11, 12, 13, 14}, 1 + 2 + 3 + 4 + 5 + 7},
      {{16, 8, 8, 8, 8, 8}, -1}, {{7, 8, 8, 8, 8, 8}, -1},
  };
  for (const auto& [scores, cost] : cases) EXPECT_EQ(point_buy_cost(scores), cost);
}

// Standard accepts the array in any order but each number only once. Point buy reports scores
// outside 8 to 15 in place of the budget message, and otherwise reports a spend above 27. Rolled
// needs the rolled scores and a base that is a rearrangement of them. Any other method, including
// an empty one, asks the player to choose.
TEST(AbilityChecks, MethodProblems) {
  const std::string standard =
      "Abilities: use each number of the standard array (15, 14, 13, 12, 10, 8) once.";
  const std::string rolled = "Abilities: use each of your rolled scores once.";
  struct Case {
    const char* method;
    Scores base;
    std::optional<Scores> rolled;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"standard", {15, 14, 13, 12, 10, 8}, {}, {}},
      {"standard", {8, 10, 12, 13, 14, 15}, {}, {}},
      {"standard", {15, 15, 13, 12, 10, 8}, {}, standard},
      {"point_buy", {15, 15, 15, 8, 8, 8}, {}, {}},
      {"point_buy", {15, 15, 15, 9, 8, 8}, {}, "Abilities: that spends 28 points; you have 27."},
      {"point_buy", {16, 15, 15, 9, 8, 8}, {}, "Abilities: point-buy scores run from 8 to 15."},
      {"rolled", {12, 17, 9, 11, 14, 6}, {}, rolled},
      {"rolled", {12, 17, 9, 11, 14, 6}, Scores{6, 9, 11, 12, 14, 17}, {}},
      {"rolled", {12, 17, 9, 11, 14, 7}, Scores{6, 9, 11, 12, 14, 17}, rolled},
      {"dice", {15, 14, 13, 12, 10, 8}, {}, "Abilities: choose how to set your scores."},
      {"", {15, 14, 13, 12, 10, 8}, {}, "Abilities: choose how to set your scores."},
  };
  // A fresh build for each case, so only method and base differ from the defaults.
  for (const Case& k : cases) {
    Build build;
    build.method = k.method;
    build.base = k.base;
    EXPECT_EQ(ability_method_problem(build, k.rolled), k.problem) << k.method;
  }
}

// A listed background accepts +2 and +1 on two of its own abilities, or +1 on all three, with
// every other ability at zero. Negative bonuses, a +3, two +2s or a bonus outside the background's
// abilities are all refused. An empty or unknown background is not checked, so even +5 and +5
// pass.
TEST(AbilityChecks, BackgroundBonus) {
  const std::string problem =
      "Abilities: your background raises its abilities by +2 and +1, or +1 to all three.";
  struct Case {
    const char* background;  // soldier allows STR, DEX and CON
    Scores bonus;
    bool valid;
  };
  const Case cases[] = {
      {"soldier", {2, 1, 0, 0, 0, 0}, true},  {"soldier", {0, 2, 1, 0, 0, 0}, true},
      {"soldier", {1, 1, 1, 0, 0, 0}, true},  {"soldier", {2, 0, 0, 0, 1, 0}, false},
      {"soldier", {3, 0, 0, 0, 0, 0}, false}, {"soldier", {0, 0, 0, 0, 0, 0}, false},
      {"soldier", {1, 1, 0, 0, 0, 0}, false}, {"soldier", {2, 2, 0, 0, 0, 0}, false},
      {"soldier", {2, 1, 0, 0, 0, -1}, false}, {"acolyte", {0, 0, 0, 1, 1, 1}, true},
      {"", {5, 5, 0, 0, 0, 0}, true},         {"pirate", {5, 5, 0, 0, 0, 0}, true},
  };
  for (const Case& k : cases) {
    Build build;
    build.background = k.background;
    build.bonus = k.bonus;
    auto found = background_bonus_problem(fixture_rules(), build);
    EXPECT_EQ(found, k.valid ? std::nullopt : std::optional(problem)) << k.background;
  }
}

// Each bonus is clamped to 0..2 before it is added, and the sum is clamped to 3..20. So 1+0 rises
// to 3, 15+5 becomes 15+2 = 17, 20+2 stops at 20, 10-3 stays 10 and 8+1 is 9.
TEST(AbilityChecks, FinalScoresClampTheBonusAndTheSum) {
  Build build;
  build.base = {1, 15, 20, 10, 8, 12};
  build.bonus = {0, 5, 2, -3, 1, 0};
  EXPECT_EQ(final_scores(build), (Scores{3, 17, 20, 10, 9, 12}));
  // Scores from outside stay in range without wrapping.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // With extreme int32 values, the maximum plus 2 yields 20, the minimum plus 2 yields 3, and a
  // maximum bonus is cut to 2 before the addition. No step overflows.
  build.base = {kMax, -kMax - 1, kMax, 0, 0, 0};
  build.bonus = {2, 2, kMax, 0, 0, 0};
  EXPECT_EQ(final_scores(build), (Scores{20, 3, 20, 3, 3, 3}));
}

// A default build passes because no background is chosen yet. Choosing the soldier and the rolled
// method without rolls adds two problems: the method first, then the bonus.
TEST(AbilityChecks, ADefaultBuildFailsOnlyTheBonusOnceABackgroundIsChosen) {
  Build build;
  Derivation plain(fixture_rules(), build);
  apply_ability_scores(plain, std::nullopt);
  EXPECT_TRUE(plain.problems.empty());
  EXPECT_EQ(plain.character.abilities, STANDARD_ARRAY);

  build.background = "soldier";
  build.method = "rolled";
  Derivation chosen(fixture_rules(), build);
  apply_ability_scores(chosen, std::nullopt);
  EXPECT_THAT(chosen.problems,
              ElementsAre("Abilities: use each of your rolled scores once.",
                          "Abilities: your background raises its abilities by +2 and +1, or +1 "
                          "to all three."));
  EXPECT_EQ(chosen.character.abilities, STANDARD_ARRAY);  // written whatever the checks found
}

// Cleaning turns control characters, angle brackets, backticks and braces into separators,
// collapses whitespace runs to one space and trims both ends. It cuts at the byte limit only on a
// UTF-8 boundary and trims again after the cut. So "x y" at 2 bytes gives "x", and a character
// that would straddle the limit is dropped whole.
TEST(Details, CleanText) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string clean;
  };
  const Case cases[] = {
      {"Ana\t   Lyra", 40, "Ana Lyra"},
      {std::string(50, 'a'), 40, std::string(40, 'a')},
      {"   ", 40, ""},
      {" \r\n lead and trail \x7f ", 40, "lead and trail"},
      {"a<b>c`d{e}f", 40, "a b c d e f"},
      {"<<>>", 40, ""},
      {"a\x01" "b", 40, "a b"},
      {"x y", 2, "x"},                         // the cut leaves a trailing space
      {"a\xc3\xa9", 2, "a"},                   // never splits é
      {"\xc3\xa9\xc3\xa9", 3, "\xc3\xa9"},
      {"\xe2\x80\x94-", 2, ""},                // a three-byte dash at the start
      {"caf\xc3\xa9 au lait", 40, "caf\xc3\xa9 au lait"},
  };
  for (const Case& k : cases) EXPECT_EQ(clean_text(k.text, k.limit), k.clean) << k.text;
}

// Matching ignores letter case but not doubled inner spaces, and returns the listed spelling. Text
// outside the list, and empty text, give an empty result.
TEST(Details, AlignmentMatching) {
  const std::pair<const char*, const char*> cases[] = {
      {"chaotic good", "Chaotic Good"}, {"NEUTRAL", "Neutral"}, {"Lawful Evil", "Lawful Evil"},
      {"true neutral", ""}, {"chaotic  good", ""}, {"", ""},
  };
  for (auto [text, match] : cases) EXPECT_EQ(match_alignment(text), match) << text;
}

// apply_details stores cleaned text on the character. A recognised alignment is stored in its
// listed spelling. An unrecognised one is kept as cleaned text and reported. An empty alignment is
// allowed, while an empty name is a problem listed before the alignment problem.
TEST(Details, CheckCleansTheFieldsAndReportsNameAndAlignment) {
  struct Case {
    const char* name;
    const char* alignment;
    const char* clean_name;
    const char* clean_alignment;
    Texts problems;
  };
  const Case cases[] = {
      {"Ana\t   Lyra", "chaotic good", "Ana Lyra", "Chaotic Good", {}},
      {"Ana", "", "Ana", "", {}},
      {"  ", "true neutral", "", "true neutral",
       {"Give your character a name.", "Choose an alignment from the list, or none."}},
      {"Ana", "  neutral  evil ", "Ana", "Neutral Evil", {}},
  };
  for (const Case& k : cases) {
    Build build;
    build.name = k.name;
    build.alignment = k.alignment;
    build.belief = "Faith\n\nand {steel}";
    // Three hundred bytes is at least the appearance limit, so the stored appearance is cut to
    // exactly kAppearanceLimit.
    build.appearance = std::string(300, 'x');
    Derivation d(fixture_rules(), build);
    apply_details(d);
    EXPECT_EQ(d.character.name, k.clean_name);
    EXPECT_EQ(d.character.alignment, k.clean_alignment);
    EXPECT_EQ(d.character.belief, "Faith and steel");
    EXPECT_EQ(d.character.appearance.size(), kAppearanceLimit);
    EXPECT_EQ(d.problems, k.problems) << k.name;
  }
}

// offer walks the picks in order and accepts each known option once, stopping at the count.
// Unknown picks are skipped silently. A refused pick reports its refusal and is not counted. Any
// shortfall is reported as "choose N more".
TEST(Offer, AcceptsOptionsOnceUpToTheCount) {
  const std::vector<ChoiceOption> abc = {{"a", "A", "", ""}, {"b", "B", "", ""}, {"c", "C", "", ""}};
  const std::vector<ChoiceOption> aab = {
      {"a", "A", "", ""}, {"a", "A", "", ""}, {"b", "B", "", ""}};
  const std::vector<Refusal> held = {{"h", "Fighter: you already have h; choose another skill."}};
  struct Case {
    const char* what;
    std::optional<Texts> picks;  // none: no entry in the build
    int count;
    std::vector<ChoiceOption> options;
    Texts accepted;
    Texts problems;
    int offered_count;  // the count the offered choice asks for
  };
  // Count 5 over three distinct options is cut to 3; one pick then leaves 2 missing. The options
  // a, a, b count as 2, so a and b fill the choice. In the last case the count is met before h is
  // reached, so no refusal is reported.
  const Case cases[] = {
      {"all valid", Texts{"a", "c"}, 2, abc, {"a", "c"}, {}, 2},
      {"duplicate", Texts{"a", "a"}, 2, abc, {"a"}, {"Fighter: choose 1 more for Skills."}, 2},
      {"unknown picks ignored", Texts{"x", "b", "y"}, 1, abc, {"b"}, {}, 1},
      {"beyond the count", Texts{"c", "b", "a"}, 2, abc, {"c", "b"}, {}, 2},
      {"no entry", std::nullopt, 2, abc, {}, {"Fighter: choose 2 more for Skills."}, 2},
      {"empty entry", Texts{}, 3, abc, {}, {"Fighter: choose 3 more for Skills."}, 3},
      {"no options", Texts{"a"}, 2, {}, {}, {}, 0},
      {"count 0", Texts{"a"}, 0, abc, {}, {}, 0},
      // A choice asks for no more than its options can give.
      {"more wanted than offered", Texts{"a"}, 5, abc, {"a"},
       {"Fighter: choose 2 more for Skills."}, 3},
      {"repeated options count once", Texts{"a", "b"}, 3, aab, {"a", "b"}, {}, 2},
      // A refused pick says why, in place of the missing-picks problem.
      {"refused", Texts{"h", "a"}, 2, abc, {"a"},
       {"Fighter: you already have h; choose another skill."}, 2},
      {"refused and short", Texts{"h"}, 3, abc, {},
       {"Fighter: you already have h; choose another skill.",
        "Fighter: choose 2 more for Skills."}, 3},
      {"refused once", Texts{"h", "h"}, 1, abc, {},
       {"Fighter: you already have h; choose another skill."}, 1},
      {"refused beyond the count", Texts{"a", "h"}, 1, abc, {"a"}, {}, 1},
  };
  for (const Case& k : cases) {
    Build build;
    if (k.picks) build.picks["class/skills"] = *k.picks;
    Derivation d(fixture_rules(), build);
    // The last field is the chosen list, which offer fills in; it starts empty.
    Choice choice{"class/skills", "class", "Skills", "Fighter", "skill", k.count, k.options, {}};
    EXPECT_EQ(offer(d, choice, held), k.accepted) << k.what;
    EXPECT_EQ(d.problems, k.problems) << k.what;
    ASSERT_EQ(d.choices.size(), 1u);
    // The recorded choice equals the one passed in, with chosen set to the accepted picks and
    // count reduced to what the distinct options allow.
    choice.chosen = k.accepted;
    choice.count = k.offered_count;
    EXPECT_EQ(d.choices[0], choice) << k.what;
  }
}

// Each offer appends its own choice and problems, so both lists follow the order of the calls. An
// id with no entry in the build starts with nothing chosen.
TEST(Offer, ChoicesAndProblemsKeepTheirOrder) {
  Build build;
  build.picks["first"] = {"a"};
  Derivation d(fixture_rules(), build);
  const std::vector<ChoiceOption> options = {{"a", "A", "", ""}, {"b", "B", "", ""}};
  offer(d, {"first", "class", "First", "One", "option", 2, options, {}});
  offer(d, {"second", "gear", "Second", "Two", "item", 1, options, {}});
  EXPECT_THAT(d.problems,
              ElementsAre("One: choose 1 more for First.", "Two: choose 1 more for Second."));
  ASSERT_EQ(d.choices.size(), 2u);
  EXPECT_EQ(d.choices[0].id, "first");
  EXPECT_THAT(d.choices[0].chosen, ElementsAre("a"));
  EXPECT_EQ(d.choices[1].id, "second");
}

}  // namespace
}  // namespace vaun::client
