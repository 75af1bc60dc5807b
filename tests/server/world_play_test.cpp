// The local world through the game's own messages: what the player finds, opens,
// earns and is told shows in the next state.
#include "server/game.h"

#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;

namespace {

// One signed-in player of a game on a temporary state folder.
class WorldPlay : public ::testing::Test {
 protected:
  // Every test starts signed in as the fighter pregen. start(nullptr) signs in again without
  // choosing one, so play resumes from the saved account.
  void SetUp() override { start("fighter"); }

  // ASSERT_TRUE here returns only from start, not from the test. A missing pregens file still
  // marks the test failed.
  void start(const char* pregen) {
    auto bytes = read_file(fs::path(VAUN_SOURCE_DIR) / "data" / "server" / "pregens.json");
    ASSERT_TRUE(bytes);
    // Each call builds a new Game on the same store member, so an account saved by an earlier game
    // is what the new one loads.
    game = std::make_unique<Game>(
        ready_mades_from_json(parse_json(*bytes)), store, BuildChecker{},
        [this](Game::SessionId, const Json& m) { sent.push_back(m); }, 7);
    game->on_open(1);
    game->on_message(1, Json{{"t", "login"}, {"method", "dev"}, {"name", "wren"}});
    // Skipped for nullptr, so the character already saved for "wren" is used.
    if (pregen) game->on_message(1, Json{{"t", "choose_character"}, {"pregen", pregen}});
    // Drains the sign-in messages so the first act sees only its own replies, and records the last
    // state sent.
    take();
  }

  // Plays a line; the story entries told, and the state that followed.
  std::vector<Json> act(const std::string& words) {
    game->on_message(1, Json{{"t", "act"}, {"text", words}});
    std::vector<Json> entries;
    // Each state message overwrites `state`, so after act it holds the last state sent for this
    // turn.
    for (const Json& m : take()) {
      if (m.value("t", "") == "entry") entries.push_back(m["entry"]);
      if (m.value("t", "") == "state") state = m;
    }
    return entries;
  }

  // Plays the line until `done` holds (resting when the day or the body gives out).
  bool act_until(const std::string& words, const std::function<bool()>& done, int most = 40) {
    // Checks `done` before each turn, so a goal already met costs no turn. At most `most` turns
    // are played, and the final done() tells the caller whether the goal was reached.
    for (int i = 0; i < most && !done(); ++i) {
      // A state without a budget counts as unspent, because fraction_left defaults to 1.0. The
      // player rests once the fraction reaches 0 or hp is 0.
      const bool spent = state.contains("budget") && state["budget"].value("fraction_left", 1.0) <= 0.0;
      act(spent || hp() == 0 ? "rest" : words);
    }
    return done();
  }

  // Swapping leaves `sent` empty, so each message is returned by exactly one take.
  std::vector<Json> take() {
    std::vector<Json> out;
    std::swap(out, sent);
    for (const Json& m : out) {
      if (m.value("t", "") == "state") state = m;
    }
    return out;
  }

  // An absent field reads as 0, so a state before any character counts as an empty purse.
  int gp() const { return state["character"].value("gp", 0); }
  int xp() const { return state["character"].value("xp", 0); }
  int hp() const { return state["character"].value("hp", 0); }
  std::string place() const { return state["place"].value("name", ""); }
  bool carries(const std::string& name) const {
    const Json& pack = state["character"]["inventory"];
    return std::any_of(pack.begin(), pack.end(), [&](const Json& i) { return i.value("name", "") == name; });
  }
  // Whether the saved journey has met the person of this id.
  bool met(const std::string& id) { return store.load("wren")["marks"].value("met:" + id, false); }
  bool companion(const std::string& name) const {
    const Json& all = state["companions"];
    return std::any_of(all.begin(), all.end(), [&](const Json& c) { return c.value("name", "") == name; });
  }

  std::string journal_status(const std::string& place_name) const {
    for (const Json& e : state["journal"]) {
      if (e.value("name", "") == place_name) return e.value("status", "");
    }
    // A marker that no real status matches, so a test can tell "not listed" from any status.
    return "(not in the journal)";
  }

  // Entries of kind "player" are skipped, so the player's own words never satisfy a search for the
  // game's reply.
  static std::string text(const std::vector<Json>& entries) {
    std::string all;
    for (const Json& e : entries) {
      if (e.value("kind", "") != "player") all += e.value("text", "") + "\n";
    }
    return all;
  }
  // Matches any roll whose label contains the text, e.g. "Investigation" for a search check.
  static bool rolled(const std::vector<Json>& entries, std::string_view label) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Json& e) { return e.value("label", "").find(label) != std::string::npos; });
  }

  // Members are built in order: dir before store, so the store opens an existing folder. They are
  // destroyed in reverse, so the game goes before the store and the store before the folder.
  vaun::test::TempDir dir;
  AccountStore store{dir};
  std::unique_ptr<Game> game;
  std::vector<Json> sent;
  Json state;
};

TEST_F(WorldPlay, FoundThingsReachThePackAndPurseAndTheKeyOpensItsLock) {
  const int purse = gp();
  // The search is a roll, so it is repeated until the purse shows the 5 coins.
  ASSERT_TRUE(act_until("I search the yard", [&] { return gp() == purse + 5; })) << "the old coins";
  // Once the coins are found, a search of the same place makes no Investigation roll.
  EXPECT_FALSE(rolled(act("search the yard"), "Investigation")) << "found once only";
  EXPECT_EQ(gp(), purse + 5);

  act("go east");
  ASSERT_EQ(place(), "Greywater Crossing");
  EXPECT_NE(text(act("open the toll-house door")).find("locked"), std::string::npos);
  ASSERT_TRUE(act_until("search the parapet", [&] { return carries("Brass key"); }));

  // Using the key on the locked door opens it and pays out the strongbox's 8 coins.
  const auto opened = text(act("I use the brass key on the toll-house door"));
  EXPECT_NE(opened.find("strongbox"), std::string::npos) << opened;
  EXPECT_EQ(gp(), purse + 5 + 8);
  // A second unlock finds the door open and pays nothing, and the key stays in the pack.
  EXPECT_NE(text(act("unlock the door with it")).find("already stands open"), std::string::npos);
  EXPECT_EQ(gp(), purse + 5 + 8);
  EXPECT_TRUE(carries("Brass key"));

  // Dropped and taken again; given where it is wanted, for coin.
  act("drop the key");
  // Dropping and taking it again moves it out of the pack and back, seen through the next state.
  EXPECT_FALSE(carries("Brass key"));
  act("pick it up");
  EXPECT_TRUE(carries("Brass key"));
}

TEST_F(WorldPlay, ExperienceComesOnceForEachDeedAndForACreatureByItsChallenge) {
  int before = xp();
  for (int i = 0; i < 6; ++i) act("look around");
  // Six looks add at most 15 experience, so repeated looking pays only once.
  EXPECT_LE(xp() - before, 15) << "a close look pays once";

  before = xp();
  ASSERT_TRUE(act_until(
      "attack the rat", [&] { return xp() > before; }, 60));
  // 25 for the giant rat plus 50 for the quest its death ends, with nothing more for later
  // attacks.
  EXPECT_EQ(xp() - before, 25 + 50) << "a giant rat's challenge, and the quest its death ends";
  for (int i = 0; i < 5; ++i) {
    const auto entries = act("attack");
    EXPECT_NE(text(entries).find("nothing here to fight"), std::string::npos);
    // With the rat dead there is no target, so no Attack roll is made.
    EXPECT_FALSE(rolled(entries, "Attack"));
  }
  EXPECT_EQ(xp() - before, 25 + 50) << "repeating the command earns nothing";
}

TEST_F(WorldPlay, PeopleRememberThePlayerAndWhatTheyWereAsked) {
  act("go east");
  // Meeting may take a Persuasion roll, so talking is repeated until the saved marks show
  // "met:hobb".
  ASSERT_TRUE(act_until("talk to old hobb", [&] { return met("hobb"); }));
  for (int i = 0; i < 4; ++i) {
    const auto entries = act("talk to the ferryman");
    // Once met, Hobb is neither rolled for nor treated as a stranger, whether named or called "the
    // ferryman".
    EXPECT_FALSE(rolled(entries, "Persuasion")) << "no check for someone met";
    EXPECT_EQ(text(entries).find("strangers"), std::string::npos);
  }
  const std::string first = text(act("ask hobb about the bridge"));
  const std::string second = text(act("ask Old Hobb about the toll-house"));
  // Two different topics get different answers. The second must speak of the strongroom and show
  // that Hobb was asked before.
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("strongroom"), std::string::npos) << second;
  EXPECT_TRUE(second.find("already") != std::string::npos || second.find("before") != std::string::npos ||
              second.find("Once more") != std::string::npos)
      << second;
}

TEST_F(WorldPlay, TheJournalHearsOfPlacesAndMarksWhereDangerWasLeft) {
  act("go east");
  // Ashford Mill keeps the "danger" status once left with the rat still alive.
  EXPECT_EQ(journal_status("Ashford Mill"), "danger") << "the giant rat is still in the millrace";
  EXPECT_EQ(journal_status("Hollin Wood"), "(not in the journal)");
  ASSERT_TRUE(act_until("talk to old hobb", [&] { return met("hobb"); }));
  act("ask hobb about the thing with claws");
  // Hearing of Hollin Wood from Hobb adds it as "heard" before it is visited.
  EXPECT_EQ(journal_status("Hollin Wood"), "heard");
  const int before = xp();
  act("go south");
  EXPECT_EQ(journal_status("Hollin Wood"), "here");
  EXPECT_EQ(journal_status("Greywater Crossing"), "visited");
  // First arriving at a place that was only heard of still pays the 50 for a new place.
  EXPECT_EQ(xp() - before, 50) << "a place heard of is still new when first reached";
  act("go north");
  // Leaving the wolf alive leaves Hollin Wood marked "danger".
  EXPECT_EQ(journal_status("Hollin Wood"), "danger") << "the wolf is still there";
}

TEST_F(WorldPlay, AnAccountSavedBeforeTheWorldsMemoryStillKnowsWhoItMet) {
  Json record = store.load("wren");
  // A record from before marks existed: a companion entry and no marks at all.
  record["companions"] = Json::array({{{"name", "Maud Teller"}, {"role", "miller"}, {"attitude", "wary"}}});
  record.erase("marks");
  ASSERT_TRUE(store.save("wren", record));
  // Restarting without a pregen makes the game load this edited record.
  start(nullptr);
  const auto entries = act("talk to the miller");
  EXPECT_FALSE(rolled(entries, "Persuasion"));
  EXPECT_EQ(text(entries).find("strangers"), std::string::npos) << text(entries);
  // Being listed was enough to count as met, but not to stay a companion.
  EXPECT_FALSE(companion("Maud Teller")) << "met, but the story never made her a companion";
}

TEST_F(WorldPlay, AWantedThingGivenIsTradedForCoin) {
  act("go east");
  act("go south");
  ASSERT_EQ(place(), "Hollin Wood");
  ASSERT_TRUE(act_until("search under the trees", [&] { return carries("Silvered arrowhead"); }));
  const int purse = gp();
  act("give the arrowhead to the tinker");
  EXPECT_FALSE(carries("Silvered arrowhead"));
  // The wanted arrowhead leaves the pack and the purse gains 6.
  EXPECT_EQ(gp(), purse + 6);
  // A second gift finds nothing to give and pays nothing.
  EXPECT_NE(text(act("give the arrowhead to the tinker")).find("carry no"), std::string::npos);
}

TEST_F(WorldPlay, NoLineIsToldAgainWordForWordWithinTwentyTurns) {
  // Lines played again and again, as a player stuck on something would; help and the
  // pack are answered the same each time, as they should be.
  const std::vector<std::string> lines = {
      "look around",       "search the yard",    "search the yard",   "search",           "search again",
      "talk to the miller", "talk to the miller", "talk to the miller", "talk to the miller", "ask maud about the weather",
      "ask maud about the weather", "ask maud about the weather", "I dance a jig",   "I dance a jig",   "I dance a jig",
      "I dance a jig",     "I dance a jig",      "I dance a jig",     "look at the wheel", "look at the wheel",
      "look at the wheel", "take the moon",      "take the moon",     "take the moon",    "inventory",
      "inventory",         "help",               "attack the rat",    "attack the rat",   "attack the rat",
      "attack the rat",    "go east",            "go west",           "go east",          "go west",
      "go east",           "search the parapet", "search the parapet", "search the parapet", "search the parapet",
      "open the toll-house door", "open the toll-house door", "open the toll-house door", "look around", "look around"};
  // Every narration line told so far, with its turn, checked against all later lines.
  std::vector<std::pair<size_t, std::string>> told;  // turn, line
  for (size_t turn = 0; turn < lines.size(); ++turn) {
    // Narration answering inventory or help is neither checked nor recorded.
    const bool asked = lines[turn] == "inventory" || lines[turn] == "help";
    for (const Json& e : act(lines[turn])) {
      if (e.value("kind", "") != "narration" || asked) continue;
      const std::string line = e.value("text", "");
      for (const auto& [when, before] : told) {
        // `when` is never greater than `turn`, so the unsigned difference cannot wrap. A repeat 20
        // or more turns apart is allowed.
        if (turn - when < 20 && before == line) {
          ADD_FAILURE() << "turn " << turn << " (" << lines[turn] << ") repeats turn " << when << ": " << line;
        }
      }
      told.emplace_back(turn, line);
    }
  }
  // With 45 lines this needs at least 43 narration entries, so replies cannot pass by being mostly
  // empty.
  EXPECT_GT(told.size(), lines.size() - 3);
}

}  // namespace
