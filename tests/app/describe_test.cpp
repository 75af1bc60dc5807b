// What a captured frame tells a player, read from the description the client
// writes beside the picture: the words no picture test reads, which control has
// the keyboard, and that no two controls a player can reach lie over each other.
#include "common/json.h"
#include "common/json_read.h"
#include "tests/support/scenarios.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vaun::client::Json;
using vaun::test::TempDir;

namespace {

const fs::path kClient = fs::path(VAUN_BINARY_DIR) / "bin" / "vaun";

// Captures the frame the arguments describe and reads its description; null when
// the client failed or wrote none.
Json describe(const TempDir& dir, const std::string& args) {
  const fs::path json = dir / "frame.json";
  const std::string cmd = "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 '" +
                          kClient.string() + "' " + args + " --shot '" + (dir / "frame.png").string() +
                          "' --describe '" + json.string() + "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  std::ifstream in(json);
  if (!in) return Json();
  return Json::parse(in, nullptr, false);
}

// A node with the nodes it lies under.
struct Placed {
  const Json* node;
  std::vector<const Json*> above;
};

std::vector<Placed> every_node(const Json& nodes) {
  std::vector<Placed> out;
  std::function<void(const Json&, std::vector<const Json*>&)> walk = [&](const Json& list,
                                                                         std::vector<const Json*>& above) {
    if (!list.is_array()) return;
    for (const Json& node : list) {
      out.push_back(Placed{&node, above});
      above.push_back(&node);
      walk(vaun::client::member(node, "children"), above);
      above.pop_back();
    }
  };
  std::vector<const Json*> above;
  walk(nodes, above);
  return out;
}

// The first node with this name; null when none.
const Json* named(const Json& nodes, const std::string& name) {
  for (const Placed& p : every_node(nodes)) {
    if (vaun::client::text_or(*p.node, "name", "") == name) return p.node;
  }
  return nullptr;
}

struct Box {
  double x, y, w, h;
};

Box bounds(const Json& node) {
  const Json& b = vaun::client::member(node, "bounds");
  return Box{b.value("x", 0.0), b.value("y", 0.0), b.value("w", 0.0), b.value("h", 0.0)};
}

// Two boxes share more than the half pixel that rounding and neighbours' shared
// edges leave.
bool overlap(const Box& a, const Box& b) {
  const double across = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const double down = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return across > 0.5 && down > 0.5;
}

// Every pair of controls the keyboard can reach that lie over each other, one
// inside the other excepted (a button on its card).
std::vector<std::string> overlapping_controls(const Json& nodes) {
  std::vector<Placed> controls;
  for (const Placed& p : every_node(nodes)) {
    if (p.node->value("focusable", false)) controls.push_back(p);
  }
  std::vector<std::string> found;
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Placed& a = controls[i];
      const Placed& b = controls[j];
      const bool nested = std::find(b.above.begin(), b.above.end(), a.node) != b.above.end();
      if (nested || !overlap(bounds(*a.node), bounds(*b.node))) continue;
      found.push_back(a.node->value("name", "") + " / " + b.node->value("name", ""));
    }
  }
  return found;
}

using vaun::test::shipped_scenarios;

class EveryScenarioDescribed : public ::testing::TestWithParam<std::string> {
 protected:
  TempDir dir;
};

// Every scenario, wide and small: the frame describes itself, names what it shows
// and no two controls lie over each other.
TEST_P(EveryScenarioDescribed, NoTwoControlsOverlap) {
  for (const char* size : {"1600x1000", "900x700"}) {
    SCOPED_TRACE(size);
    const Json nodes = describe(dir, "--scenario " + GetParam() + " --size " + size);
    ASSERT_TRUE(nodes.is_array());
    ASSERT_FALSE(nodes.empty());
    for (const Placed& p : every_node(nodes)) {
      EXPECT_FALSE(p.node->value("name", "").empty()) << p.node->dump() << " has no name to be read by";
    }
    EXPECT_EQ(overlapping_controls(nodes), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EveryScenarioDescribed, ::testing::ValuesIn(shipped_scenarios()),
                         [](const auto& p) { return p.param; });

// The check itself: controls side by side pass, one over another does not, one
// inside its parent does.
TEST(Overlaps, AreFoundBetweenControlsAndOnlyThere) {
  const auto control = [](const char* name, double x, double w, Json children = Json::array()) {
    return Json{{"name", name},       {"focusable", true},
                {"role", "button"},   {"bounds", {{"x", x}, {"y", 10.0}, {"w", w}, {"h", 20.0}}},
                {"children", children}};
  };
  EXPECT_TRUE(overlapping_controls(Json::array({control("a", 0, 50), control("b", 50, 50)})).empty());
  EXPECT_TRUE(overlapping_controls(Json::array({control("a", 0, 50.3), control("b", 50, 50)})).empty());
  EXPECT_EQ(overlapping_controls(Json::array({control("a", 0, 52), control("b", 50, 50)})),
            std::vector<std::string>{"a / b"});
  EXPECT_TRUE(overlapping_controls(Json::array({control("card", 0, 200, Json::array({control("pick", 10, 50)}))}))
                  .empty());
  Json text = control("words", 0, 100);
  text["focusable"] = false;
  EXPECT_TRUE(overlapping_controls(Json::array({text, control("b", 50, 50)})).empty());
}

class Described : public ::testing::Test {
 protected:
  TempDir dir;
};

// Words a player reads that only the description can show a test.
TEST_F(Described, ThePlayersWordsAreThere) {
  struct Case {
    const char* args;
    const char* name;
    const char* role;
  };
  const Case cases[] = {
      {"--scenario play_thinking_for_40s", "Still weaving. A long turn.", "static text"},
      {"--scenario play_offline",
       "The thread slipped. Rejoining\xE2\x80\xA6 your words will be sent when it holds.", "static text"},
      {"--scenario play_first_morning --type 'I wade in.'", "Enter to send", "static text"},
      {"--scenario play_thinking_for_40s --type 'I wait.'", "wait for the Vaun", "static text"},
      {"--scenario gate_choose_three_pregens --select 0", "WAKE AS TAMSIN VEY", "button"},
      {"--scenario gate_choose_three_pregens", "WHO WAKES AT DAWN?", "heading"},
      {"--scenario play_settings_open", "Settings", "heading"},
      {"--scenario play_narrow_layout --size 960x760", "Open the sheet", "button"},
      {"--scenario sheet_ready_to_level_up --drawer", "LEVEL UP", "button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Json nodes = describe(dir, c.args);
    const Json* node = named(nodes, c.name);
    ASSERT_NE(node, nullptr) << c.name << " is not in\n" << nodes.dump(1);
    EXPECT_EQ(node->value("role", ""), c.role);
  }
}

// What a tooltip explains is read with the zone it stands over: the header's
// place and thread, the sheet's figures, each with its tooltip as the description.
TEST_F(Described, TooltipZonesAreReadWithWhatTheyExplain) {
  struct Case {
    const char* name;
    const char* value;
    const char* description;  // how it begins
  };
  const Case cases[] = {
      {"The Ashen Ford", "", ""},
      {"THE MARROW FENS", "", ""},
      {"The day's thread", "100 % left", "The day's thread How much the Vaun will still weave"},
      {"Experience", "480 / 900 XP", "Experience 480 XP. Level 3 comes at 900 XP."},
      {"Hit points", "13 / 20", "Hit points 13 of 20\n"},
      {"ARMOR", "18", "Armor Class 18 (Chain Mail, Shield)"},
      {"Strength", "+3", "Strength 17 (modifier +3)"},
      {"Charisma", "+0", "Charisma 10 (modifier +0)"},
  };
  const Json nodes = describe(dir, "--scenario play_first_morning");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json* node = named(nodes, c.name);
    ASSERT_NE(node, nullptr) << nodes.dump(1);
    EXPECT_EQ(node->value("value", "?"), c.value);
    EXPECT_EQ(node->value("description", "?").substr(0, std::string(c.description).size()), c.description)
        << "no emphasis marks are read";
  }
}

// The field with the keys is the one focused control, its words its value: the
// input box, or the find box while it is open (the input box then has no caret).
TEST_F(Described, TheFieldWithTheKeysIsTheOneFocusedAndItsWordsAreItsValue) {
  struct Case {
    const char* args;
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"--scenario play_first_morning --type 'I wade in.'", "Your words", "I wade in."},
      {"--scenario play_story_find", "Find in the story", "odile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Json nodes = describe(dir, c.args);
    const Json* field = named(nodes, c.field);
    ASSERT_NE(field, nullptr) << nodes.dump(1);
    EXPECT_EQ(field->value("role", ""), "text field");
    EXPECT_EQ(field->value("value", ""), c.value);
    EXPECT_TRUE(field->value("focused", false));
    int focused = 0;
    for (const Placed& p : every_node(nodes)) focused += p.node->value("focused", false) ? 1 : 0;
    EXPECT_EQ(focused, 1) << "one control has the keyboard";
  }
}

// The steps of making a character are tabs, the current one selected, each with
// what it still wants as its value.
TEST_F(Described, TheCreationStepsSayWhatIsLeft) {
  const Json nodes = describe(dir, "--scenario create_wizard_bonus_left");
  const Json* abilities = named(nodes, "ABILITIES");
  ASSERT_NE(abilities, nullptr);
  EXPECT_EQ(abilities->value("role", ""), "tab");
  EXPECT_EQ(abilities->value("value", ""), "1 LEFT");
  EXPECT_TRUE(abilities->value("selected", false));
  const Json* done = named(nodes, "CLASS");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->value("value", ""), "");
  EXPECT_TRUE(done->value("checked", false)) << "a step with nothing left is done";
}

// The ready-made characters are cards in the order they stand, the picked one
// selected, its button beside them.
TEST_F(Described, TheCardsStandInOrderAndThePickIsSelected) {
  const Json nodes = describe(dir, "--scenario gate_choose_three_pregens --select 1");
  std::vector<std::string> cards;
  std::vector<std::string> selected;
  for (const Placed& p : every_node(nodes)) {
    if (p.node->value("role", "") != "card") continue;
    cards.push_back(p.node->value("name", ""));
    if (p.node->value("selected", false)) selected.push_back(p.node->value("name", ""));
  }
  EXPECT_EQ(cards, (std::vector<std::string>{"Tamsin Vey", "Nim Ashdown", "Orrin Hale"}));
  EXPECT_EQ(selected, std::vector<std::string>{"Nim Ashdown"});
  EXPECT_NE(named(nodes, "WAKE AS NIM ASHDOWN"), nullptr);
}

}  // namespace
