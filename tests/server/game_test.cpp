/*
 * Tests for the game server's message handling, which build a Game over an AccountStore in a
 * temporary folder and drive it the way a connection would. Harness collects every message the
 * game sends, grouped per session. It also records the sessions the game closes and supplies a
 * clock that stands still unless a test moves it. A test calls on_open for a session, sends
 * messages with say or on_message, and drains the answers with take. A restart is a second Harness
 * on the same folder, made after the first one has gone out of scope or alongside it. Further
 * tests cover the narrator, the action rate, answered-action ids and the account store on their
 * own.
 */
#include "server/build_bounds.h"
#include "server/game.h"
#include "server/narrator.h"

#include "common/files.h"
#include "common/protocol.h"
#include "rules/character.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;
using vaun::test::TempDir;

namespace {

// Reads the ready-made characters from the source tree's data folder; if the file cannot be read,
// the list is empty, so tests expecting three ready-mades fail instead of crashing.
std::vector<ReadyMade> shipped_ready_mades() {
  auto bytes = read_file(fs::path(VAUN_SOURCE_DIR) / "data" / "server" / "pregens.json");
  return bytes ? ready_mades_from_json(parse_json(*bytes)) : std::vector<ReadyMade>{};
}

// A game with its messages collected per session, and the sessions it closed.
struct Harness {
  // The game receives the shipped ready-mades, the store, the checker (default-constructed unless
  // a test passes one) and a send callback that appends to sent for that session.
  explicit Harness(const fs::path& dir, BuildChecker checker = {})
      : store(dir),
        game(shipped_ready_mades(), store, std::move(checker),
             [this](Game::SessionId s, const Json& m) { sent[s].push_back(m); }, 7) {
    // Sessions the game decides to close end up in closed; the greetings-and-logins test reads it
    // to see which connections were cut.
    game.close_with([this](Game::SessionId s) { closed.insert(s); });
    // The message rate runs on this clock, which stands still unless a test moves it:
    // a loaded machine cannot slow a flood enough to let it through.
    game.tell_time_by([this] { return now; });
  }

  // std::exchange hands back what was collected and leaves an empty list, so each step sees only
  // the answers since the previous take.
  std::vector<Json> take(Game::SessionId s) { return std::exchange(sent[s], {}); }
  // Json::parse throws on malformed text, so tests pass only well-formed JSON here and reach
  // unparsable frames through on_bad_frame.
  void say(Game::SessionId s, const char* text) { game.on_message(s, Json::parse(text)); }
  // A message without a string "t" shows as an empty string, which keeps the sequences comparable.
  static std::vector<std::string> types(const std::vector<Json>& ms) {
    std::vector<std::string> out;
    for (const Json& m : ms) out.push_back(m.value("t", ""));
    return out;
  }

  AccountStore store;
  std::map<Game::SessionId, std::vector<Json>> sent;
  std::set<Game::SessionId> closed;
  // Starts at the real time when the harness is made; only a test moves it, as the flood test does
  // by adding 250 ms.
  ActionRate::Clock::time_point now = ActionRate::Clock::now();
  // Declared last, so store, sent, closed and now are all constructed before Game's constructor
  // takes the store and the callbacks that reach them through this.
  Game game;
};

// Each test gets its own fresh temporary state folder.
class GameTest : public ::testing::Test {
 protected:
  TempDir dir;
};

// The order fighter, rogue, wizard is checked, and each character must parse with read_character
// under the same name as its entry.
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

// The inner scope ends the first game before the second Harness opens the same folder, so the
// second login exercises reading the saved account back.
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
    // A played turn answers with thinking first and state last; the player's line and its roll
    // come second and third.
    ASSERT_GE(turn.size(), 5u);
    EXPECT_EQ(turn.front()["t"], "thinking");
    EXPECT_EQ(turn[1]["entry"]["kind"], "player");
    EXPECT_EQ(turn[2]["entry"]["kind"], "roll");
    EXPECT_EQ(turn.back()["t"], "state");
  }
  // A new server on the same state folder: the player carries on.
  Harness h(dir);
  h.game.on_open(9);
  // Logging in without a hello still works, and an account that already has a character gets
  // auth_ok, story and state with no need_character.
  h.say(9, R"({"t":"login","method":"dev","name":"wren"})");
  auto back = h.take(9);
  ASSERT_EQ(Harness::types(back), (std::vector<std::string>{"auth_ok", "story", "state"}));
  EXPECT_GE(back[1]["entries"].size(), 5u);
  EXPECT_EQ(back[2]["character"]["name"], "Nim Ashdown");
}

TEST_F(GameTest, RefusalsKeepTheConnectionUsable) {
  Harness h(dir);
  h.game.on_open(1);
  // Before signing in, an act is refused as not_signed_in, and a message with no type is refused
  // as bad_message; each gets exactly one answer.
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
  // A firebase login carrying only an id token fails here, and so does a dev name with path
  // separators.
  h.say(1, R"({"t":"login","method":"firebase","id_token":"x"})");
  EXPECT_EQ(h.take(1)[0]["t"], "auth_fail");
  h.say(1, R"({"t":"login","method":"dev","name":"../../etc/passwd"})");
  EXPECT_EQ(h.take(1)[0]["t"], "auth_fail");
  // On POSIX, accounts/.. resolves only if the accounts folder exists, so this checks that the
  // refused logins created nothing on disk.
  EXPECT_FALSE(fs::exists(dir / "accounts" / ".." ));

  h.say(1, R"({"t":"login","method":"dev","name":"wren"})");
  h.take(1);
  // Signed in but without a character: each wrong step gets a single error with its own code, and
  // the session keeps working.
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
  // A frame that could not be parsed gets the same code as a message without a type.
  h.game.on_bad_frame(1);
  EXPECT_EQ(h.take(1)[0]["code"], "bad_message");

  // Ability rolls work before any character exists: six scores, each from 3 to 18.
  h.say(1, R"({"t":"roll_abilities"})");
  auto rolled = h.take(1);
  ASSERT_EQ(rolled[0]["scores"].size(), 6u);
  for (const Json& v : rolled[0]["scores"]) {
    EXPECT_GE(v.get<int>(), 3);
    EXPECT_LE(v.get<int>(), 18);
  }
}

TEST_F(GameTest, CreationAndLevelUpGoThroughTheChecker) {
  // Stub checker: a build without a name returns two problems and no character. Otherwise it
  // echoes the build, reuses the live character when one is given, and adds one level whenever
  // picks is not null. A level_up with {} from level 1 therefore reaches 2.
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

  // With a name, the same build passes and the last answer is the new state.
  h.say(1, R"({"t":"create_character","build":{"class":"fighter","name":"Ada"}})");
  auto made = h.take(1);
  ASSERT_EQ(made.back()["t"], "state");
  EXPECT_EQ(made.back()["character"]["name"], "Ada");

  h.say(1, R"({"t":"level_up","picks":{}})");
  auto levelled = h.take(1);
  EXPECT_EQ(levelled.back()["character"]["level"], 2);
}

// Signs `name` in on session s and starts the rogue; the messages are taken.
void start_rogue(Harness& h, Game::SessionId s, const char* name) {
  h.game.on_open(s);
  // Built as a Json object so the name can be a variable.
  h.game.on_message(s, Json{{"t", "login"}, {"method", "dev"}, {"name", name}});
  h.say(s, R"({"t":"choose_character","pregen":"rogue"})");
  h.take(s);
}

// Opens a second session s, signs the account in, and counts the entries in the replayed story,
// which is the second answer. It closes s so the same id can be reused. It returns 0 when the
// login brings fewer than two answers, as a refused login does.
size_t story_size(Harness& h, Game::SessionId s, const char* name) {
  h.game.on_open(s);
  h.game.on_message(s, Json{{"t", "login"}, {"method", "dev"}, {"name", name}});
  auto out = h.take(s);
  h.game.on_close(s);
  return out.size() > 1 ? out[1]["entries"].size() : 0;
}

TEST_F(GameTest, AGivenNarrationAnswersEveryActionInsteadOfTheNarrator) {
  Harness h(dir);
  // With a fixed narration set, every act gets exactly thinking, the player's entry, one narration
  // entry holding the given text, and state.
  h.game.answer_every_action_with("The ford runs brown.\n\nThe reeds lean.");
  start_rogue(h, 1, "wren");
  for (const char* act : {R"({"t":"act","text":"I look around"})", R"({"t":"act","text":"I attack the shape"})"}) {
    SCOPED_TRACE(act);
    h.say(1, act);
    const auto out = h.take(1);
    ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"thinking", "entry", "entry", "state"}));
    EXPECT_EQ(out[1]["entry"]["kind"], "player");
    EXPECT_EQ(out[2]["entry"]["kind"], "narration");
    EXPECT_EQ(out[2]["entry"]["text"], "The ford runs brown.\n\nThe reeds lean.");
  }
}

TEST_F(GameTest, AnActionIdIsPlayedOnceAlsoAfterARestart) {
  {
    Harness h(dir);
    start_rogue(h, 1, "wren");
    h.say(1, R"({"t":"act","text":"I look around","action_id":"a1"})");
    EXPECT_EQ(h.take(1).front()["t"], "thinking");
    // told is measured after a1 has been played once.
    const size_t told = story_size(h, 2, "wren");

    // The same id again is answered with state alone, and the story does not grow.
    h.say(1, R"({"t":"act","text":"I look around","action_id":"a1"})");
    auto again = h.take(1);
    ASSERT_EQ(Harness::types(again), (std::vector<std::string>{"state"}));
    EXPECT_EQ(story_size(h, 2, "wren"), told);

    // Without an id, or with an empty one, every act is played as before.
    h.say(1, R"({"t":"act","text":"I look around"})");
    h.say(1, R"({"t":"act","text":"I look around","action_id":""})");
    const auto played = Harness::types(h.take(1));
    EXPECT_EQ(std::count(played.begin(), played.end(), "thinking"), 2);
    // Two replayed acts are expected to add more than three entries between them.
    EXPECT_GT(story_size(h, 2, "wren"), told + 3);
  }
  // After a restart the id a1 is still known, so answered ids are stored with the account.
  Harness h(dir);
  start_rogue(h, 3, "wren");
  const size_t told = story_size(h, 2, "wren");
  h.say(3, R"({"t":"act","text":"I look around","action_id":"a1"})");
  EXPECT_EQ(Harness::types(h.take(3)), (std::vector<std::string>{"state"}));
  EXPECT_EQ(story_size(h, 2, "wren"), told);

  // Ids longer than kMaxActionIdBytes, or ids that are not strings, get a single bad_action error.
  const std::string too_long(kMaxActionIdBytes + 1, 'x');
  for (const Json& id : {Json(too_long), Json(7), Json::array()}) {
    h.game.on_message(3, Json{{"t", "act"}, {"text", "I sing"}, {"action_id", id}});
    auto out = h.take(3);
    ASSERT_EQ(out.size(), 1u) << id;
    EXPECT_EQ(out[0]["code"], "bad_action") << id;
  }
}

// Makes saving an account fail as a full disk or a lack of descriptors would: its
// file's place is taken by a folder, which no file can be renamed over.
void break_saving(const fs::path& dir, const char* name) {
  // The file is replaced by an empty folder, which stays in place until the test removes it.
  const fs::path file = dir / "accounts" / (std::string(name) + ".json");
  fs::remove(file);
  fs::create_directories(file);
}

TEST_F(GameTest, ATurnThatCannotBeSavedIsNotPlayed) {
  Harness h(dir);
  start_rogue(h, 1, "wren");
  h.say(1, R"({"t":"act","text":"I look around"})");
  h.take(1);
  // A copy of the record after one good turn, used to restore saving later.
  const auto saved = read_file(dir / "accounts" / "wren.json");
  ASSERT_TRUE(saved);
  const size_t told = story_size(h, 2, "wren");

  break_saving(dir, "wren");
  h.say(1, R"({"t":"act","text":"I go to the barrow","action_id":"b1"})");
  auto refused = h.take(1);
  // The game sends thinking and then not_saved; story_size shows that nothing of the failed turn
  // reached the story.
  ASSERT_EQ(Harness::types(refused), (std::vector<std::string>{"thinking", "error"}));
  EXPECT_EQ(refused[1]["code"], "not_saved");
  EXPECT_EQ(story_size(h, 2, "wren"), told);

  // Once saving works again the game goes on from the saved turn, and the id of the
  // turn that failed was never answered.
  fs::remove(dir / "accounts" / "wren.json");
  ASSERT_TRUE(write_file_atomic(dir / "accounts" / "wren.json", *saved));
  // The same id b1 plays now, which shows a failed turn does not record its id as answered.
  h.say(1, R"({"t":"act","text":"I go to the barrow","action_id":"b1"})");
  auto played = h.take(1);
  EXPECT_EQ(played.front()["t"], "thinking");
  EXPECT_EQ(played.back()["t"], "state");
  EXPECT_EQ(played.back()["place"]["name"], "The Low Barrow");
  // A fresh game reading the folder sees exactly the story the live game holds, so the played turn
  // is on disk.
  Harness restarted(dir);
  EXPECT_EQ(story_size(restarted, 3, "wren"), story_size(h, 2, "wren"));

  // A new character that cannot be saved is not made.
  h.game.on_open(4);
  h.say(4, R"({"t":"login","method":"dev","name":"ada"})");
  h.take(4);
  break_saving(dir, "ada");
  // With saving broken, choosing a character fails with not_saved, and the next act finds no
  // character.
  h.say(4, R"({"t":"choose_character","pregen":"rogue"})");
  h.say(4, R"({"t":"act","text":"I look around"})");
  auto out = h.take(4);
  ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"error", "error"}));
  EXPECT_EQ(out[0]["code"], "not_saved");
  EXPECT_EQ(out[1]["code"], "no_character");

  // An account whose record cannot be read is not signed in, rather than started afresh.
  Harness later(dir);
  later.game.on_open(5);
  later.say(5, R"({"t":"login","method":"dev","name":"ada"})");
  later.say(5, R"({"t":"act","text":"I look around"})");
  out = later.take(5);
  ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"auth_fail", "error"}));
  EXPECT_EQ(out[1]["code"], "not_signed_in");
}

TEST(ActionRate, ABurstThenASteadyRate) {
  ActionRate rate;
  const auto t0 = ActionRate::Clock::now();
  const int burst = static_cast<int>(ActionRate::kBurst);
  // A fresh rate allows kBurst actions at one instant and refuses the next one.
  for (int i = 0; i < burst; ++i) ASSERT_TRUE(allow_action(rate, t0)) << i;
  EXPECT_FALSE(allow_action(rate, t0));
  const auto later = t0 + std::chrono::seconds(1);
  // One second later, exactly kPerSecond more are allowed.
  for (int i = 0; i < static_cast<int>(ActionRate::kPerSecond); ++i) EXPECT_TRUE(allow_action(rate, later)) << i;
  EXPECT_FALSE(allow_action(rate, later));
  // A long pause earns one burst, not more; a clock that goes back earns nothing.
  const auto much_later = later + std::chrono::hours(1);
  // An hour later, only kBurst are allowed again. A time earlier than the last one allows nothing.
  for (int i = 0; i < burst; ++i) ASSERT_TRUE(allow_action(rate, much_later)) << i;
  EXPECT_FALSE(allow_action(rate, much_later));
  EXPECT_FALSE(allow_action(rate, t0));
}

TEST_F(GameTest, AFloodOfActionsIsRefusedAsTooFastAndNotPlayed) {
  Harness h(dir);
  start_rogue(h, 1, "wren");
  const size_t told = story_size(h, 2, "wren");
  int played = 0;
  int refused = 0;
  std::string refused_id;
  // 2 * kBurst acts, each with its own id so none is dropped as already answered; every one must
  // come back either played (thinking) or too_fast.
  for (int i = 0; i < 2 * static_cast<int>(ActionRate::kBurst); ++i) {
    const std::string id = "f" + std::to_string(i);
    h.game.on_message(1, Json{{"t", "act"}, {"text", "I sing"}, {"action_id", id}});
    for (const Json& m : h.take(1)) {
      if (m["t"] == "thinking") ++played;
      if (m.value("code", "") == "too_fast") {
        ++refused;
        refused_id = id;
      }
    }
  }
  // Signing in, choosing the character and the look at the story were three.
  EXPECT_GE(played, static_cast<int>(ActionRate::kBurst) - 3);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(played + refused, 2 * static_cast<int>(ActionRate::kBurst));
  // A second session of the account shares its allowance, down to its login.
  h.game.on_open(3);
  h.say(3, R"({"t":"login","method":"dev","name":"wren"})");
  EXPECT_EQ(Harness::types(h.take(3)), (std::vector<std::string>{"error"}));
  h.say(3, R"({"t":"act","text":"I sing"})");
  EXPECT_EQ(h.take(3).back()["code"], "not_signed_in");

  // A refused action was not played: sent again once allowed, it is.
  h.now += std::chrono::milliseconds(250);
  h.game.on_message(1, Json{{"t", "act"}, {"text", "I sing"}, {"action_id", refused_id}});
  EXPECT_EQ(h.take(1).front()["t"], "thinking");
  EXPECT_GT(story_size(h, 2, "wren"), told);
}

// What a flood of greetings and logins drew: the answers that mean work (a welcome, a
// sign-in with its story) and the refusals as too fast, which carry no story.
struct Drawn {
  // Answers that meant work: each welcome or auth_ok.
  int answered = 0;
  // Messages whose answers included a too_fast refusal, counted once per message.
  int refused = 0;
  bool story_after_refusal = false;  // a refusal that came with the story all the same
};

// Counts the answers to one message.
void tally(const std::vector<Json>& out, Drawn& drawn) {
  bool refused = false;
  bool story = false;
  for (const Json& m : out) {
    const std::string t = m.value("t", "");
    if (t == "welcome" || t == "auth_ok") ++drawn.answered;
    if (t == "auth_fail") ADD_FAILURE() << "a login held back for speed is no failed sign-in: " << m.dump();
    if (m.value("code", "") == "too_fast") refused = true;
    if (t == "story") story = true;
  }
  drawn.refused += refused;
  drawn.story_after_refusal = drawn.story_after_refusal || (refused && story);
}

// Each login replays the account's story, so greetings and logins count against the
// caps like any other message: per connection, and per account across connections.
TEST_F(GameTest, GreetingsAndLoginsCountAgainstTheConnectionAndTheAccount) {
  Harness h(dir);
  start_rogue(h, 1, "wren");
  for (int i = 0; i < 20; ++i) h.say(1, R"({"t":"act","text":"I look around"})");
  h.take(1);
  // Four bursts, so every cap involved is passed.
  const int flood = 4 * static_cast<int>(ActionRate::kBurst);

  // One connection greeting over and over.
  Drawn greetings;
  // Every hello on session 2 is either welcomed or refused; nothing goes unanswered.
  h.game.on_open(2);
  for (int i = 0; i < flood; ++i) {
    h.say(2, R"({"t":"hello","client":"vaun-pc","v":1})");
    tally(h.take(2), greetings);
  }
  EXPECT_GT(greetings.refused, 0);
  EXPECT_EQ(greetings.answered + greetings.refused, flood);

  // One connection signing in to ever new accounts: its own cap holds it back, and the
  // connection is closed so that a client's reconnection signs in afresh.
  Drawn logins;
  h.game.on_open(3);
  // The loop stops once the game closes session 3. Exactly one refusal comes before that, so the
  // first too_fast login ends the connection.
  for (int i = 0; i < flood && !h.closed.contains(3); ++i) {
    h.game.on_message(3, Json{{"t", "login"}, {"method", "dev"}, {"name", "new" + std::to_string(i)}});
    tally(h.take(3), logins);
  }
  EXPECT_EQ(logins.refused, 1);
  EXPECT_TRUE(h.closed.contains(3));

  // Many connections signing in to the one account, each once: the account's cap.
  Drawn replays;
  // Sessions 100 onward each log in to wren once. Some are refused, none of the refused ones carry
  // the story, and every login is either answered or refused.
  for (int i = 0; i < flood; ++i) {
    const Game::SessionId s = 100 + static_cast<Game::SessionId>(i);
    h.game.on_open(s);
    h.say(s, R"({"t":"login","method":"dev","name":"wren"})");
    tally(h.take(s), replays);
  }
  EXPECT_GT(replays.refused, 0);
  EXPECT_FALSE(replays.story_after_refusal);
  EXPECT_EQ(replays.answered + replays.refused, flood);
  EXPECT_FALSE(h.closed.contains(1)) << "the player's own connection plays on";
}

// A token login held back for speed uses nothing up: the refresh token the client
// keeps signs in once the account may again.
TEST_F(GameTest, ATokenLoginHeldBackForSpeedKeepsItsRefreshToken) {
  // Port 9 in the page address is never contacted here: the desk issues and checks tokens itself,
  // and use_browser_sign_in routes token logins to desk.login.
  SignInDesk desk("http://127.0.0.1:9/signin");
  Harness h(dir);
  h.game.use_browser_sign_in(desk.page_url(),
                             [&desk](const std::string& id, const std::string& refresh, const AdmitAccount& admit) {
                               return desk.login(id, refresh, admit);
                             });
  const std::time_t now = std::time(nullptr);
  const std::string id_token = desk.issue("id", "reader-a", now);
  const std::string refresh = desk.issue("refresh", "reader-a", now);
  Drawn drawn;
  // New sessions log in with the same id token until the first refusal; the bound of 1000 keeps
  // the loop finite if none comes.
  for (Game::SessionId s = 1; drawn.refused == 0 && s < 1000; ++s) {
    h.game.on_open(s);
    h.game.on_message(s, Json{{"t", "login"}, {"method", "firebase"}, {"id_token", id_token}});
    tally(h.take(s), drawn);
  }
  ASSERT_EQ(drawn.refused, 1);
  h.game.on_open(5000);
  // The refresh-token login is refused too_fast with a single error, and the desk still accepts
  // the refresh token afterwards.
  h.game.on_message(5000, Json{{"t", "login"}, {"method", "firebase"}, {"refresh_token", refresh}});
  const std::vector<Json> out = h.take(5000);
  ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"error"}));
  EXPECT_EQ(out[0]["code"], "too_fast");
  EXPECT_TRUE(desk.login("", refresh).ok) << "the held-back login did not use the token up";
}

TEST(AnsweredActions, KeepTheNewestAndReadOnlyShortTexts) {
  AnsweredActions answered;
  // kAnsweredKept + 1 ids are remembered, so the oldest, "0", falls out and "1" through
  // kAnsweredKept stay.
  for (int i = 0; i <= static_cast<int>(kAnsweredKept); ++i) remember_answered(answered, std::to_string(i));
  EXPECT_FALSE(was_answered(answered, "0"));
  EXPECT_TRUE(was_answered(answered, "1"));
  EXPECT_TRUE(was_answered(answered, std::to_string(kAnsweredKept)));

  // The saved list gets a number, an overlong id and "last" appended. Reading it skips the first
  // two, which leaves kAnsweredKept + 1 valid ids. The oldest, "1", is dropped, and "last" ends up
  // newest.
  Json saved = answered_to_json(answered);
  saved.push_back(7);
  saved.push_back(std::string(kMaxActionIdBytes + 1, 'x'));
  saved.push_back("last");
  const AnsweredActions read = answered_from_json(saved);
  EXPECT_EQ(read.ids.size(), kAnsweredKept);
  EXPECT_EQ(read.ids.back(), "last");
  EXPECT_FALSE(was_answered(read, "1"));
  // Anything that is not a list reads back as no ids.
  EXPECT_TRUE(answered_from_json(Json("not a list")).ids.empty());
}

TEST_F(GameTest, OversizedBuildsAndLevelUpsAreRefusedBeforeTheRules) {
  // checked shows that every oversized build is refused before the checker runs.
  bool checked = false;
  BuildChecker checker = [&](const Json& build, const Json&, const Json& live, const std::vector<int>&) {
    checked = true;
    return BuildOutcome{live.is_object() ? live : Json{{"name", build["name"]}}, build, {}};
  };
  Harness h(dir, checker);
  h.game.on_open(1);
  h.say(1, R"({"t":"login","method":"dev","name":"ada"})");
  h.take(1);
  const auto text = [](size_t n) { return std::string(n, 'x'); };
  Json many_choices = Json::object();
  // kMaxChoices + 1 choices, one past the limit.
  for (size_t i = 0; i <= kMaxChoices; ++i) many_choices["c" + std::to_string(i)] = Json::array({"a"});
  const Json oversized[] = {
      {{"name", text(kMaxNameBytes + 1)}},
      {{"name", "Ada"}, {"appearance", text(kMaxDetailBytes + 1)}},
      {{"name", "Ada"}, {"class", text(kMaxIdBytes + 1)}},
      {{"name", "Ada"}, {"picks", many_choices}},
      {{"name", "Ada"}, {"picks", {{"skills", Json::array({text(kMaxIdBytes + 1)})}}}},
      {{"name", "Ada"}, {"picks", {{"skills", Json(std::vector<std::string>(kMaxPicks + 1, "a"))}}}},
      {{"name", "Ada"}, {"picks", {{text(kMaxIdBytes + 1), Json::array({"a"})}}}},
  };
  for (const Json& build : oversized) {
    h.game.on_message(1, Json{{"t", "create_character"}, {"build", build}});
    auto out = h.take(1);
    ASSERT_EQ(out.size(), 1u) << build.dump().substr(0, 200);
    EXPECT_EQ(out[0]["code"], "bad_build") << build.dump().substr(0, 200);
    EXPECT_FALSE(out[0]["problems"].empty());
  }
  EXPECT_FALSE(checked);

  // A name of exactly kMaxNameBytes is accepted, so the limit is inclusive.
  h.game.on_message(1, Json{{"t", "create_character"}, {"build", {{"name", text(kMaxNameBytes)}}}});
  EXPECT_EQ(h.take(1).back()["t"], "state");
  // Level-up picks are held to the same bounds, and are refused as bad_level_up.
  h.game.on_message(1, Json{{"t", "level_up"}, {"picks", {{"skills", Json::array({text(kMaxIdBytes + 1)})}}}});
  EXPECT_EQ(h.take(1).back()["code"], "bad_level_up");
}

// A name is shown on the player's screen and written into their files; characters
// that do not show, or that turn the text around, would make it read as another.
TEST_F(GameTest, CharacterNamesWithControlOrDirectionCharactersAreRefused) {
  bool checked = false;
  BuildChecker checker = [&](const Json& build, const Json&, const Json&, const std::vector<int>&) {
    checked = true;
    return BuildOutcome{Json{{"name", build["name"]}}, build, {}};
  };
  Harness h(dir, checker);
  h.game.on_open(1);
  h.say(1, R"({"t":"login","method":"dev","name":"ada"})");
  h.take(1);
  // Written as JSON escapes, as a client would send them.
  const char* refused[] = {
      R"(Ada\u202Enoj)", R"(\u202AAda)",     R"(Ada\u202B)",  R"(Ada\u202C)", R"(Ada\u202D)", R"(Ada\u2066)",
      R"(Ada\u2067)",    R"(Ada\u2068)",     R"(Ada\u2069!)", R"(A\u0000da)", R"(Ada\u0007)", R"(Ada\nBot)",
      R"(Ada\tBot)",     R"(Ada\u001b[31m)", R"(Ada\u007f)",  R"(Ada\u0080)", R"(Ada\u0085)", R"(Ada\u009f)",
  };
  for (const char* name : refused) {
    // The name is spliced into JSON text so the parser decodes the escapes, as a client's frame
    // would be decoded.
    const Json build = Json::parse(std::string(R"({"name":")") + name + R"("})");
    h.game.on_message(1, Json{{"t", "create_character"}, {"build", build}});
    auto out = h.take(1);
    ASSERT_EQ(out.size(), 1u) << name;
    EXPECT_EQ(out[0]["code"], "bad_build") << name;
    // The first problem must mention the name, so the player is told which field to change.
    EXPECT_NE(out[0]["problems"][0].get<std::string>().find("name"), std::string::npos) << name;
  }
  EXPECT_FALSE(checked);

  // Letters of any script, marks, joiners and punctuation are names as written.
  Game::SessionId s = 10;
  for (const char* name :
       {"Zoë-Marie O'Brien", "Ænna Þórsdóttir", "李小龍", "אדה", "Ада", "👩‍🚀 Ada", "Ada\u200Dx"}) {
    // Each accepted name goes on a fresh account, so every create_character makes that account's
    // first character.
    h.game.on_open(++s);
    h.game.on_message(s, Json{{"t", "login"}, {"method", "dev"}, {"name", "ada" + std::to_string(s)}});
    h.take(s);
    h.game.on_message(s, Json{{"t", "create_character"}, {"build", {{"name", name}}}});
    EXPECT_EQ(h.take(s).back()["t"], "state") << name;
  }
}

// The names the server gives itself pass the same test, so what it sends never needs it.
TEST(Names, ThePlacesPeopleAndReadyMadesOfTheWorldArePlain) {
  // Every place name, region, person and role in the world data passes plain_name.
  for (const Place& place : world_places()) {
    for (std::string_view name : {place.name, place.region, place.person.name, place.person.role}) {
      EXPECT_TRUE(plain_name(name)) << name;
    }
  }
  for (const ReadyMade& r : shipped_ready_mades()) EXPECT_TRUE(plain_name(r.name)) << r.name;
}

TEST_F(GameTest, AStoredAccountTooLargeToSendIsTrimmedOrRefused) {
  // Ten story entries of about a mebibyte each; each starts with its index so the newest can be
  // recognised.
  const std::string mebibyte(1024 * 1024, 'w');
  Json story = Json::array();
  for (int i = 0; i < 10; ++i) story.push_back({{"kind", "narration"}, {"text", std::to_string(i) + mebibyte}});
  const Json character = {{"name", "Wren"}, {"level", 1}};
  ASSERT_TRUE(write_file_atomic(dir / "accounts" / "long.json",
                                Json{{"character", character}, {"story", story}}.dump()));
  // A single character name of nine mebibytes, which no trimming of the story can shrink.
  ASSERT_TRUE(write_file_atomic(dir / "accounts" / "huge.json",
                                Json{{"character", {{"name", std::string(9 * 1024 * 1024, 'n')}}}}.dump()));
  Harness h(dir);
  h.game.on_open(1);
  h.say(1, R"({"t":"login","method":"dev","name":"long"})");
  auto out = h.take(1);
  ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"auth_ok", "story", "state"}));
  // The replayed story is cut to fit kMaxMessageBytes, dropping the oldest entries and keeping the
  // newest, whose text starts with '9'.
  EXPECT_LE(out[1].dump().size(), vaun::wire::kMaxMessageBytes);
  ASSERT_FALSE(out[1]["entries"].empty());
  EXPECT_EQ(out[1]["entries"].back()["text"].get<std::string>()[0], '9');  // the newest kept

  h.game.on_open(2);
  h.say(2, R"({"t":"login","method":"dev","name":"huge"})");
  out = h.take(2);
  // The record that cannot fit is refused with a reason mentioning "too large".
  ASSERT_EQ(Harness::types(out), (std::vector<std::string>{"auth_fail"}));
  EXPECT_NE(out[0]["reason"].get<std::string>().find("too large"), std::string::npos);
}

TEST(Narrator, IntentsTimeAndTheDaysThread) {
  // Intents are matched whatever the letter case, as "SEARCH" shows; words with no match are
  // Other.
  const struct { const char* words; Intent intent; } cases[] = {
      {"I look around", Intent::Look}, {"Go to the barrow", Intent::Go},
      {"I talk to the miller", Intent::Talk}, {"SEARCH the room", Intent::Search},
      {"We rest here", Intent::Rest}, {"I attack it!", Intent::Attack},
      {"I sing", Intent::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(intent_of(c.words), c.intent) << c.words;

  Journey j;
  j.character = {{"name", "Wren"}, {"hp", 5}, {"hp_max", 9}};
  // A fixed seed keeps the rolls the same from run to run.
  Dice dice(3);
  // Going somewhere moves the journey to that place, advances its minute, and spends part of
  // fraction_left.
  narrate(j, "go to the barrow", dice);
  EXPECT_EQ(j.place, "barrow");
  EXPECT_EQ(j.minute, 480 + 90);
  EXPECT_LT(j.fraction_left, 1.0);

  // Set so that the next action rolls the day over; the new day adds a chronicle entry and resets
  // fraction_left to 1.0.
  j.minute = 1430;
  auto entries = narrate(j, "I look around", dice);
  EXPECT_EQ(j.day, 2);
  EXPECT_EQ(entries.back()["kind"], "chronicle");
  EXPECT_DOUBLE_EQ(j.fraction_left, 1.0);

  // With nothing of the day left, an action yields a single system entry; a rest restores hp to
  // hp_max and refills the day.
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
  // The modifier is written with its sign and left out when it is 0.
  EXPECT_EQ(t.text(), "1d20+3: [14] = 17");
  EXPECT_EQ((D20Test{5, -1}).text(), "1d20-1: [5] = 4");
  EXPECT_EQ((D20Test{20, 0}).text(), "1d20: [20] = 20");
}

// An account file that is a folder: the sign-in is refused with a reason, and
// nothing is made over it; the other accounts play on.
TEST_F(GameTest, AnUnreadableRecordRefusesTheSignInAndKeepsTheFile) {
  // The folder has contents, so it cannot be replaced in passing; the refusal must leave it as it
  // is.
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
  // Another account in the same folder still signs in and is asked for a character.
  EXPECT_EQ(Harness::types(h.take(2)), (std::vector<std::string>{"auth_ok", "need_character"}));
}

#ifndef _WIN32
// Returns the permission bits, or 0 when stat fails, so a missing path fails each comparison.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The records hold everything the player typed: no other user of the machine may read
// them, also where an older server left them open.
TEST(Accounts, RecordsAndTheirFoldersAreTheOwnersAlone) {
  TempDir dir;
  AccountStore fresh(dir / "state");
  // Saving to a new store creates the folders with mode 0700 and the record with mode 0600.
  ASSERT_TRUE(fresh.save("wren", Json{{"turn", 1}}));
  EXPECT_EQ(mode_of(dir / "state"), 0700u);
  EXPECT_EQ(mode_of(dir / "state" / "accounts"), 0700u);
  EXPECT_EQ(mode_of(dir / "state" / "accounts" / "wren.json"), 0600u);

  // A layout left readable by others, with a 0755 folder and a 0644 file, is tightened on the next
  // save, and the saved record still loads.
  fs::create_directories(dir / "old" / "accounts");
  fs::permissions(dir / "old" / "accounts", fs::perms(0755));
  ASSERT_TRUE(write_file_atomic(dir / "old" / "accounts" / "ash.json", "{}"));
  fs::permissions(dir / "old" / "accounts" / "ash.json", fs::perms(0644));
  AccountStore old(dir / "old");
  ASSERT_TRUE(old.save("ash", Json{{"turn", 2}}));
  EXPECT_EQ(mode_of(dir / "old" / "accounts"), 0700u);
  EXPECT_EQ(mode_of(dir / "old" / "accounts" / "ash.json"), 0600u);
  EXPECT_EQ(old.load("ash")["turn"], 2);
}
#endif

TEST(Accounts, NamesAreSafeFileNamesAndBrokenRecordsAreKept) {
  for (const char* ok : {"wren", "a_b-9", "x"}) EXPECT_TRUE(valid_account_name(ok)) << ok;
  // Refused: empty, uppercase, slashes, dots, spaces and a 33-character name.
  for (const char* bad : {"", "Wren", "../x", "a/b", "a.b", "a b", "123456789012345678901234567890123"}) {
    EXPECT_FALSE(valid_account_name(bad)) << bad;
  }
  // Device names on Windows, whatever the extension; their neighbours are plain names.
  for (const char* device : {"con", "nul", "prn", "aux", "com1", "com9", "lpt1", "lpt9"}) {
    EXPECT_FALSE(valid_account_name(device)) << device;
  }
  // Only the exact device names are refused; longer or numbered neighbours such as com10 pass.
  for (const char* ok : {"com", "com0", "com10", "lpt", "console", "nul1", "auxiliary"}) {
    EXPECT_TRUE(valid_account_name(ok)) << ok;
  }
  TempDir dir;
  AccountStore store(dir);
  // An unparsable record loads as an empty object and is kept beside it under a .broken suffix.
  ASSERT_TRUE(write_file_atomic(dir / "accounts" / "wren.json", "{not json"));
  EXPECT_EQ(store.load("wren"), Json::object());
  EXPECT_TRUE(fs::exists(dir / "accounts" / "wren.json.broken"));
}

}  // namespace
