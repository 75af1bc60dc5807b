// Every screen by the keyboard alone, in a hidden client: Tab and Shift+Tab move
// the focus over the controls the frame describes, the arrows within a group, and
// Enter or Space does what a click on the control reached does.
#include "app/app.h"
#include "common/json_read.h"
#include "hidden_client.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"
#include "ui/node_describe.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using vaun::client::App;
using vaun::client::Json;
using vaun::test::TempDir;

namespace {

constexpr SDL_FRect kFrame{0, 0, 1600, 1000};

// The frame drawn as the window would draw it next, as its description.
Json draw(App& app) {
  app.draw_frame(kFrame, 5.0f, 1.0f / 60.0f);
  return vaun::ui::describe_nodes(vaun::ui::frame_nodes().last());
}

void names_focused(const Json& nodes, std::vector<std::string>& out) {
  for (const Json& node : nodes) {
    if (node.value("focused", false)) out.push_back(node.value("name", ""));
    names_focused(vaun::client::member(node, "children"), out);
  }
}

// The names of the controls the frame marks focused.
std::vector<std::string> focused(const Json& nodes) {
  std::vector<std::string> out;
  names_focused(nodes, out);
  return out;
}

// The value of the first node with the name; "?" when there is none.
std::string value_of(const Json& nodes, const std::string& name) {
  for (const Json& node : nodes) {
    if (node.value("name", "") == name) return node.value("value", "");
    const std::string inner = value_of(vaun::client::member(node, "children"), name);
    if (inner != "?") return inner;
  }
  return "?";
}

bool selected(const Json& nodes, const std::string& name) {
  for (const Json& node : nodes) {
    if (node.value("name", "") == name && node.value("selected", false)) return true;
    if (selected(vaun::client::member(node, "children"), name)) return true;
  }
  return false;
}

// A key and the one control the frame after it shows focused (empty: none).
struct Press {
  SDL_Keycode key;
  SDL_Keymod mod;
  const char* focused;
};

struct ScreenCase {
  const char* scenario;
  std::function<void(App&)> prepare;
  std::vector<Press> presses;
  // What the last press did, read from the app and the frame after it.
  std::function<bool(const App&, const Json&)> acted;
};

struct Calls {
  int sign_in = 0;
  int local = 0;
  int own = 0;
};

Calls calls;

const std::vector<ScreenCase>& screen_cases() {
  constexpr SDL_Keymod kNone = SDL_KMOD_NONE;
  static const std::vector<ScreenCase> all = {
      {"gate_sign_in", [](App& a) { a.gate.on_sign_in = [] { ++calls.sign_in; }; },
       {{SDLK_TAB, kNone, "SIGN IN WITH YOUR BROWSER"}, {SDLK_RETURN, kNone, "SIGN IN WITH YOUR BROWSER"}},
       [](const App&, const Json&) { return calls.sign_in == 1; }},
      {"gate_connecting_no_answer", [](App& a) { a.gate.on_play_local = [] { ++calls.local; }; },
       {{SDLK_TAB, kNone, "PLAY IN A LOCAL WORLD INSTEAD"}, {SDLK_SPACE, kNone, "PLAY IN A LOCAL WORLD INSTEAD"}},
       [](const App&, const Json&) { return calls.local == 1; }},
      // The choose screen's cards and buttons, with its own arrows among them.
      {"gate_choose_three_pregens", nullptr,
       {{SDLK_TAB, kNone, "Tamsin Vey"}, {SDLK_RIGHT, kNone, "Nim Ashdown"}, {SDLK_RETURN, kNone, "WAKE AS NIM ASHDOWN"}},
       [](const App& a, const Json&) { return a.gate.chosen == 1; }},
      // The link leads to the creation screen, which starts with nothing reached.
      {"gate_choose_three_pregens",
       [](App& a) {
         a.gate.on_create_own = [own = a.gate.on_create_own] {
           ++calls.own;
           own();
         };
       },
       {{SDLK_TAB, SDL_KMOD_LSHIFT, "MAKE YOUR OWN"}, {SDLK_RETURN, kNone, ""}},
       [](const App& a, const Json&) {
         return calls.own == 1 && a.session.model.screen == vaun::client::Screen::Create;
       }},
      // Down from the cards to the button of the one picked and the link, Up back to
      // that card; across the row, stopping at its end; Escape un-picks, wherever the keyboard is.
      {"gate_choose_three_pregens", [](App& a) { a.gate.chosen = 1; },
       {{SDLK_DOWN, kNone, "WAKE AS NIM ASHDOWN"}, {SDLK_DOWN, kNone, "MAKE YOUR OWN"},
        {SDLK_UP, kNone, "WAKE AS NIM ASHDOWN"}, {SDLK_UP, kNone, "Nim Ashdown"}, {SDLK_RIGHT, kNone, "Orrin Hale"},
        {SDLK_RIGHT, kNone, "Orrin Hale"}, {SDLK_ESCAPE, kNone, "Orrin Hale"}},
       [](const App& a, const Json&) { return a.gate.chosen == -1; }},
      // From the name field to the alignments, across them, and one picked.
      {"create_cleric_details", nullptr,
       {{SDLK_TAB, kNone, "Lawful Good"}, {SDLK_RIGHT, kNone, "Neutral Good"}, {SDLK_SPACE, kNone, "Neutral Good"}},
       [](const App& a, const Json&) { return a.create.state.build.alignment == "Neutral Good"; }},
      {"create_cleric_details", nullptr,
       {{SDLK_TAB, SDL_KMOD_LSHIFT, "WHO YOU ARE"}, {SDLK_LEFT, kNone, "GEAR"}, {SDLK_RETURN, kNone, "GEAR"}},
       [](const App& a, const Json&) { return a.create.state.step == vaun::client::CreateStep::Gear; }},
      // The filter's own button, then the list under it.
      {"create_wizard_spells_filtered", nullptr,
       {{SDLK_TAB, kNone, "CLEAR"}, {SDLK_RETURN, kNone, "Narrow the list"}},
       [](const App&, const Json& nodes) { return value_of(nodes, "Narrow the list").empty(); }},
      {"create_wizard_spells_filtered", nullptr,
       {{SDLK_TAB, kNone, "CLEAR"}, {SDLK_TAB, kNone, "Acid Splash"}, {SDLK_DOWN, kNone, "Fire Bolt"},
        {SDLK_UP, kNone, "Acid Splash"}, {SDLK_RETURN, kNone, "Acid Splash"}},
       [](const App&, const Json& nodes) { return selected(nodes, "Acid Splash") && selected(nodes, "Fire Bolt"); }},
      {"level_wizard_to_4", nullptr,
       {{SDLK_TAB, kNone, "Ability Score Improvement"}, {SDLK_DOWN, kNone, "Grappler"}, {SDLK_UP, kNone, "Ability Score Improvement"},
        {SDLK_DOWN, kNone, "Grappler"}, {SDLK_SPACE, kNone, "Grappler"}},
       [](const App&, const Json& nodes) { return selected(nodes, "Grappler"); }},
      // The sheet beside the story: from the words to its tabs.
      {"play_first_morning", nullptr,
       {{SDLK_TAB, kNone, "Character"}, {SDLK_RIGHT, kNone, "Gear"}, {SDLK_RETURN, kNone, "Gear"}},
       [](const App& a, const Json&) { return a.play.sheet.selected_tab() == "Gear"; }},
      {"play_first_morning", nullptr,
       {{SDLK_TAB, kNone, "Character"}, {SDLK_ESCAPE, kNone, "Your words"}},
       [](const App& a, const Json&) { return a.play.sheet.selected_tab() == "Character"; }},
      // The panel over the story has the keyboard, and only the panel.
      {"play_settings_open", nullptr,
       {{SDLK_TAB, kNone, "Zoom in"}, {SDLK_TAB, kNone, "Zoom out"}, {SDLK_TAB, SDL_KMOD_LSHIFT, "Zoom in"},
        {SDLK_RETURN, kNone, "Zoom in"}},
       [](const App& a, const Json&) { return a.zoom > 1.0f; }},
  };
  return all;
}

class KeyboardFocus : public ::testing::Test {
 protected:
  void TearDown() override { vaun::ui::frame_nodes().focus = 0; }
  // A fresh hidden client showing the scenario as a capture would; null when it cannot.
  App* open(const char* scenario) {
    client.reset();
    vaun::ui::frame_nodes().focus = 0;
    client = std::make_unique<vaun::test::HiddenClient>(dir);
    EXPECT_TRUE(client->ok);
    client->app.options.scenario = scenario;
    const bool staged = client->ok && client->app.stage_capture();
    EXPECT_TRUE(staged) << scenario;
    return staged ? &client->app : nullptr;
  }
  TempDir dir;
  std::unique_ptr<vaun::test::HiddenClient> client;
};

TEST_F(KeyboardFocus, EveryScreenIsUsedByTheKeyboardAlone) {
  for (const ScreenCase& c : screen_cases()) {
    SCOPED_TRACE(c.scenario);
    App* opened = open(c.scenario);
    ASSERT_NE(opened, nullptr);
    App& app = *opened;
    calls = Calls{};
    if (c.prepare) c.prepare(app);
    Json nodes = draw(app);
    for (const Press& p : c.presses) {
      SCOPED_TRACE(std::string(SDL_GetKeyName(p.key)) + " towards " + p.focused);
      app.handle_event(vaun::test::key(p.key, p.mod));
      nodes = draw(app);
      const std::vector<std::string> want = *p.focused ? std::vector<std::string>{p.focused} : std::vector<std::string>{};
      EXPECT_EQ(focused(nodes), want);
    }
    EXPECT_TRUE(c.acted(app, nodes)) << nodes.dump(1);
  }
}

// A field reached with Tab takes what is typed, as a click on it would; the screen
// then moves the keys on with Enter, and Tab goes on from where they stand.
TEST_F(KeyboardFocus, AFieldReachedTakesTheTypingAndTabGoesOnFromIt) {
  App* opened = open("create_cleric_details");
  ASSERT_NE(opened, nullptr);
  App& app = *opened;
  Json nodes = draw(app);
  // From the name past the nine alignments to the appearance.
  for (int i = 0; i < 10; ++i) {
    app.handle_event(vaun::test::key(SDLK_TAB));
    nodes = draw(app);
  }
  EXPECT_EQ(focused(nodes), std::vector<std::string>{"Appearance"});
  app.handle_event(vaun::test::typed("Tall"));
  EXPECT_EQ(app.create.state.build.appearance, "Tall");
  app.handle_event(vaun::test::key(SDLK_RETURN));
  nodes = draw(app);
  EXPECT_EQ(focused(nodes), std::vector<std::string>{"Belief"});
  app.handle_event(vaun::test::key(SDLK_TAB));
  nodes = draw(app);
  EXPECT_EQ(focused(nodes), std::vector<std::string>{"BACK"});
  app.handle_event(vaun::test::key(SDLK_TAB, SDL_KMOD_LSHIFT));
  nodes = draw(app);
  EXPECT_EQ(focused(nodes), std::vector<std::string>{"Belief"});
  app.handle_event(vaun::test::typed("Fire."));
  EXPECT_EQ(app.create.state.build.belief, "Fire.");
}

// What stands over every screen holds the keys: the key list lets Tab reach
// nothing under it, and once it closes Tab reaches the screen's controls again;
// the panel, closed with its control reached, gives the keyboard back.
TEST_F(KeyboardFocus, TheKeyListKeepsTabToItsLinesAndAClosedPanelLetsTheFocusGo) {
  App* opened = open("play_first_morning");
  ASSERT_NE(opened, nullptr);
  App& app = *opened;
  draw(app);
  app.handle_event(vaun::test::key(SDLK_F1));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Enter: send your words"});
  // Tab steps over the list's lines, never to the screen under it.
  app.handle_event(vaun::test::key(SDLK_TAB));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Shift+Enter: a new line"});
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_EQ(vaun::ui::frame_nodes().focus, 0u) << "the focus goes back to the box that had the keys";
  draw(app);
  app.handle_event(vaun::test::key(SDLK_TAB));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Character"});

  app.handle_event(vaun::test::key(SDLK_COMMA, SDL_KMOD_LCTRL));
  draw(app);
  app.handle_event(vaun::test::key(SDLK_TAB));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Zoom in"}) << "the panel's first control, none under it";
  app.handle_event(vaun::test::key(SDLK_COMMA, SDL_KMOD_LCTRL));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Your words"});
  EXPECT_EQ(vaun::ui::frame_nodes().focus, 0u);
}

// The question before quitting stands over the screen: Tab reaches nothing under
// it, and once Escape keeps the player in the game the screen's controls come back.
TEST_F(KeyboardFocus, TheQuestionBeforeQuittingHoldsTheScreenUnderIt) {
  App* opened = open("play_first_morning");
  ASSERT_NE(opened, nullptr);
  App& app = *opened;
  app.session.outbox.acts.emplace_back();
  app.quit_asked = true;
  draw(app);
  app.handle_event(vaun::test::key(SDLK_TAB));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{});
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_FALSE(app.quit_asked);
  draw(app);
  app.handle_event(vaun::test::key(SDLK_TAB));
  EXPECT_EQ(focused(draw(app)), std::vector<std::string>{"Character"});
  app.session.outbox.acts.clear();
}

}  // namespace
