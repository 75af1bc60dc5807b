#include "server/game.h"
#include "server/narrator.h"

#include "common/files.h"
#include "rules/character.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace vaun::client;
using vaun::test::TempDir;

namespace {

std::vector<ReadyMade> shipped_ready_mades() {
  auto bytes = read_file(fs::path(VAUN_SOURCE_DIR) / "data" / "server" / "pregens.json");
  return bytes ? ready_mades_from_json(parse_json(*bytes)) : std::vector<ReadyMade>{};
}

// A game with its messages collected per session.
struct Harness {
  explicit Harness(const fs::path& dir, BuildChecker checker = {})
      : store(dir),
        game(shipped_ready_mades(), store, std::move(checker),
             [this](Game::SessionId s, const Json& m) { sent[s].push_back(m); }, 7) {}

  std::vector<Json> take(Game::SessionId s) { return std::exchange(sent[s], {}); }
  void say(Game::SessionId s, const char* text) { game.on_message(s, Json::parse(text)); }
  static std::vector<std::string> types(const std::vector<Json>& ms) {
    std::vector<std::string> out;
    for (const Json& m : ms) out.push_back(m.value("t", ""));
    return out;
  }

  AccountStore store;
  std::map<Game::SessionId, std::vector<Json>> sent;
  Game game;
};

class GameTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(GameTest, ShipsThreeReadyMadeCharacters) {
  auto all = shipped_ready_mades();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].id, "fighter");
  EXPECT_EQ(all[1].id, "rogue");
  EXPECT_EQ(all[2].id, "wizard");
  for (const ReadyMade& r : all) {
    std::string error;
    auto c = read_character(r.character, error);
    ASSERT_TRUE(c) << r.id << ": " << error;
    EXPECT_EQ(c->name, r.name);
    EXPECT_TRUE(r.build.is_object());
  }
}

TEST_F(GameTest, SignInChooseActAndResumeAfterRestart) {
  {
    Harness h(dir);
    h.game.on_open(1);
    h.say(1, R"({"t":"hello","client":"vaun-pc","v":1})");
    h.say(1, R"({"t":"login","method":"dev","name":"wren"})");
    auto first = h.take(1);
    EXPECT_EQ(Harness::types(first), (std::vector<std::string>{"welcome", "auth_ok", "need_character"}));
    EXPECT_EQ(first[2]["pregens"].size(), 3u);
    EXPECT_EQ(first[2]["create"], true);

    h.say(1, R"({"t":"choose_character","pregen":"rogue"})");
    auto chosen = h.take(1);
    EXPECT_EQ(Harness::types(chosen), (std::vector<std::string>{"story", "state"}));
    EXPECT_EQ(chosen[1]["character"]["name"], "Nim Ashdown");
    EXPECT_EQ(chosen[0]["entries"][0]["kind"], "chronicle");

    h.say(1, R"({"t":"act","text":"I search the mill."})");
    auto turn = h.take(1);
    ASSERT_GE(turn.size(), 5u);
    EXPECT_EQ(turn.front()["t"], "thinking");
    EXPECT_EQ(turn[1]["entry"]["kind"], "player");
    EXPECT_EQ(turn[2]["entry"]["kind"], "roll");
    EXPECT_EQ(turn.back()["t"], "state");
  }
  // A new server on the same state folder: the player carries on.
  Harness h(dir);
  h.game.on_open(9);
  h.say(9, R"({"t":"login","method":"dev","name":"wren"})");
  auto back = h.take(9);
  ASSERT_EQ(Harness::types(back), (std::vector<std::string>{"auth_ok", "story", "state"}));
  EXPECT_GE(back[1]["entries"].size(), 5u);
  EXPECT_EQ(back[2]["character"]["name"], "Nim Ashdown");
}

TEST_F(GameTest, RefusalsKeepTheConnectionUsable) {
  Harness h(dir);
  h.game.on_open(1);
  const struct { const char* message; const char* code; } cases[] = {
      {R"({"t":"act","text":"hi"})", "not_signed_in"},
      {R"({"no_type":true})", "bad_message"},
  };
  for (const auto& c : cases) {
    h.say(1, c.message);
    auto out = h.take(1);
    ASSERT_EQ(out.size(), 1u) << c.message;
    EXPECT_EQ(out[0]["code"], c.code) << c.message;
  }
  h.say(1, R"({"t":"login","method":"firebase","id_token":"x"})");
  EXPECT_EQ(h.take(1)[0]["t"], "auth_fail");
  h.say(1, R"({"t":"login","method":"dev","name":"../../etc/passwd"})");
  EXPECT_EQ(h.take(1)[0]["t"], "auth_fail");
  EXPECT_FALSE(fs::exists(dir / "accounts" / ".." ));

  h.say(1, R"({"t":"login","method":"dev","name":"wren"})");
  h.take(1);
  const struct { const char* message; const char* code; } after[] = {
      {R"({"t":"act","text":"hi"})", "no_character"},
      {R"({"t":"choose_character","pregen":"bard"})", "bad_pregen"},
      {R"({"t":"create_character","build":{"class":"fighter"}})", "bad_build"},
      {R"({"t":"create_character"})", "bad_build"},
      {R"({"t":"dance"})", "unknown_message"},
  };
  for (const auto& c : after) {
    h.say(1, c.message);
    auto out = h.take(1);
    ASSERT_EQ(out.size(), 1u) << c.message;
    EXPECT_EQ(out[0]["code"], c.code) << c.message;
  }
  h.game.on_bad_frame(1);
  EXPECT_EQ(h.take(1)[0]["code"], "bad_message");

  h.say(1, R"({"t":"roll_abilities"})");
  auto rolled = h.take(1);
  ASSERT_EQ(rolled[0]["scores"].size(), 6u);
  for (const Json& v : rolled[0]["scores"]) {
    EXPECT_GE(v.get<int>(), 3);
    EXPECT_LE(v.get<int>(), 18);
  }
}

TEST_F(GameTest, CreationAndLevelUpGoThroughTheChecker) {
  BuildChecker checker = [](const Json& build, const Json& picks, const Json& live,
                            const std::vector<int>&) {
    BuildOutcome o;
    if (build.value("name", "") == "") {
      o.problems = {"Details: give your character a name.", "Second problem."};
      return o;
    }
    o.build = build;
    o.character = live.is_object() ? live : Json{{"name", build["name"]}, {"level", 1}};
    if (!picks.is_null()) o.character["level"] = o.character.value("level", 1) + 1;
    return o;
  };
  Harness h(dir, checker);
  h.game.on_open(1);
  h.say(1, R"({"t":"login","method":"dev","name":"ada"})");
  h.take(1);
  h.say(1, R"({"t":"create_character","build":{"class":"fighter"}})");
  auto refused = h.take(1);
  EXPECT_EQ(refused[0]["code"], "bad_build");
  EXPECT_EQ(refused[0]["problems"].size(), 2u);

  h.say(1, R"({"t":"create_character","build":{"class":"fighter","name":"Ada"}})");
  auto made = h.take(1);
  ASSERT_EQ(made.back()["t"], "state");
  EXPECT_EQ(made.back()["character"]["name"], "Ada");

  h.say(1, R"({"t":"level_up","picks":{}})");
  auto levelled = h.take(1);
  EXPECT_EQ(levelled.back()["character"]["level"], 2);
}

TEST(Narrator, IntentsTimeAndTheDaysThread) {
  const struct { const char* words; Intent intent; } cases[] = {
      {"I look around", Intent::Look}, {"Go to the barrow", Intent::Go},
      {"I talk to the miller", Intent::Talk}, {"SEARCH the room", Intent::Search},
      {"We rest here", Intent::Rest}, {"I attack it!", Intent::Attack},
      {"I sing", Intent::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(intent_of(c.words), c.intent) << c.words;

  Journey j;
  j.character = {{"name", "Wren"}, {"hp", 5}, {"hp_max", 9}};
  Dice dice(3);
  narrate(j, "go to the barrow", dice);
  EXPECT_EQ(j.place, "barrow");
  EXPECT_EQ(j.minute, 480 + 90);
  EXPECT_LT(j.fraction_left, 1.0);

  j.minute = 1430;
  auto entries = narrate(j, "I sing", dice);
  EXPECT_EQ(j.day, 2);
  EXPECT_EQ(entries.back()["kind"], "chronicle");
  EXPECT_DOUBLE_EQ(j.fraction_left, 1.0);

  j.fraction_left = 0.0;
  entries = narrate(j, "I look around", dice);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["kind"], "system");
  narrate(j, "rest", dice);
  EXPECT_EQ(j.character["hp"], 9);
  EXPECT_EQ(j.minute, 420);
  EXPECT_DOUBLE_EQ(j.fraction_left, 1.0);
}

TEST(Narrator, RollTextsReadAsTheStoryExpects) {
  D20Test t{14, 3};
  EXPECT_EQ(t.text(), "1d20+3: [14] = 17");
  EXPECT_EQ((D20Test{5, -1}).text(), "1d20-1: [5] = 4");
  EXPECT_EQ((D20Test{20, 0}).text(), "1d20: [20] = 20");
}

// An account file that is a folder: the sign-in is refused with a reason, and
// nothing is made over it; the other accounts play on.
TEST_F(GameTest, AnUnreadableRecordRefusesTheSignInAndKeepsTheFile) {
  fs::create_directories(dir / "accounts" / "wren.json" / "inside");
  Harness h(dir);
  h.game.on_open(1);
  h.say(1, R"({"t":"login","method":"dev","name":"wren"})");
  const std::vector<Json> answer = h.take(1);
  ASSERT_EQ(Harness::types(answer), (std::vector<std::string>{"auth_fail"}));
  EXPECT_NE(answer[0]["reason"].get<std::string>().find("cannot be read"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "accounts" / "wren.json" / "inside"));

  h.game.on_open(2);
  h.say(2, R"({"t":"login","method":"dev","name":"ash"})");
  EXPECT_EQ(Harness::types(h.take(2)), (std::vector<std::string>{"auth_ok", "need_character"}));
}

TEST(Accounts, NamesAreSafeFileNamesAndBrokenRecordsAreKept) {
  for (const char* ok : {"wren", "a_b-9", "x"}) EXPECT_TRUE(valid_account_name(ok)) << ok;
  for (const char* bad : {"", "Wren", "../x", "a/b", "a.b", "a b", "123456789012345678901234567890123"}) {
    EXPECT_FALSE(valid_account_name(bad)) << bad;
  }
  // Device names on Windows, whatever the extension; their neighbours are plain names.
  for (const char* device : {"con", "nul", "prn", "aux", "com1", "com9", "lpt1", "lpt9"}) {
    EXPECT_FALSE(valid_account_name(device)) << device;
  }
  for (const char* ok : {"com", "com0", "com10", "lpt", "console", "nul1", "auxiliary"}) {
    EXPECT_TRUE(valid_account_name(ok)) << ok;
  }
  TempDir dir;
  AccountStore store(dir);
  ASSERT_TRUE(write_file_atomic(dir / "accounts" / "wren.json", "{not json"));
  EXPECT_EQ(store.load("wren"), Json::object());
  EXPECT_TRUE(fs::exists(dir / "accounts" / "wren.json.broken"));
}

}  // namespace
