/*
 * Feeds parsed server messages to Model::apply together with a time and checks the fields each
 * message type fills. A state message merges only the parts it carries. A part of the wrong type
 * is refused whole and logged, while the valid parts of the same message still apply. Story,
 * thinking and error messages share the story list and the thinking flag, and apply_scenario seeds
 * a model from one object. Throughout, the screen stays Connecting, because moving it belongs to
 * the session.
 */
#include "session/model.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <random>

using vaun::client::Json;
using vaun::client::kLongAgo;
using vaun::client::Model;
using vaun::client::Screen;

namespace {

Json msg(const char* text) { return Json::parse(text); }

TEST(Model, StateMergesOnlyWhatItCarries) {
  Model m;
  m.apply(msg(R"({"t":"state","place":{"name":"Ashford","region":"Vale","blurb":"A mill town."},
                 "time":{"day":3,"minute":720,"phase":"Midday","clock":"12:00"},
                 "journal":[{"name":"Ashford","status":"here"}],
                 "companions":{"b":{"name":"Bran","role":"smith"},"a":{"name":"Ada"}},
                 "budget":{"fraction_left":0.25}})"), 1.0f);
  EXPECT_EQ(m.place_name, "Ashford");
  EXPECT_EQ(m.day, 3);
  EXPECT_EQ(m.minute, 720u);
  ASSERT_EQ(m.journal.size(), 1u);
  // A journal record without a note reads as an empty note.
  EXPECT_EQ(m.journal[0].note, "");
  // Companions sent as an object come in key order, so "a" (Ada) comes before "b" (Bran).
  ASSERT_EQ(m.companions.size(), 2u);  // an object's values, in key order
  EXPECT_EQ(m.companions[0].name, "Ada");
  EXPECT_FLOAT_EQ(m.fraction_left, 0.25f);

  // A place carrying only a region keeps the earlier name. A budget with no fraction resets the
  // fraction to 1.
  m.apply(msg(R"({"t":"state","place":{"region":"Uplands"},"budget":{}})"), 2.0f);
  EXPECT_EQ(m.place_name, "Ashford");
  EXPECT_EQ(m.region, "Uplands");
  EXPECT_FLOAT_EQ(m.fraction_left, 1.0f);  // a budget without a fraction is full again
  EXPECT_EQ(m.journal.size(), 1u);

  m.apply(msg(R"({"t":"state","character":{"name":"Wren","level":5}})"), 3.0f);
  EXPECT_TRUE(m.has_character);
  // With no hit dice given, hit_dice_left follows the level: 5 here.
  EXPECT_EQ(m.character.hit_dice_left, 5);
  EXPECT_EQ(m.screen, Screen::Connecting) << "the screen is the session's to move, not the model's";
}

TEST(Model, MessageTypesFillTheModelAndStatus) {
  Model m;
  m.apply(msg(R"({"t":"auth_fail"})"), 0);
  // An auth_fail without a reason puts "unknown" into the status.
  EXPECT_EQ(m.status, "Could not sign in: unknown");
  m.apply(msg(R"({"t":"auth_ok","account":"wren"})"), 0);
  EXPECT_EQ(m.account, "wren");
  EXPECT_EQ(m.status, "Waking...");

  m.apply(msg(R"({"t":"need_character","pregens":[{"id":"fighter","name":"Tamsin"}],"rolled":[15,14,13,12,10,8]})"), 0);
  // can_create stays false unless create is true. The six rolled scores set has_rolled.
  EXPECT_FALSE(m.can_create);
  ASSERT_EQ(m.pregens.size(), 1u);
  EXPECT_TRUE(m.has_rolled);
  EXPECT_EQ(m.rolled[5], 8);
  m.apply(msg(R"({"t":"need_character","create":true})"), 0);
  EXPECT_TRUE(m.can_create);
  // The second need_character has no pregens, so the earlier list is replaced rather than kept.
  EXPECT_TRUE(m.pregens.empty());

  m.apply(msg(R"({"t":"error","code":"bad_build","msg":"No class."})"), 0);
  EXPECT_EQ(m.build_problems, std::vector<std::string>{"No class."});
  m.apply(msg(R"({"t":"error","code":"bad_build"})"), 0);
  // A bad_build with no msg still yields one problem, an empty one.
  EXPECT_EQ(m.build_problems, std::vector<std::string>{""});
  m.apply(msg(R"({"t":"error","code":"bad_level_up","problems":["a","b"]})"), 0);
  EXPECT_EQ(m.level_problems.size(), 2u);
  EXPECT_EQ(m.screen, Screen::Connecting) << "the screen is the session's to move, not the model's";
}

TEST(Model, StoryEntriesThinkingAndErrors) {
  Model m;
  m.apply(msg(R"({"t":"thinking"})"), 5.0f);
  EXPECT_TRUE(m.thinking);
  EXPECT_FLOAT_EQ(m.thinking_since, 5.0f);
  m.apply(msg(R"({"t":"entry","entry":{"kind":"roll","text":"1d20+3: [14] = 17"}})"), 6.0f);
  // Only a narration-like entry ends the thinking. An entry whose fields sit at the top level and
  // carry no kind counts as narration and is stamped with the time passed in.
  EXPECT_TRUE(m.thinking);  // a roll does not end the thinking
  m.apply(msg(R"({"t":"entry","text":"The door creaks."})"), 7.0f);  // fields at the top
  EXPECT_FALSE(m.thinking);
  ASSERT_EQ(m.story.size(), 2u);
  EXPECT_EQ(m.story[1].kind, "narration");
  EXPECT_FLOAT_EQ(m.story[1].appeared, 7.0f);

  m.thinking = true;
  // Any error message ends the thinking and adds a system entry with a generic text.
  m.apply(msg(R"({"t":"error","code":"busy"})"), 8.0f);
  EXPECT_FALSE(m.thinking);
  EXPECT_EQ(m.story.back().kind, "system");
  EXPECT_EQ(m.story.back().text, "Something went wrong.");

  const int version = m.story_version;
  m.apply(msg(R"({"t":"story","entries":[]})"), 9.0f);
  EXPECT_TRUE(m.story.empty());
  // Any replay bumps story_version, even an empty one, and replayed entries are stamped kLongAgo
  // rather than the time passed in.
  EXPECT_EQ(m.story_version, version + 1);
  m.apply(msg(R"({"t":"story","entries":[{"text":"a"},{"text":"b"}]})"), 9.0f);
  EXPECT_EQ(m.story.size(), 2u);
  EXPECT_FLOAT_EQ(m.story[0].appeared, kLongAgo);
}

TEST(Model, WrongTypesNeverCorruptWhatIsHeld) {
  vaun::test::LogCapture log;
  Model m;
  m.apply(msg(R"({"t":"state","character":{"name":"Wren","level":3},
                 "place":{"name":"Ashford"},"time":{"day":2},"budget":{"fraction_left":0.5}})"), 0);
  // This message mixes bad and good parts. A text level refuses the whole character, a numeric
  // name is refused while the region applies, a text day is refused, a negative minute is clamped
  // to 0, and a text fraction is refused.
  m.apply(msg(R"({"t":"state","character":{"name":"X","level":"three"},
                 "place":{"name":7,"region":"Vale"},"time":{"day":"x","minute":-5},
                 "journal":"none","budget":{"fraction_left":"lots"}})"), 0);
  EXPECT_EQ(m.character.name, "Wren");  // the broken character was not half read in
  EXPECT_EQ(m.character.level, 3);
  EXPECT_EQ(m.place_name, "Ashford");
  EXPECT_EQ(m.region, "Vale");  // the valid field of the same message still applies
  EXPECT_EQ(m.day, 2);
  EXPECT_EQ(m.minute, 0u);  // clamped into range
  EXPECT_FLOAT_EQ(m.fraction_left, 0.5f);

  // One log line for the broken state message, naming its type.
  ASSERT_EQ(log.lines().size(), 2u);  // the character's own reason, then the message
  // The second line is the one for the message and names its type.
  EXPECT_NE(log.lines()[1].find("\"state\""), std::string::npos);

  // A spell-slot level that is not a number is refused like any other wrong type.
  m.apply(msg(R"({"t":"state","character":{"name":"Y","spell_slots":{"one":{"max":2}}}})"), 0);
  EXPECT_EQ(m.character.name, "Wren");

  m.apply(msg(R"({"t":"rolled","scores":[1,2,3]})"), 0);
  // rolled needs exactly six numbers: three scores, or one score given as text, leaves has_rolled
  // false.
  EXPECT_FALSE(m.has_rolled);
  m.apply(msg(R"({"t":"rolled","scores":[1,2,3,4,5,"6"]})"), 0);
  EXPECT_FALSE(m.has_rolled);
  m.apply(msg(R"({"t":"time","day":1e30})"), 0);
  m.apply(msg(R"({"t":"state","time":{"day":1e30}})"), 0);
  // A day of 1e30 is clamped to INT32_MAX instead of overflowing.
  EXPECT_EQ(m.day, INT32_MAX);
  m.apply(msg(R"({"t":"entry","entry":"just text"})"), 0);
  m.apply(msg(R"([1,2])"), 0);
  m.apply(msg(R"({"t":5})"), 0);
  // An entry given as a string, a top-level array and a numeric type all add nothing to the story.
  EXPECT_TRUE(m.story.empty());
}

// Many malformed and wrongly typed messages, built from pieces of real ones: the
// model must survive them all and stay usable.
TEST(Model, SurvivesAFuzzOfMalformedMessages) {
  const char* types[] = {"welcome", "auth_ok", "auth_fail", "need_character", "rolled", "state",
                         "story", "thinking", "entry", "error", "bogus"};
  const char* keys[] = {"account", "reason", "pregens", "create", "rolled", "scores", "character",
                        "place", "time", "journal", "companions", "budget", "entries", "entry",
                        "code", "msg", "problems", "build", "kind", "text", "fraction_left", "day"};
  const Json values[] = {nullptr, true, 0, -1, 1e300, "text", Json::array(), Json::object(),
                         Json::array({1, "a", nullptr}), Json::object({{"name", 5}}),
                         Json::array({Json::object({{"id", 1}}), "x"}),
                         Json::object({{"level", "x"}, {"abilities", Json::array()}})};
  // Fixed seed 1234, so every run sends the same 20000 messages. Each message has one of the 11
  // types and up to 3 fields drawn from 22 keys and 12 values.
  std::mt19937 rng(1234);
  vaun::test::LogSilence quiet;
  Model m;
  for (int i = 0; i < 20000; ++i) {
    Json message = Json::object();
    message["t"] = types[rng() % std::size(types)];
    const int fields = static_cast<int>(rng() % 4);
    for (int f = 0; f < fields; ++f) {
      message[keys[rng() % std::size(keys)]] = values[rng() % std::size(values)];
    }
    m.apply(message, static_cast<float>(i));
  }
  // Still consistent: a good message after the storm works as on a fresh model.
  m.apply(msg(R"({"t":"state","character":{"name":"Wren"},"place":{"name":"Ashford"}})"), 0);
  EXPECT_EQ(m.character.name, "Wren");
  EXPECT_EQ(m.place_name, "Ashford");
  EXPECT_TRUE(m.has_character);
  // After the fuzz the budget fraction is still within 0 to 1.
  EXPECT_GE(m.fraction_left, 0.0f);
  EXPECT_LE(m.fraction_left, 1.0f);
}

TEST(Model, ScenarioSetsStoryAndFlags) {
  Model m;
  m.pregens.push_back({"old", "Old", ""});
  // The scenario's screen field is ignored, pregens are appended to the one already held, and a
  // create object sets can_create. The status is set even though the scenario gives none.
  m.apply_scenario(msg(R"({"screen":"choose","story":[{"text":"a"}],"thinking":true,"offline":true,
                          "pregens":[{"id":"rogue"}],"create":{"step":"gear"}})"));
  EXPECT_EQ(m.screen, Screen::Connecting) << "the screen is the session's to move, not the model's";
  EXPECT_EQ(m.story.size(), 1u);
  EXPECT_TRUE(m.thinking);
  EXPECT_TRUE(m.offline);
  EXPECT_TRUE(m.can_create);
  EXPECT_EQ(m.pregens.size(), 2u);  // appended
  EXPECT_EQ(m.create["step"], "gear");
  EXPECT_EQ(m.status, "Finding the thread...");
}

}  // namespace
