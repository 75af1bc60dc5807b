// The world as data: what the check finds wrong, and saved journeys that name
// what a changed world no longer has.
#include "server/game.h"
#include "server/world.h"

#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;

namespace {

// Two places a road apart; the key found at one opens the chest at the other, which
// with the rat beaten finishes the one quest.
Json small_world() {
  // Each case in the check table below spoils one field of a fresh copy by position, so places[0]
  // must stay "a" (with the key and Ann), places[1] must stay "b" (with the chest, the rat and
  // Bo), and there must be one item, one creature and one quest.
  return Json::parse(R"({
    "places": [
      {"id": "a", "name": "Alder Yard", "called": ["alder yard", "yard"], "exits": {"east": "b"},
       "item": "key", "find": "a *key*",
       "person": {"id": "ann", "name": "Ann", "called": ["ann"], "topics": [{"words": ["yard"], "line": "Mine."}]}},
      {"id": "b", "name": "Birch Hall", "called": ["birch hall", "hall"], "exits": {"west": "a"},
       "fixtures": [{"called": ["chest"], "text": "A chest.", "key": "key", "opened": "Empty.", "gold": 1}],
       "creature": "rat",
       "person": {"id": "bo", "name": "Bo", "called": ["bo"], "topics": [{"words": ["hall"], "line": "Old."}]}}
    ],
    "items": [{"id": "key", "name": "Key", "called": ["key"]}],
    "creatures": [{"id": "rat", "name": "rat", "called": ["rat"], "hp": 3, "xp": 10}],
    "quests": [{"id": "q", "name": "The Chest", "begins": "at:a",
                "steps": [{"when": "opened:b:key", "note": "Open it."}, {"when": "defeated:rat", "note": "Rid the hall."}]}]
  })");
}

// Collects problems from both stages: those world_from_json reports while reading (such as a
// missing id or a file that is not an object) and those check_world finds in the world it built. A
// case passes when its phrase turns up in either list.
std::vector<std::string> problems_of(const Json& file) {
  std::vector<std::string> problems;
  const World w = world_from_json(file, problems);
  // The check's findings are appended after the reading problems, so problems found while reading
  // always come first.
  for (std::string& p : check_world(w)) problems.push_back(std::move(p));
  return problems;
}

TEST(WorldData, TheShippedWorldAndTheSmallOneHaveNoProblems) {
  std::vector<std::string> problems;
  load_world(fs::path(VAUN_SOURCE_DIR) / "data" / "world" / "world.json", problems);
  // The streamed message is only evaluated when the expectation fails, so front() is reached only
  // on a list that is not empty.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // problems_of is run a second time only to build the failure message.
  EXPECT_TRUE(problems_of(small_world()).empty()) << problems_of(small_world()).front();
}

TEST(WorldData, TheCheckNamesWhatMakesAWorldUnplayable) {
  // One row per way of spoiling a world: a label for failure output, the edit made to the world,
  // and a phrase the problems must contain.
  const struct {
    const char* name;
    std::function<void(Json&)> spoil;
    const char* problem;
  } cases[] = {
      {"a road to nowhere", [](Json& w) { w["places"][0]["exits"]["up"] = "moon"; }, "leads to no place (moon)"},
      {"a place no road reaches",
       [](Json& w) {
         // b now leads only to itself and a's one exit leads back to a, so no road from another
         // place reaches b.
         w["places"][1]["exits"] = {{"north", "b"}};
         w["places"][0]["exits"] = {{"east", "a"}};
       },
       "no road leads to b"},
      {"a found thing with no use", [](Json& w) { w["places"][1]["fixtures"][0].erase("key"); },
       "key found at a has no use"},
      {"a lock with an unknown key", [](Json& w) { w["places"][1]["fixtures"][0]["key"] = "spoon"; },
       "unknown key spoon"},
      {"an unknown thing to find", [](Json& w) { w["places"][0]["item"] = "crown"; }, "unknown item crown"},
      {"an unknown creature", [](Json& w) { w["places"][1]["creature"] = "bear"; }, "unknown creature bear"},
      {"two places with one id", [](Json& w) { w["places"][1]["id"] = "a"; }, "two places have the id a"},
      {"someone with nothing to say", [](Json& w) { w["places"][0]["person"].erase("topics"); },
       "nothing to talk about"},
      {"a place without a name", [](Json& w) { w["places"][0].erase("called"); }, "no name or no phrases"},
      {"no places at all", [](Json& w) { w.erase("places"); }, "the world has no places"},
      {"not an object", [](Json& w) { w = Json::array(); }, "not a JSON object"},
      {"a place without an id", [](Json& w) { w["places"][1].erase("id"); }, "without an id is left out"},
      {"a topic telling of no place", [](Json& w) { w["places"][0]["person"]["topics"][0]["place"] = "moon"; },
       "tells of an unknown place moon"},
      {"a creature worth nothing", [](Json& w) { w["creatures"][0]["xp"] = 0; }, "needs hit points and experience"},
      {"a quest that never begins", [](Json& w) { w["quests"][0]["begins"] = "met:nobody"; },
       "the quest q never begins: met:nobody never happens"},
      {"a step on something the world lacks", [](Json& w) { w["quests"][0]["steps"][1]["when"] = "defeated:bear"; },
       "the quest q cannot be finished: defeated:bear never happens"},
      {"a key shut behind the lock it opens",
       [](Json& w) {
         // Moves the key from a to b and puts a gate at a that needs the key and leads to b. The
         // key then lies only beyond the lock it opens, so the chest at b can never be opened.
         w["places"][0].erase("item");
         w["places"][1]["item"] = "key";
         w["places"][0]["fixtures"] = Json::array({{{"called", {"gate"}}, {"key", "key"}, {"leads", "b"}}});
       },
       "the quest q cannot be finished: opened:b:key never happens"},
      {"a lock shutting the way to no place",
       [](Json& w) { w["places"][1]["fixtures"][0]["leads"] = "moon"; }, "shuts the way to moon"},
      {"a quest without steps", [](Json& w) { w["quests"][0].erase("steps"); }, "needs a name and steps"},
      {"a quest named like a place", [](Json& w) { w["quests"][0]["name"] = "Birch Hall"; }, "has the name of a place"},
      {"a companion joining on nothing",
       [](Json& w) { w["places"][0]["person"]["joins"] = "met:nobody"; },
       "ann waits on met:nobody, which names nothing"},
      {"a look changed by a place that is not",
       [](Json& w) { w["places"][0]["changes"] = Json::array({{{"when", "at:moon"}, {"blurb", "Moonlit."}}}); },
       "a change of a waits on at:moon"},
      {"an affliction without a save",
       [](Json& w) { w["creatures"][0]["afflicts"] = {{"condition", "Poisoned"}, {"save", "luck"}}; },
       "what the rat afflicts needs a save"},
  };
  // Each case starts from a new small_world, so no spoil carries over into the next case.
  for (const auto& c : cases) {
    Json w = small_world();
    c.spoil(w);
    const auto problems = problems_of(w);
    // A substring match, so the expected phrase may sit inside a longer message that names more.
    const bool named = std::any_of(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
    // On failure, shows the case label and the first problem found, or says that none was found.
    EXPECT_TRUE(named) << c.name << ": " << (problems.empty() ? std::string("no problem found") : problems.front());
  }
}

// Runs against the world the game loads. Marks that name people, places and items that world has
// are kept, including "hp:wolf" with its number. Every other mark is dropped and reported in
// `gone`.
TEST(WorldData, AJourneyKeepsWhatTheWorldKnowsAndDropsTheRest) {
  Journey j;
  j.place = "moon";
  j.marks = {{"met:hobb", true},           {"found:crossing", true}, {"opened:crossing:brass_key", true},
             {"met:ghost", true},          {"asked:ghost:0", true},  {"defeated:dragon", true},
             {"dropped:wood:crown", true}, {"weird", true},          {"hp:wolf", 4}};
  const auto gone = forget_unknown(j);
  // A saved place the world lacks is replaced by "ashford".
  EXPECT_EQ(j.place, "ashford");
  EXPECT_EQ(j.marks,
            (Json{{"met:hobb", true}, {"found:crossing", true}, {"opened:crossing:brass_key", true}, {"hp:wolf", 4}}));
  // Six reports: one for the place and five for dropped marks. The four kept marks produce none.
  ASSERT_EQ(gone.size(), 6u);
  // The place is reported first, before any mark.
  EXPECT_NE(gone[0].find("moon"), std::string::npos);
  for (const char* mark : {"met:ghost", "asked:ghost:0", "defeated:dragon", "dropped:wood:crown", "weird"}) {
    EXPECT_TRUE(std::any_of(gone.begin(), gone.end(), [&](const std::string& g) {
      return g.find(mark) != std::string::npos;
    })) << mark;
  }
}

TEST(WorldData, CompanionsAreOnlyThoseTheStoryHasWithThePlayer) {
  Journey j;
  // Wenna joined and stayed, Edwin joined and then left, and "joined:ghost" names someone who may
  // not join. "quest:sleepers" and "done:wheel" are story marks that must stay.
  j.marks = {{"joined:wenna", true}, {"joined:edwin", true}, {"left:edwin", true}, {"quest:sleepers", 2},
             {"done:wheel", true},   {"quest:tower", 1},     {"joined:ghost", true}};
  j.companions = Json::array({{{"name", "Wenna Hale"}, {"role", "hunter"}},
                              {{"name", "Edwin Marrow"}, {"role", "toll-keeper"}},
                              {{"name", "Old Hobb"}, {"role", "ferryman"}},
                              {{"name", "Sir Nobody"}},
                              "not a record"});
  const auto gone = forget_unknown(j);
  // Only Wenna stays. Edwin has left, Hobb never joined, Sir Nobody has no joined mark, and the
  // bare string is not a companion record.
  EXPECT_EQ(j.companions, Json::array({{{"name", "Wenna Hale"}, {"role", "hunter"}}}));
  // A companion who is dropped still counts as met, so a "met:" mark is added for Edwin and for
  // Hobb.
  EXPECT_TRUE(j.marks.value("met:edwin", false)) << "one who has left was still met";
  EXPECT_TRUE(j.marks.value("met:hobb", false));
  EXPECT_EQ(j.marks.value("quest:sleepers", 0), 2);
  EXPECT_TRUE(j.marks.value("done:wheel", false));
  // "quest:tower" and "joined:ghost" are dropped while "quest:sleepers" stays. Both are also
  // expected among the reports checked below.
  EXPECT_FALSE(j.marks.contains("quest:tower"));
  EXPECT_FALSE(j.marks.contains("joined:ghost"));
  // Reports are matched as substrings. "without a name" is expected for an entry that has no name.
  for (const char* said : {"Edwin Marrow was only met", "Old Hobb was only met", "Sir Nobody", "without a name",
                           "quest:tower", "joined:ghost"}) {
    EXPECT_TRUE(std::any_of(gone.begin(), gone.end(), [&](const std::string& g) {
      return g.find(said) != std::string::npos;
    })) << said;
  }
}

// An account whose saved place and mark the current world does not have must still sign in and
// play.
TEST(WorldData, AnAccountSavedInAnOlderWorldSignsInAndPlaysOn) {
  vaun::test::TempDir dir;
  AccountStore store(dir);
  Json character = {{"name", "Wren"}, {"hp", 9}, {"hp_max", 9}};
  ASSERT_TRUE(store.save("wren", {{"character", character}, {"place", "old_tower"}, {"marks", {{"met:ghost", true}}}}));
  std::vector<Json> sent;
  // Game gets no ready-made characters, the store above, a BuildChecker, a sender that collects
  // each outgoing message into `sent`, and 7.
  Game game(
      {}, store, BuildChecker{}, [&](Game::SessionId, const Json& m) { sent.push_back(m); }, 7);
  game.on_open(1);
  game.on_message(1, Json{{"t", "login"}, {"method", "dev"}, {"name", "wren"}});
  // Signing in sends three messages. The test reads auth_ok from the first and the current place
  // from the third.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["t"], "auth_ok");
  // The unknown "old_tower" has already been replaced when the first place is sent.
  EXPECT_EQ(sent[2]["place"]["name"], "Ashford Mill");
  game.on_message(1, Json{{"t", "act"}, {"text", "look around"}});
  EXPECT_EQ(sent.back()["t"], "state");
  // After one played turn, the stored record shows the repaired journey: the place and marks as
  // forget_unknown left them.
  const Json saved = store.load("wren");
  EXPECT_EQ(saved["place"], "ashford");
  EXPECT_FALSE(saved["marks"].contains("met:ghost"));
}

}  // namespace
