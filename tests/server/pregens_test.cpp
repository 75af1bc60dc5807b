// The ready-made characters are builds the rules derive to exactly the sheets
// the server sends, with every choice answered.
#include "server/game.h"
#include "server/rules_checker.h"

#include "common/files.h"
#include "rules/build.h"
#include "rules/check.h"
#include "rules/derive.h"
#include "rules/rules.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;

namespace {

// The root of the shipped data, taken from the build-time VAUN_SOURCE_DIR.
const fs::path kData = fs::path(VAUN_SOURCE_DIR) / "data";

// Yields an empty list when pregens.json cannot be read.
std::vector<ReadyMade> shipped_ready_mades() {
  auto bytes = read_file(kData / "server" / "pregens.json");
  return bytes ? ready_mades_from_json(parse_json(*bytes)) : std::vector<ReadyMade>{};
}

// The rules are loaded once for the whole run through a function-local static. If loading fails, a
// test failure is recorded and an empty Rules object is returned instead.
const Rules& game_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(kData / "rules", error);
    if (!loaded) ADD_FAILURE() << "game rules: " << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

// Each shipped build must pass the creation check with no problems, derive to the character
// written beside it, and keep its build as written. derive_ready_mades must then refuse none and
// change no sheet.
TEST(ReadyMades, DeriveToTheCharacterWrittenBesideTheirBuild) {
  const std::vector<ReadyMade> written = shipped_ready_mades();
  ASSERT_EQ(written.size(), 3u);
  for (const ReadyMade& r : written) {
    const BuildCheck check = check_new_build(game_rules(), r.build);
    EXPECT_TRUE(check.problems.empty()) << r.id << ": " << check.problems.front();
    EXPECT_EQ(check.character, r.character) << r.id << " derives to\n" << check.character.dump(1);
    EXPECT_EQ(check.build, r.build) << r.id;
  }
  // With the rules loaded the server sends what they derive: the same sheets.
  std::vector<ReadyMade> sent = written;
  EXPECT_TRUE(derive_ready_mades(game_rules(), sent).empty());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].character, written[i].character) << sent[i].id;
  }
}

TEST(ReadyMades, TheirFirstLevelUpAsksOnlyForWhatTheNewLevelAdds) {
  for (const ReadyMade& r : shipped_ready_mades()) {
    Build build;
    build_from_json(r.build, build);
    // Level 1 is derived with no live character. The level-2 preview passes the written sheet as
    // `live`, so its choices are checked against a character already made.
    const DerivedBuild first = derive(game_rules(), build, std::nullopt, nullptr);
    // The preview of level 2 keeps every answer of level 1.
    build.level = 2;
    const Character live = r.character.get<Character>();
    const DerivedBuild next = derive(game_rules(), build, std::nullopt, &live);
    for (const Choice& choice : first.choices) {
      const Choice* now = nullptr;
      for (const Choice& c : next.choices) {
        if (c.id == choice.id) now = &c;
      }
      ASSERT_NE(now, nullptr) << r.id << " " << choice.id;
      EXPECT_EQ(now->chosen, choice.chosen) << r.id << " " << choice.id;
    }
    // The picks of the new level, and of what grows with it, make the level-up.
    const Build filled = autofill_build(game_rules(), build, std::nullopt);
    Json picks = Json::object();
    for (const auto& [id, list] : filled.picks) {
      // Lists equal to the level-1 answers are skipped, so only the picks that the new level (or
      // what grows with it) adds are sent.
      if (build.picks.contains(id) && build.picks.at(id) == list) continue;
      picks[id] = list;
    }
    Json earned = r.character;
    // The XP is set to exactly what level 2 needs, so the level-up is allowed.
    earned["xp"] = game_rules().xp_for_level(2);
    const BuildCheck check = check_level_up(game_rules(), r.build, picks, earned);
    EXPECT_TRUE(check.problems.empty()) << r.id << ": " << check.problems.front();
    EXPECT_EQ(check.character.value("level", 0), 2) << r.id;
  }
}

// Picks for choices the rules do not offer pass derivation unnoticed; the server
// must not keep them, on creation or on a level-up, and must keep every real one.
TEST(RulesChecker, KeepsOnlyThePicksOfOfferedChoices) {
  // The checker is called with the build, new picks, the current character and an empty last
  // argument. Empty Json for picks and character means a new build, as in the creation call below.
  const BuildChecker checker = rules_checker(game_rules());
  for (const ReadyMade& r : shipped_ready_mades()) {
    Json sent = r.build;
    sent["picks"]["no_such_choice"] = Json::array({"anything"});
    const BuildOutcome made = checker(sent, Json(), Json(), {});
    ASSERT_TRUE(made.problems.empty()) << r.id << ": " << made.problems.front();
    EXPECT_EQ(made.build["picks"], r.build["picks"]) << r.id;

    Build build;
    build_from_json(r.build, build);
    build.level = 2;
    const Build filled = autofill_build(game_rules(), build, std::nullopt);
    Json picks = {{"not_offered_either", Json::array({"x"})}};
    for (const auto& [id, list] : filled.picks) {
      if (!build.picks.contains(id) || build.picks.at(id) != list) picks[id] = list;
    }
    Json earned = made.character;
    earned["xp"] = game_rules().xp_for_level(2);
    const BuildOutcome grown = checker(made.build, picks, earned, {});
    ASSERT_TRUE(grown.problems.empty()) << r.id << ": " << grown.problems.front();
    EXPECT_FALSE(grown.build["picks"].contains("not_offered_either")) << r.id;
    for (const auto& [id, list] : r.build["picks"].items()) {
      EXPECT_TRUE(grown.build["picks"].contains(id)) << r.id << " lost " << id;
    }
    // What was kept still makes the same character.
    const BuildOutcome again = checker(made.build, Json(), Json(), {});
    EXPECT_EQ(again.character, made.character) << r.id;
  }
}

// Emptying the first ready-made's picks makes the rules refuse it. The refusal is named "fighter:
// ..." and the sheet stays as written, down to the altered 99 hit points.
TEST(ReadyMades, ABuildTheRulesRefuseKeepsItsWrittenCharacter) {
  std::vector<ReadyMade> ready_mades = shipped_ready_mades();
  ASSERT_FALSE(ready_mades.empty());
  ready_mades[0].build["picks"] = Json::object();
  ready_mades[0].character["hp"] = 99;
  const Json written = ready_mades[0].character;
  const std::vector<std::string> refused = derive_ready_mades(game_rules(), ready_mades);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("fighter: ", 0), 0u) << refused[0];
  EXPECT_EQ(ready_mades[0].character, written);
  EXPECT_EQ(ready_mades[0].character["hp"], 99);
}

}  // namespace
