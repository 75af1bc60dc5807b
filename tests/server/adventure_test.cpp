// The local world's adventure played from a new account to its end, against the real
// server on a port of its own choosing, through the messages a client sends.
#include "net/link.h"
#include "rules/build.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/eventually.h"
#include "tests/support/game_rules.h"
#include "tests/support/level_picks.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vaun::client;
using vaun::test::eventually;
using vaun::test::game_rules;

namespace {

// Each test gets a fresh temporary folder, its own server child and one client link; the helpers
// share state and told and keep them current as messages are taken.
class Adventure : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the server fails to start, SetUp stops here and gtest skips the test body, before the
    // link is opened.
    ASSERT_TRUE(server.start(vaun::test::built_server(), vaun::test::server_words(dir, 0, "7"), dir / "server.log"));
    // The link connects to the port reported by the started child, under the account name pilgrim.
    link.start("ws://127.0.0.1:" + std::to_string(server.port), "pilgrim", 0.0);
    // A new account is asked for a character first; the fighter pregen is chosen and the first
    // state awaited, so every test starts with a full state in hand.
    ASSERT_TRUE(next("need_character"));
    link.send({{"t", "choose_character"}, {"pregen", "fighter"}});
    ASSERT_TRUE(next("state"));
  }
  void TearDown() override { link.stop(); }

  // Takes messages until one of type `t` (or an error) arrives; the story entries
  // told on the way are kept in `told`, the latest state in `state`.
  std::optional<Json> next(const std::string& t) {
    // Drains the link on each poll and looks at every message, so entries and states after the
    // awaited one in the same batch are still recorded; an error also counts as arrival, so
    // callers must check the type.
    std::optional<Json> found;
    const bool arrived = eventually([&] {
      for (Json& m : link.take_messages()) {
        const std::string type = m.value("t", "");
        if (type == "entry") told.push_back(m["entry"]);
        if (type == "state") state = m;
        // Only the first match is kept; later matches in the same batch update state but are not
        // returned.
        if (!found && (type == t || type == "error")) found = std::move(m);
      }
      return found.has_value();
    });
    // nullopt when eventually gives up without a match.
    return arrived ? found : std::nullopt;
  }

  // One line played; the entries it was answered with. A line the server turned
  // away as too fast is sent again once the server will take it.
  std::vector<Json> act(const std::string& words) {
    // Up to 50 tries 200 ms apart, about ten seconds of waiting for the server to accept a line
    // before the test is failed.
    for (int tries = 0; tries < 50; ++tries) {
      // told is cleared before each send, so the entries returned belong to the answered try, plus
      // any told during the level-ups taken after it.
      told.clear();
      link.send({{"t", "act"}, {"text", words}});
      const std::optional<Json> answer = next("state");
      // No reply at all leaves the loop and fails the line.
      if (!answer) break;
      if (answer->value("t", "") == "state") {
        // Levels are taken before the entries are returned, so checks that follow already see the
        // new level.
        take_levels();
        return told;
      }
      // Any error other than too_fast fails the test at once, showing the line and the message.
      if (answer->value("code", "") != "too_fast") {
        ADD_FAILURE() << words << ": " << answer->dump();
        return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "no answer to " << words;
    return {};
  }

  // Takes every level the character has earned, as the level-up screen would.
  void take_levels() {
    // The level is read again from state after each grant, so xp worth two levels takes two
    // rounds; the loop stops at 20. Each round's picks come from the current build and sheet.
    for (int level = level_now(); xp_now() >= game_rules().xp_for_level(level + 1) && level < 20; level = level_now()) {
      link.send({{"t", "level_up"}, {"picks", vaun::test::next_level_picks(state["build"], state["character"])}});
      // An ASSERT here returns from take_levels only; act still returns its entries, and the
      // failure stays recorded on the test.
      ASSERT_TRUE(next("state"));
      ASSERT_EQ(state["character"].value("level", 0), level + 1) << "the level was not granted";
    }
  }

  // Plays the line until `done` holds, sleeping when the day or the body gives out.
  bool act_until(const std::string& words, const std::function<bool(const std::vector<Json>&)>& done, int most = 60) {
    for (int i = 0; i < most; ++i) {
      // A missing budget reads as a full day and missing hp as 1, so absent fields never force a
      // rest.
      const bool spent = state["budget"].value("fraction_left", 1.0) <= 0.0;
      const bool down = state["character"].value("hp", 1) <= 0;
      const std::vector<Json> entries = act(spent || down ? "rest" : words);
      // done is judged only on turns that played the words; the entries of a rest never end the
      // loop.
      if (!spent && !down && done(entries)) return true;
    }
    return false;
  }

  // Takes a road, after a night's sleep when the day or the body has given out.
  bool go(const std::string& words, const std::string& to) {
    // Succeeds once the state names the destination as the current place, within act_until's 60
    // turns.
    return act_until(words, [&](const std::vector<Json>&) { return place() == to; });
  }

  // Talks to someone until they know the player: a talk that needs no persuading.
  bool befriend(const std::string& words) {
    // A talk that produced no Persuasion check entry counts as befriended; a turn that had one is
    // played again.
    return act_until(words, [](const std::vector<Json>& entries) {
      return std::none_of(entries.begin(), entries.end(),
                          [](const Json& e) { return e.value("label", "") == "Persuasion check"; });
    });
  }

  // Places are kept in the journal too and are looked up the same way; the fallback text makes a
  // missing name plain in a failed comparison.
  std::string quest(const std::string& name) const {
    for (const Json& e : state["journal"]) {
      if (e.value("name", "") == name) return e.value("status", "");
    }
    return "(not in the journal)";
  }
  std::string note(const std::string& name) const {
    for (const Json& e : state["journal"]) {
      if (e.value("name", "") == name) return e.value("note", "");
    }
    return "";
  }
  bool carries(const std::string& name) const {
    const Json& pack = state["character"]["inventory"];
    return std::any_of(pack.begin(), pack.end(), [&](const Json& i) { return i.value("name", "") == name; });
  }
  std::vector<std::string> companions() const {
    std::vector<std::string> names;
    for (const Json& c : state["companions"]) names.push_back(c.value("name", ""));
    return names;
  }
  // Missing fields read as 0 gold, 0 xp and level 1.
  int gp() const { return state["character"].value("gp", 0); }
  int xp_now() const { return state["character"].value("xp", 0); }
  int level_now() const { return state["character"].value("level", 1); }
  std::string place() const { return state["place"].value("name", ""); }
  // One entry's text per line, so substring checks cover a whole turn.
  static std::string text(const std::vector<Json>& entries) {
    std::string all;
    for (const Json& e : entries) all += e.value("text", "") + "\n";
    return all;
  }

  // Members are destroyed in reverse order, so the link goes before the server, and the folder the
  // server writes into outlives both.
  vaun::test::TempDir dir;
  vaun::test::ServerChild server;
  Link link;
  Json state;
  std::vector<Json> told;
};

TEST_F(Adventure, ANewCharacterPlaysTheStoryToItsEnd) {
  const std::vector<std::string> none;
  // Gold is checked against this starting purse: the yard gives 5, Maud 5, the toll-house 8, the
  // tinker 6 and the niches 12, reaching purse + 36 at the end.
  const int purse = gp();
  ASSERT_EQ(state["character"].value("level", 0), 1);
  EXPECT_EQ(quest("The Stilled Wheel"), "danger") << "the first quest is open from the start";

  // The beginning: what gnaws the mill wheel.
  ASSERT_TRUE(befriend("talk to the miller"));
  // The line is repeated until the purse has grown by exactly five.
  ASSERT_TRUE(act_until("search the yard", [&](auto&) { return gp() == purse + 5; }));
  ASSERT_TRUE(
      act_until("attack the rat with my longsword", [&](auto&) { return quest("The Stilled Wheel") == "visited"; }));
  EXPECT_EQ(gp(), purse + 5 + 5) << "Maud's thanks";

  // The toll-keeper's empty house, and the wolf at the wood's edge.
  ASSERT_TRUE(go("go east", "Greywater Crossing"));
  EXPECT_EQ(quest("The Empty Toll-House"), "danger");
  ASSERT_TRUE(befriend("talk to old hobb"));
  // An empty list is compared, so any companion at this point fails.
  EXPECT_EQ(companions(), none) << "someone talked to is met, not a companion";
  ASSERT_TRUE(act_until("search the parapet", [&](auto&) { return carries("Brass key"); }));
  ASSERT_TRUE(act_until("I use the brass key on the toll-house door", [&](auto&) { return gp() == purse + 10 + 8; }));
  // The toll-house note must point on to Low Barrow, where the story goes next.
  EXPECT_NE(note("The Empty Toll-House").find("Low Barrow"), std::string::npos) << note("The Empty Toll-House");

  ASSERT_TRUE(go("go south", "Hollin Wood"));
  ASSERT_TRUE(act_until("search under the trees", [&](auto&) { return carries("Silvered arrowhead"); }));
  ASSERT_TRUE(befriend("talk to the tinker"));
  ASSERT_TRUE(act_until("give the arrowhead to the tinker", [&](auto&) { return !carries("Silvered arrowhead"); }));
  EXPECT_EQ(gp(), purse + 18 + 6);
  ASSERT_TRUE(go("go east", "Hale's Lodge"));
  ASSERT_TRUE(befriend("talk to the hunter"));
  // Befriending the hunter is expected to make her the only companion and to open the wolf quest.
  EXPECT_EQ(companions(), std::vector<std::string>{"Wenna Hale"});
  EXPECT_EQ(quest("The Grey Wolf"), "danger");
  ASSERT_TRUE(go("go west", "Hollin Wood"));
  ASSERT_TRUE(act_until("attack the wolf", [&](auto&) { return quest("The Grey Wolf") == "visited"; }));
  EXPECT_EQ(companions(), none) << "Wenna goes home once the wolf is dead";

  // The middle turns to the end: the barrow, the way below, and who waits there.
  ASSERT_TRUE(go("go north", "Greywater Crossing"));
  ASSERT_TRUE(go("go north", "The Low Barrow"));
  ASSERT_TRUE(befriend("talk to sister ilse"));
  ASSERT_TRUE(
      act_until("ask ilse about the toll keeper", [&](auto&) { return quest("The Empty Toll-House") == "visited"; }));
  EXPECT_EQ(quest("The Sleepers Under the Barrow"), "danger");
  // EXPECT rather than ASSERT: the closed way is checked and the story still goes on; the place
  // must not change.
  EXPECT_TRUE(act_until("go down", [&](auto& entries) {
    return text(entries).find("The way down is shut") != std::string::npos;
  })) << "the way below is closed";
  EXPECT_EQ(place(), "The Low Barrow");
  ASSERT_TRUE(act_until("search the stones", [&](auto&) { return carries("Bone flute"); }));
  // Played until the slab sinks, which opens the way down taken next.
  ASSERT_TRUE(act_until("play the bone flute",
                        [&](auto& entries) { return text(entries).find("slab sinks") != std::string::npos; }));
  EXPECT_NE(state["place"].value("blurb", "").find("gone quiet"), std::string::npos) << "the place shows what was done";
  ASSERT_TRUE(go("go down", "The Barrow Vault"));
  // The fight ends on the turn Edwin Marrow joins the companions; the daylight check runs only on
  // that turn's entries.
  ASSERT_TRUE(act_until("attack the ghoul", [&](auto& entries) {
    const auto with = companions();
    const bool beaten = std::find(with.begin(), with.end(), "Edwin Marrow") != with.end();
    if (beaten) {
      EXPECT_NE(text(entries).find("falls in the dark"), std::string::npos) << "no daylight below the barrow";
    }
    return beaten;
  }));
  ASSERT_TRUE(befriend("talk to edwin"));
  ASSERT_TRUE(act_until("search the niches", [&](auto&) { return gp() == purse + 24 + 12; }));
  ASSERT_TRUE(go("go up", "The Low Barrow"));
  EXPECT_EQ(companions(), std::vector<std::string>{"Edwin Marrow"});
  std::string home;
  // The text of the arriving turn is kept, because the quest-finished line comes with it.
  ASSERT_TRUE(act_until("go south", [&](const std::vector<Json>& entries) {
    home = text(entries);
    return place() == "Greywater Crossing";
  }));
  EXPECT_NE(home.find("Quest finished: *The Sleepers Under the Barrow*"), std::string::npos) << home;

  // The end as the sheet shows it.
  EXPECT_EQ(state["character"].value("level", 0), 3);
  for (const char* q :
       {"The Stilled Wheel", "The Empty Toll-House", "The Grey Wolf", "The Sleepers Under the Barrow"}) {
    EXPECT_EQ(quest(q), "visited") << q;
  }
  // Places count in the journal and must end visited; the current place reads here.
  for (const char* p : {"Ashford Mill", "Hollin Wood", "Hale's Lodge", "The Low Barrow", "The Barrow Vault"}) {
    EXPECT_EQ(quest(p), "visited") << p << ": every danger dealt with";
  }
  EXPECT_EQ(quest("Greywater Crossing"), "here");
  EXPECT_NE(state["place"].value("blurb", "").find("light in its window"), std::string::npos);
  EXPECT_EQ(companions(), none) << "Edwin is home";
  EXPECT_EQ(gp(), purse + 36);
  EXPECT_TRUE(carries("Brass key"));
  EXPECT_TRUE(carries("Bone flute"));
  EXPECT_FALSE(carries("Silvered arrowhead")) << "sold to the Tinker";
}

}  // namespace
