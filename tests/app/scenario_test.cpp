#include "app/scenario.h"

#include "common/files.h"
#include "net/text_limits.h"
#include "play/text_range.h"
#include "session/screen.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vaun::client::Json;
using vaun::client::kLongAgo;
using vaun::client::load_scenario;
using vaun::client::Model;
using vaun::client::read_scenario;
using vaun::client::Screen;
using vaun::client::Session;
using vaun::client::move_screen;
using vaun::client::scenario_cue;

namespace {

// A scenarios folder of its own, with a sibling file that a name must not reach.
class Scenarios : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void put(const std::string& name, const std::string& text) {
    ASSERT_TRUE(vaun::client::write_file_atomic(folder / (name + ".json"), text));
  }
  bool logged(const std::string& part) const { return log.saw(part); }
  vaun::test::TempDir root;
  fs::path folder = root / "scenarios";
  vaun::test::LogCapture log;
};

TEST_F(Scenarios, ADerivedScenarioMergesStateAppendsStoryAndReplacesTheRest) {
  put("base", R"({"state":{"place":{"name":"Ashford","region":"Vale"},"budget":{"fraction_left":0.5},
                           "time":{"day":2}},
                  "story":[{"text":"one"},{"text":"two"}],
                  "screen":"choose","status":"base status","thinking":true,"offline":true,
                  "capture":{"select":1,"keys":true}})");
  put("renamed", R"({"base":"base","state":{"place":{"name":"Bridgend"}},
                     "story":[{"text":"ignored"}],"story_append":[{"text":"three"}],
                     "status":"derived status","offline":false,"surprise":1,"capture":{"size":"900x620"}})");
  put("no_budget", R"({"base":"base","state":{"budget":null}})");

  const Json renamed = read_scenario(folder, "renamed", 0);
  ASSERT_TRUE(renamed.is_object());
  EXPECT_EQ(renamed["state"]["place"], (Json{{"name", "Bridgend"}, {"region", "Vale"}}));
  EXPECT_EQ(renamed["state"]["budget"]["fraction_left"], 0.5);
  EXPECT_EQ(renamed["state"]["time"]["day"], 2);
  ASSERT_EQ(renamed["story"].size(), 3u);  // the derived "story" is not the story
  EXPECT_EQ(renamed["story"][2]["text"], "three");
  EXPECT_EQ(renamed["status"], "derived status");
  EXPECT_EQ(renamed["offline"], false);
  EXPECT_EQ(renamed["screen"], "choose");  // not named in the derived file: the base's
  EXPECT_EQ(renamed["thinking"], true);
  EXPECT_EQ(renamed["capture"], (Json{{"size", "900x620"}}));  // replaced whole, not merged
  EXPECT_FALSE(renamed.contains("surprise"));
  EXPECT_FALSE(renamed.contains("base"));

  const Json no_budget = read_scenario(folder, "no_budget", 0);
  ASSERT_TRUE(no_budget.is_object());
  EXPECT_FALSE(no_budget["state"].contains("budget"));
  EXPECT_EQ(no_budget["state"]["place"]["name"], "Ashford");
  EXPECT_EQ(no_budget["capture"], (Json{{"select", 1}, {"keys", true}}));

  // Through the model: only the place name differs from the base.
  Model from_base;
  Model from_renamed;
  ASSERT_TRUE(load_scenario(folder, "base", from_base, 30.0f));
  ASSERT_TRUE(load_scenario(folder, "renamed", from_renamed, 30.0f));
  EXPECT_EQ(from_renamed.place_name, "Bridgend");
  EXPECT_EQ(from_renamed.region, from_base.region);
  EXPECT_EQ(from_renamed.fraction_left, from_base.fraction_left);
  // The screen is the session's: the scenario names it.
  Session session;
  move_screen(session, scenario_cue(renamed));
  EXPECT_EQ(session.model.screen, Screen::Choose);
}

TEST_F(Scenarios, StoryAppendWithoutABaseStoryStartsOne) {
  put("bare", R"({"screen":"play"})");
  put("keyed", R"({"story":{"b":{"text":"second"},"a":{"text":"first"}}})");
  put("bare_plus", R"({"base":"bare","story_append":[{"text":"new"}]})");
  put("keyed_plus", R"({"base":"keyed","story_append":[{"text":"third"}]})");
  put("bad_append", R"({"base":"bare","story_append":{"text":"not a list"}})");

  EXPECT_EQ(read_scenario(folder, "bare_plus", 0)["story"], Json::parse(R"([{"text":"new"}])"));
  EXPECT_EQ(read_scenario(folder, "keyed_plus", 0)["story"],
            Json::parse(R"([{"text":"first"},{"text":"second"},{"text":"third"}])"));
  EXPECT_FALSE(read_scenario(folder, "bad_append", 0).contains("story"));
  EXPECT_TRUE(logged("\"story_append\" is not a list"));
}

TEST_F(Scenarios, BaseChainsStopAtTheDepthLimit) {
  put("self", R"({"base":"self","status":"never"})");
  EXPECT_TRUE(read_scenario(folder, "self", 0).is_null());
  EXPECT_TRUE(logged("scenario self not found at "));
  Model m;
  EXPECT_FALSE(load_scenario(folder, "self", m, 30.0f));
  EXPECT_EQ(m.status, Model().status);  // nothing applied

  // Five reads in a chain are allowed; a sixth is not.
  put("c0", R"({"status":"root"})");
  for (int i = 1; i <= 5; ++i) {
    put("c" + std::to_string(i), R"({"base":"c)" + std::to_string(i - 1) + R"("})");
  }
  EXPECT_EQ(read_scenario(folder, "c4", 0)["status"], "root");
  EXPECT_TRUE(read_scenario(folder, "c5", 0).is_null());
}

TEST_F(Scenarios, NamesStayInsideTheScenariosFolderAndBrokenFilesAreRefused) {
  ASSERT_TRUE(vaun::client::write_file_atomic(root / "outside.json", R"({"status":"escaped"})"));
  ASSERT_TRUE(vaun::client::write_file_atomic(folder / "deeper" / "inside.json", R"({"status":"nested"})"));
  put("via_base", R"({"base":"../outside"})");
  put("not_json", R"({"status":)");
  put("a_list", R"([{"status":"x"}])");
  put("base_number", R"({"base":7})");
  put("missing_base", R"({"base":"nowhere"})");

  const struct {
    const char* name;
    const char* log;
  } cases[] = {
      {"../outside", "scenario ../outside refused"},
      {"deeper/inside", "scenario deeper/inside refused"},
      {"deeper\\inside", "refused"},
      {"C:outside", "refused"},
      {"", "refused"},
      {"via_base", "scenario ../outside refused"},
      {"not_json", "scenario not_json is not a JSON object"},
      {"a_list", "scenario a_list is not a JSON object"},
      {"base_number", "\"base\" is not a scenario name"},
      {"missing_base", "scenario nowhere not found at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_TRUE(read_scenario(folder, c.name, 0).is_null());
    EXPECT_TRUE(logged(c.log));
  }
}

TEST_F(Scenarios, AppearanceAndThinkingTimesCountBackFromTheCapture) {
  put("times", R"({"story":[{"text":"old"}, 5, {"text":"new","appeared_ago":0.3},
                            {"text":"odd","appeared_ago":"soon"}],
                   "thinking":true})");
  put("long_think", R"({"base":"times","thinking_for":40})");
  put("quiet", R"({"story":[{"text":"a","appeared_ago":1}]})");

  Model m;
  ASSERT_TRUE(load_scenario(folder, "times", m, 30.0f));
  ASSERT_EQ(m.story.size(), 3u);  // the number is not an entry
  EXPECT_EQ(m.story[0].appeared, kLongAgo);
  EXPECT_FLOAT_EQ(m.story[1].appeared, 29.7f);  // its own time, not the one of the entry before
  EXPECT_EQ(m.story[2].appeared, kLongAgo);
  EXPECT_TRUE(logged("times of the wrong type"));
  EXPECT_FLOAT_EQ(m.thinking_since, 28.0f);

  Model l;
  ASSERT_TRUE(load_scenario(folder, "long_think", l, 30.0f));
  EXPECT_FLOAT_EQ(l.thinking_since, -10.0f);

  Model q;
  q.thinking_since = 5.0f;
  ASSERT_TRUE(load_scenario(folder, "quiet", q, 30.0f));
  EXPECT_FALSE(q.thinking);
  EXPECT_FLOAT_EQ(q.thinking_since, 5.0f);
  EXPECT_FLOAT_EQ(q.story[0].appeared, 29.0f);
}

// A scenario story longer than the model keeps: its oldest entries are left out,
// and the times and selected places still go with the entries they were written on.
TEST_F(Scenarios, TimesAndPlacesCountFromTheEntriesKept) {
  constexpr size_t kLong = vaun::client::kMaxStoryEntries + 5;
  Json story = Json::array();
  story.push_back(7);  // not an entry: counts for nothing
  for (size_t i = 0; i < kLong; ++i) story.push_back({{"text", "entry " + std::to_string(i)}});
  story[3]["appeared_ago"] = 9;            // entry 2: left out
  story[kLong - 1]["appeared_ago"] = 0.5;  // the one before the last
  story[kLong]["appeared_ago"] = 0.25;     // the last
  put("long", Json{{"story", story}}.dump());

  Model m;
  ASSERT_TRUE(load_scenario(folder, "long", m, 30.0f));
  ASSERT_EQ(m.story.size(), vaun::client::kMaxStoryEntries);
  const size_t left_out = vaun::client::scenario_entries_left_out(read_scenario(folder, "long", 0), m);
  ASSERT_EQ(m.story.front().text, "entry " + std::to_string(left_out));
  EXPECT_FLOAT_EQ(m.story.back().appeared, 29.75f);
  EXPECT_FLOAT_EQ(m.story[m.story.size() - 2].appeared, 29.5f);
  for (size_t i = 0; i + 2 < m.story.size(); ++i) {
    ASSERT_EQ(m.story[i].appeared, kLongAgo) << m.story[i].text << " was given no time";
  }

  // A selection written on the scenario's entries: what is left of it in the model.
  const vaun::client::TextRange selected{{kLong - 2, 1, 0}, {kLong - 1, 0, 4}};
  const vaun::client::TextRange kept = vaun::client::range_after_trim(selected, left_out);
  EXPECT_EQ(m.story[kept.from.entry].text, "entry " + std::to_string(kLong - 2));
  EXPECT_EQ(m.story[kept.to.entry].text, "entry " + std::to_string(kLong - 1));

  Model short_story;
  put("short", R"({"story":[{"text":"a"}, 5, {"text":"b"}]})");
  ASSERT_TRUE(load_scenario(folder, "short", short_story, 30.0f));
  EXPECT_EQ(vaun::client::scenario_entries_left_out(read_scenario(folder, "short", 0), short_story), 0u);
}

}  // namespace
