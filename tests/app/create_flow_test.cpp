// Making one's own character against the real local game server: a new account
// reaches the creation screen, a wizard is built through the screen's own
// handlers and sent with two presses, and a refused build comes back as problems
// with everything the player chose still there.
#include "app/app.h"
#include "app/scenario.h"
#include "session/screen.h"
#include "create/create_steps.h"
#include "app_on_server.h"
#include "tests/create/hit_rects.h"
#include "tests/support/eventually.h"
#include "tests/support/sdl_events.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

using namespace vaun::client;
using namespace std::chrono_literals;
using vaun::test::eventually;

namespace {

constexpr float kRightButtonX = vaun::test::kFooterRightButtonX;
constexpr float kButtonY = vaun::test::kFooterButtonY;

class CreateFlow : public vaun::test::AppOnServer {
 protected:
  // A press routed as the window routes it, then the next frame.
  void press(float x, float y) {
    app.create.handle_event(vaun::test::press_at(), x, y);
    frame();
  }
  void type(const char* text) {
    app.create.handle_event(vaun::test::typed(text), app.create.mouse_x, app.create.mouse_y);
    frame();
  }
  // Scrolls the step's list with the wheel until the entry's card is in view, and
  // clicks it. The cards stand one under the other in the list's order.
  void click_entry(const std::string& id) {
    CreateScreen& screen = app.create;
    const std::vector<ListEntry> entries = list_entries(screen.state);
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const ListEntry& e) { return e.id == id; });
    ASSERT_NE(at, entries.end()) << id;
    const float pitch = 70.0f;
    const float height = 64.0f;
    for (int guard = 0; guard < 200; ++guard) {
      const SDL_FRect list = screen.list_rect;
      const float top = list.y + 8.0f - screen.list_scroll.offset + pitch * static_cast<float>(at - entries.begin());
      if (top >= list.y && top + height <= list.y + list.h) {
        press(list.x + list.w / 2.0f, top + height / 2.0f);
        return;
      }
      SDL_Event wheel{};
      wheel.type = SDL_EVENT_MOUSE_WHEEL;
      wheel.wheel.y = top < list.y ? 1.0f : -1.0f;
      screen.handle_event(wheel, list.x + list.w / 2.0f, list.y + list.h / 2.0f);
      for (int i = 0; i < 10; ++i) frame();
    }
    FAIL() << id << " never came into view";
  }
  // Picks options of the step's open choices, last offered first, as clicks on
  // them would, until nothing is left to pick there.
  void answer_choices(CreateStep step) {
    CreateState& state = app.create.state;
    for (int guard = 0; guard < 200 && state.remaining(step) > 0; ++guard) {
      const Choice* open = nullptr;
      for (const Choice* c : state.choices_for_step(step)) {
        if (!c->options.empty() && static_cast<int>(c->chosen.size()) < c->count) {
          open = c;
          break;
        }
      }
      if (!open) break;
      const auto unpicked = std::find_if(open->options.rbegin(), open->options.rend(), [&](const ChoiceOption& o) {
        return std::find(open->chosen.begin(), open->chosen.end(), o.value) == open->chosen.end();
      });
      ASSERT_NE(unpicked, open->options.rend()) << open->id;
      const Choice choice = *open;
      state.toggle_pick(choice, unpicked->value);
      frame();
    }
    EXPECT_EQ(state.remaining(step), 0) << step_name(step);
  }
  // The list boxes of the body and the rows under them, in drawing order: a box
  // is a full-width target 38 high, a described row one at least 46 high.
  std::vector<SDL_FRect> body_targets(bool boxes) const {
    std::vector<SDL_FRect> found;
    const SDL_FRect body = app.create.detail_rect;
    for (const Hit& hit : app.create.hits) {
      const SDL_FRect r = vaun::test::rect_of(hit);
      if (r.y < body.y || r.y + r.h > body.y + body.h || r.x < body.x) continue;
      if (boxes ? std::abs(r.h - 38.0f) < 0.5f && r.w > 100.0f : r.h >= 46.0f) found.push_back(r);
    }
    return found;
  }
  // Gives the keyboard to the n-th long list's box, types into it and presses the
  // first row it leaves below that box; the value that row took.
  std::string pick_through_filter(size_t n, const char* text) {
    const std::vector<SDL_FRect> boxes = body_targets(true);
    if (boxes.size() <= n) {
      ADD_FAILURE() << "box " << n << " is not in view";
      return {};
    }
    press(boxes[n].x + 60.0f, boxes[n].y + 10.0f);
    type(text);
    const float below = body_targets(true).at(n).y;
    for (const SDL_FRect& row : body_targets(false)) {
      if (row.y <= below) continue;
      const std::string before = app.create.filters.focus;
      const Picks picks = app.create.state.build.picks;
      press(row.x + 40.0f, row.y + 20.0f);
      const std::vector<std::string>& now = app.create.state.build.picks[before];
      const auto old = picks.find(before);
      for (const std::string& value : now) {
        if (old == picks.end() || std::find(old->second.begin(), old->second.end(), value) == old->second.end()) {
          return value;
        }
      }
      ADD_FAILURE() << "the press on the row took nothing";
      return {};
    }
    ADD_FAILURE() << "no row left under box " << n << " for \"" << text << "\"";
    return {};
  }
  // The spells step as a player who knows what they want: each list narrowed by
  // its own box, one spell taken from each, then the rest answered.
  void choose_spells_through_filters() {
    CreateScreen& screen = app.create;
    ASSERT_EQ(screen.state.step, CreateStep::Spells);
    const std::string cantrip = pick_through_filter(0, "fire");
    EXPECT_NE(cantrip.find("Fire"), std::string::npos) << cantrip;
    const std::string spell = pick_through_filter(1, "sleep");
    EXPECT_EQ(spell, "Sleep");
    // Each box kept its own words.
    EXPECT_EQ(screen.filters.text_of("class/cantrips"), "fire");
    EXPECT_EQ(screen.filters.text_of("class/spellbook"), "sleep");
    answer_choices(CreateStep::Spells);
    const std::vector<std::string>& book = screen.state.build.picks["class/spellbook"];
    EXPECT_NE(std::find(book.begin(), book.end(), "Sleep"), book.end());
  }
  // From the class step to the details step, one NEXT at a time, answering each step.
  void build_wizard(const char* name) {
    CreateScreen& screen = app.create;
    ASSERT_EQ(screen.state.step, CreateStep::Class);
    click_entry("wizard");
    ASSERT_EQ(screen.state.build.class_, "wizard");
    answer_choices(CreateStep::Class);
    press(kRightButtonX, kButtonY);
    ASSERT_EQ(screen.state.step, CreateStep::Background);
    click_entry("sage");
    ASSERT_EQ(screen.state.build.background, "sage");
    answer_choices(CreateStep::Background);
    press(kRightButtonX, kButtonY);
    ASSERT_EQ(screen.state.step, CreateStep::Species);
    click_entry("elf");
    ASSERT_EQ(screen.state.build.species, "elf");
    answer_choices(CreateStep::Species);
    for (CreateStep step : {CreateStep::Abilities, CreateStep::Spells, CreateStep::Gear}) {
      press(kRightButtonX, kButtonY);
      ASSERT_EQ(screen.state.step, step);
      if (step == CreateStep::Spells) {
        choose_spells_through_filters();
      } else {
        answer_choices(step);
      }
    }
    press(kRightButtonX, kButtonY);
    ASSERT_EQ(screen.state.step, CreateStep::Details);
    const SDL_FRect field = screen.field_rect(0);
    press(field.x + 40.0f, field.y + 20.0f);
    type(name);
    ASSERT_TRUE(screen.state.problems.empty()) << screen.state.problems.front();
  }
};

TEST_F(CreateFlow, ANewPlayerBuildsAWizardAndWakesAsThem) {
  app.session.link.start(url, "ilse", clock_seconds());
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Create; }));
  EXPECT_TRUE(app.session.model.can_create);
  frame();
  build_wizard("Ilse Marrow");

  press(kRightButtonX, kButtonY);
  EXPECT_TRUE(app.create.confirming);
  EXPECT_EQ(app.session.model.screen, Screen::Create);  // the first press only asks
  press(kRightButtonX, kButtonY);
  EXPECT_EQ(app.session.model.screen, Screen::Connecting);
  EXPECT_EQ(app.session.model.status, "Waking...");
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Play; }));

  EXPECT_EQ(app.session.model.character.name, "Ilse Marrow");
  EXPECT_EQ(app.session.model.character.level, 1);
  EXPECT_NE(app.session.model.character.class_.find("Wizard"), std::string::npos) << app.session.model.character.class_;
  // The sheet beside the story shows the wizard, spells and all.
  const auto& tabs = app.play.sheet.tabs.labels;
  EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Spells"), tabs.end());
}

TEST_F(CreateFlow, ARefusedBuildComesBackAsProblemsWithNothingLost) {
  app.session.link.start(url, "restless", clock_seconds());
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Create; }));
  frame();
  // Rolled scores are kept by the server that rolled them; one that restarts in
  // between has none, and refuses the build that uses them.
  app.create.on_roll();
  ASSERT_TRUE(pump_until([&] { return app.session.model.has_rolled; }));
  app.create.state.set_method("rolled");
  build_wizard("Ilse Marrow");
  const Build chosen = app.create.state.build;
  ASSERT_EQ(chosen.method, "rolled");

  stop_server();
  // The drop must be seen before the restart, or the old connection would still
  // count as connected and the build would go to a server that is gone.
  ASSERT_TRUE(pump_until([&] { return !app.session.link.connected; }));
  // The new server's "need_character" refills the ready-made list: that, not the
  // socket opening, is when the new session can take a build.
  app.session.model.pregens.clear();
  start_server();
  ASSERT_TRUE(pump_until([&] { return !app.session.model.pregens.empty() && app.session.model.screen == Screen::Create; }, 30s));
  press(kRightButtonX, kButtonY);
  press(kRightButtonX, kButtonY);
  ASSERT_EQ(app.session.model.screen, Screen::Connecting);
  ASSERT_TRUE(pump_until([&] { return app.session.model.screen == Screen::Create; }));

  ASSERT_FALSE(app.session.model.build_problems.empty());
  EXPECT_EQ(app.create.state.server_problems, app.session.model.build_problems);
  EXPECT_EQ(app.create.state.build, chosen);
  EXPECT_EQ(app.create.name_field.text, "Ilse Marrow");
  EXPECT_EQ(app.create.state.step, CreateStep::Details);
  EXPECT_FALSE(app.create.confirming);
}

}  // namespace

namespace {

// The capture mode's "create" section, applied to an App with the shipped rules.
class CreateScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    vaun::test::headless_sdl();
    app.options.shot = "unused.png";
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.rules);
  }
  void apply(const Json& scenario) {
    app.session.model.apply_scenario(scenario);
    move_screen(app.session, scenario_cue(scenario));
    app.apply_scenario_create();
    app.apply_scenario_fill();
    app.apply_scenario_level();
  }
  App app;
};

TEST_F(CreateScenario, OpensTheCreationScreenOnTheNamedStepWithTheBuild) {
  apply(Json::parse(R"({"screen": "create", "create": {"step": "gear", "rolled": [17, 16, 14, 12, 10, 9],
    "build": {"class": "fighter", "method": "rolled", "name": "Tamsin"}}})"));
  EXPECT_EQ(app.session.model.screen, Screen::Create);
  EXPECT_EQ(app.create.state.step, CreateStep::Gear);
  EXPECT_EQ(app.create.state.build.class_, "fighter");
  EXPECT_EQ(app.create.name_field.text, "Tamsin");
  // The rolled scores are placed where a fighter needs them.
  EXPECT_EQ(app.create.state.build.base[static_cast<size_t>(Ability::Str)], 17);
  EXPECT_FALSE(app.create.confirming);  // asked for, but the build is not ready to send
}

TEST_F(CreateScenario, AFilledBuildGivesThePlayScreenALevelOneCharacter) {
  apply(Json::parse(R"({"create": {"fill_build": {"class": "wizard"}}})"));
  EXPECT_EQ(app.session.model.screen, Screen::Play);
  ASSERT_TRUE(app.session.model.has_character);
  EXPECT_EQ(app.session.model.character.name, "Wren");
  EXPECT_EQ(app.session.model.character.level, 1);
  EXPECT_NE(app.session.model.character.class_.find("Wizard"), std::string::npos);
  EXPECT_EQ(app.session.model.build["class"], "wizard");
}

TEST_F(CreateScenario, ABuildOfTheWrongShapeIsLoggedAndTheRestStillApplies) {
  apply(Json::parse(R"({"screen": "create", "create": {"step": "details", "build": {"class": 5}}})"));
  EXPECT_EQ(app.create.state.build, Build{});
  EXPECT_EQ(app.create.state.step, CreateStep::Details);
}

TEST_F(CreateScenario, ALevelUpOpensOnTheFilledCharacterWithThePicksGiven) {
  apply(Json::parse(R"({"screen": "level_up", "create": {"fill_build": {"class": "wizard", "level": 3},
    "level_picks": {"made/up": ["x"], "odd": [1, "kept"], "not_a_list": 5}}})"));
  EXPECT_EQ(app.session.model.screen, Screen::LevelUp);
  EXPECT_EQ(app.level_screen.live.level, 3);
  EXPECT_EQ(app.level_screen.state.build.level, 4);
  EXPECT_EQ(app.level_screen.state.character.level, 4);
  const Picks& picks = app.level_screen.state.build.picks;
  EXPECT_EQ(picks.at("made/up"), std::vector<std::string>{"x"});
  EXPECT_EQ(picks.at("odd"), std::vector<std::string>{"kept"});
  EXPECT_FALSE(picks.contains("not_a_list"));
}

TEST_F(CreateScenario, ALevelUpWithoutABuildStaysClosed) {
  apply(Json::parse(R"({"screen": "level_up", "state": {"build": null}})"));
  EXPECT_EQ(app.level_screen.state.rules, nullptr);
}

// A capture's --tab turns the sheet beside the creation and level-up screens too,
// over the tab a step would pick itself.
TEST_F(CreateScenario, TheTabAskedForTurnsTheCreationAndLevelUpSheets) {
  app.options.tab = "Gear";
  apply(Json::parse(R"({"screen": "create", "create": {"step": "species",
    "build": {"class": "wizard", "background": "sage", "species": "elf", "name": "Orrin Hale"}}})"));
  app.apply_scenario_tab();
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 1.0f, 1.0f / 60.0f);
  EXPECT_EQ(app.create.sheet.selected_tab(), "Gear");

  app.options.tab = "Spells";
  apply(Json::parse(R"({"screen": "level_up", "create": {"fill_build": {"class": "wizard", "level": 3}}})"));
  app.apply_scenario_tab();
  ASSERT_EQ(app.session.model.screen, Screen::LevelUp);
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 1.0f, 1.0f / 60.0f);
  EXPECT_EQ(app.level_screen.sheet.selected_tab(), "Spells");
}

}  // namespace
