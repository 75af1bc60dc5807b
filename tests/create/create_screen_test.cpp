// The creation screen's frame on a page-sized software canvas with the shipped
// rules: the rail, the footer and its two-press wake button, the details fields,
// the narrow layout's sheet, and the keys.
#include "create/create_screen.h"

#include "../sheet/sheet_page.h"
#include "hit_rects.h"
#include "common/text.h"
#include "create/create_review.h"
#include "rules/build.h"
#include "rules/rules.h"
#include "tests/support/sdl_events.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::Page;
using vaun::test::press_at;
using vaun::test::key;
using vaun::test::sheet_page;
using vaun::test::typed;

namespace {

const Rules& shipped_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules", error);
    EXPECT_TRUE(loaded) << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.init(&shipped_rules());
    screen.on_create = [this](const Json& build) { sent.push_back(build); };
  }
  void draw(float width = 1600.0f, float height = 1000.0f) {
    Page& page = sheet_page();
    vaun::ui::frame_nodes().begin_frame(1.0f);
    screen.draw(page.painter(), model, SDL_FRect{0, 0, width, height}, 10.0f, 1.0f / 60.0f);
    if (panel.w > 0.0f) vaun::ui::frame_nodes().cover(panel);
    vaun::ui::frame_nodes().end_frame();
  }
  // Where the control a player reads by this name stood in the last frame; empty
  // (and a failure) when it was not drawn.
  static SDL_FRect control(std::string_view name) {
    const vaun::ui::NodeFrame& frame = vaun::ui::frame_nodes().last();
    for (const vaun::ui::Node& node : frame.nodes) {
      if (node.action != vaun::ui::Action::None && frame.name(node) == name) return frame.output_rect(node);
    }
    ADD_FAILURE() << "no control " << name;
    return SDL_FRect{};
  }
  // Presses at the point and draws the next frame, as the window would.
  bool press(float x, float y, float width = 1600.0f, float height = 1000.0f) {
    const bool used = screen.handle_event(press_at(), x, y);
    draw(width, height);
    return used;
  }
  bool send_key(const SDL_Event& e) {
    const bool used = screen.handle_event(e, screen.mouse_x, screen.mouse_y);
    draw();
    return used;
  }
  // A fresh build of the class, on the details step.
  void details_of(const char* cls) {
    screen.state.set_class(cls);
    screen.state.step = CreateStep::Details;
    draw();
  }
  // A build with nothing left to choose, on the details step.
  void complete(const char* cls, const char* name) {
    screen.state.set_class(cls);
    screen.state.auto_complete(name);
    screen.load_fields();
    screen.state.step = CreateStep::Details;
    draw();
    ASSERT_TRUE(screen.state.problems.empty()) << screen.state.problems.front();
  }

  // The footer's buttons on a 1600-wide page: the main column ends where the sheet starts.
  static constexpr float kButtonY = 1000.0f - 46.0f;
  static constexpr float kWakeX = 1600.0f - 430.0f - 48.0f - 12.0f;
  static constexpr float kBackX = 48.0f + 12.0f;

  Model model;
  CreateScreen screen;
  std::vector<Json> sent;
  SDL_FRect panel{};  // a panel drawn over the screen, as the settings are; none when empty
};

TEST_F(Screen, TheRailSpacesItsStepsEvenlyAndWidensWithoutSpells) {
  // Six steps for a fighter, seven for a wizard, between the same two ends.
  const struct { const char* cls; size_t steps; } cases[] = {{"fighter", 6}, {"wizard", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    screen.state.set_class(c.cls);
    draw();
    ASSERT_EQ(screen.state.step_list().size(), c.steps);
    const float x1 = 48.0f + 46.0f;
    const float x2 = 1170.0f - 48.0f - 54.0f;
    const float pitch = (x2 - x1) / static_cast<float>(c.steps - 1);
    // The rail's targets come first; each is centred on its marker.
    for (size_t i = 0; i < c.steps; ++i) {
      const SDL_FRect r = vaun::test::rect_of(screen.hits[i]);
      EXPECT_NEAR(r.x + r.w / 2.0f, x1 + pitch * static_cast<float>(i), 0.01f);
    }
    // A click on the last marker goes to the details step.
    EXPECT_TRUE(press(x2, 60.0f));
    EXPECT_EQ(screen.state.step, CreateStep::Details);
    screen.state.step = CreateStep::Class;
  }
}

TEST_F(Screen, TheFirstStepOffersTheReadyMadeCharactersOnlyWhenItCan) {
  draw();
  EXPECT_FALSE(press(kBackX, kButtonY));  // blank: nothing there
  int asked = 0;
  screen.on_pregen = [&] { ++asked; };
  draw();
  EXPECT_TRUE(press(kBackX, kButtonY));
  EXPECT_EQ(asked, 1);
  // On later steps the same place goes back a step.
  screen.state.step = CreateStep::Species;
  draw();
  EXPECT_TRUE(press(kBackX, kButtonY));
  EXPECT_EQ(screen.state.step, CreateStep::Background);
  EXPECT_EQ(asked, 1);
}

TEST_F(Screen, NextMovesOnEvenWithChoicesLeft) {
  draw();
  EXPECT_TRUE(press(kWakeX, kButtonY));
  EXPECT_EQ(screen.state.step, CreateStep::Background);
  EXPECT_TRUE(screen.state.visited.contains(CreateStep::Background));
}

TEST_F(Screen, TheWakeButtonSendsOnTheSecondPressOnly) {
  complete("fighter", "Wren Ashdown");
  EXPECT_EQ(wake_label(screen.state, false), "WAKE AS WREN ASHDOWN");
  EXPECT_TRUE(press(kWakeX, kButtonY));
  EXPECT_TRUE(screen.confirming);
  EXPECT_EQ(wake_label(screen.state, true), "YES, WAKE AS WREN ASHDOWN");
  EXPECT_EQ(wake_message(screen.state, true), "This can't be undone.");
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(press(kWakeX, kButtonY));
  EXPECT_FALSE(screen.confirming);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], build_to_json(screen.state.build));
  EXPECT_EQ(sent[0]["name"], "Wren Ashdown");
}

TEST_F(Screen, APendingConfirmationIsCancelledByEscapeAClickElsewhereOrAStepChange) {
  complete("rogue", "Nim");
  const struct {
    const char* how;
    std::function<void()> cancel;
  } cases[] = {
      {"escape", [&] { send_key(key(SDLK_ESCAPE)); }},
      {"empty space", [&] { EXPECT_FALSE(press(1000.0f, 130.0f)); }},
      {"back", [&] { press(kBackX, kButtonY); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    screen.state.step = CreateStep::Details;
    draw();
    press(kWakeX, kButtonY);
    ASSERT_TRUE(screen.confirming);
    c.cancel();
    EXPECT_FALSE(screen.confirming);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(Screen, AnUnfinishedBuildCannotWakeAndSaysHowMuchIsLeft) {
  details_of("wizard");
  ASSERT_FALSE(screen.state.problems.empty());
  EXPECT_FALSE(press(kWakeX, kButtonY));
  EXPECT_FALSE(screen.confirming);
  int total = 0;
  for (const CreateStep step : screen.state.step_list()) total += screen.state.remaining(step);
  ASSERT_GT(total, 1);
  EXPECT_EQ(wake_message(screen.state, false), std::to_string(total) + " choices left. See the list above.");
}

TEST_F(Screen, ARightPressOnADetailsFieldGivesItTheKeyboardAndItsMenu) {
  details_of("fighter");
  draw();
  const SDL_FRect appearance = screen.field_rect(1);
  SDL_Event right = press_at();
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_TRUE(screen.handle_event(right, appearance.x + 20.0f, appearance.y + 10.0f));
  draw();
  EXPECT_EQ(screen.focus, 1);
  ASSERT_TRUE(screen.appearance_field.menu.open);
  EXPECT_TRUE(send_key(typed("x")));
  EXPECT_TRUE(screen.appearance_field.text.empty()) << "the open menu takes the typing";
  EXPECT_TRUE(send_key(key(SDLK_ESCAPE)));
  EXPECT_FALSE(screen.appearance_field.menu.open);
  EXPECT_TRUE(send_key(typed("Tall")));
  EXPECT_EQ(screen.state.build.appearance, "Tall");

  // A name is one line: Shift+Enter moves on as Enter does.
  screen.focus = 0;
  send_key(typed("Wren"));
  EXPECT_TRUE(send_key(key(SDLK_RETURN, SDL_KMOD_LSHIFT)));
  EXPECT_EQ(screen.name_field.text, "Wren");
  EXPECT_EQ(screen.focus, 1);
}

TEST_F(Screen, EnterMovesBetweenTheFieldsAndKeepsWhatWasTyped) {
  details_of("fighter");
  EXPECT_TRUE(send_key(typed("Wren")));
  EXPECT_EQ(screen.state.build.name, "Wren");
  EXPECT_TRUE(send_key(key(SDLK_RETURN)));
  EXPECT_EQ(screen.focus, 1);
  EXPECT_EQ(screen.name_field.text, "Wren");
  EXPECT_EQ(screen.state.build.name, "Wren");
  // Enter with nothing typed moves on too; the optional fields may stay empty.
  EXPECT_TRUE(send_key(key(SDLK_KP_ENTER)));
  EXPECT_EQ(screen.focus, 2);
  // Whatever ends a field's editing, its words stay in it.
  screen.belief_field.set_text("The river remembers.");
  screen.belief_field.send();
  EXPECT_EQ(screen.belief_field.text, "The river remembers.");
  EXPECT_EQ(screen.focus, 0);
  // A click on a field gives it the keyboard.
  const SDL_FRect appearance = screen.field_rect(1);
  press(appearance.x + 20.0f, appearance.y + 10.0f);
  EXPECT_EQ(screen.focus, 1);
}

// Every key the table binds for making a character, pressed through the screen's
// own event handler, does what its command names: on the details step, the
// second field focused; for Escape, the review of the wake button open.
TEST_F(Screen, EveryKeyOfMakingACharacterReachesItsCommand) {
  using vaun::ui::Command;
  struct MakingCase {
    Command command;
    std::function<bool(const CreateScreen&)> reached;
    CreateStep step = CreateStep::Details;
    float scrolled = 0.0f;  // how far down the step's choices stand before the key
  };
  const MakingCase cases[] = {
      {Command::KeepField, [](const CreateScreen& s) { return s.focus == 2 && s.appearance_field.text == "Tall."; }},
      {Command::Dismiss, [](const CreateScreen& s) { return !s.confirming; }},
      // The rogue's class step runs below the fold: a page down and back up again.
      {Command::PageOn, [](const CreateScreen& s) { return s.detail_scroll.target > 300.0f; }, CreateStep::Class},
      {Command::PageBack, [](const CreateScreen& s) { return s.detail_scroll.target < 100.0f; }, CreateStep::Class,
       400.0f},
  };
  complete("rogue", "Nim");
  for (const vaun::ui::KeyBinding& b : vaun::ui::kKeyBindings) {
    if (b.row->place != vaun::ui::KeyPlace::Making) continue;
    const auto c = std::ranges::find(cases, b.command, &MakingCase::command);
    ASSERT_NE(c, std::end(cases)) << b.row->keys << ": no case shows what this command does";
    for (const SDL_Keycode k : {b.key, b.keypad}) {
      if (k == SDLK_UNKNOWN) continue;
      SCOPED_TRACE(std::string(b.row->keys) + " pressed as " + SDL_GetKeyName(k));
      screen.state.step = c->step;
      screen.focus = 1;
      screen.appearance_field.set_text("Tall.");
      draw();
      screen.detail_scroll.target = c->scrolled;
      if (c->command == Command::Dismiss) press(kWakeX, kButtonY);
      ASSERT_EQ(screen.confirming, c->command == Command::Dismiss);
      EXPECT_TRUE(send_key(key(k, b.held)));
      EXPECT_TRUE(c->reached(screen));
    }
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(Screen, AControlUnderAPanelDrawnOverItTakesNoPress) {
  const struct {
    const char* name;  // as a player reads it
    std::function<bool()> acted;
  } cases[] = {
      {"CLASS", [&] { return screen.state.step == CreateStep::Class; }},
      {"Belief", [&] { return screen.focus == 2; }},
      {"Chaotic Evil", [&] { return screen.state.build.alignment == "Chaotic Evil"; }},
      {"BACK", [&] { return screen.state.step == CreateStep::Gear; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool covered : {true, false}) {
      details_of("fighter");
      screen.focus = 0;
      screen.state.build.alignment.clear();
      const SDL_FRect at = control(c.name);
      panel = covered ? SDL_FRect{at.x - 4.0f, at.y - 4.0f, at.w + 8.0f, at.h + 8.0f} : SDL_FRect{};
      draw();
      press(at.x + at.w / 2.0f, at.y + at.h / 2.0f);
      EXPECT_EQ(c.acted(), !covered) << (covered ? "under the panel" : "in view");
    }
  }
  panel = {};
}

TEST_F(Screen, AlignmentChipsSetAndClearTheAlignment) {
  details_of("cleric");
  // The grid starts under the name field: its first chip is "Lawful Good", the
  // fifth (middle of the second row) "Neutral".
  const SDL_FRect name = screen.field_rect(0);
  const float top = name.y + name.h + 22.0f + 26.0f;
  const float pitch = std::min(name.w / 3.0f, 210.0f);
  press(name.x + pitch + 20.0f, top + 42.0f + 17.0f);
  EXPECT_EQ(screen.state.build.alignment, "Neutral");
  press(name.x + 20.0f, top + 17.0f);
  EXPECT_EQ(screen.state.build.alignment, "Lawful Good");
  press(name.x + 20.0f, top + 17.0f);
  EXPECT_EQ(screen.state.build.alignment, "");
}

TEST_F(Screen, TheSheetShowsTheCharacterUnnamedUntilNamed) {
  draw();
  EXPECT_FALSE(screen.preview_model.has_character);  // the placeholder stands in
  screen.state.set_class("wizard");
  draw();
  EXPECT_TRUE(screen.preview_model.has_character);
  EXPECT_EQ(screen.preview_model.character.name, "Unnamed");
  // Only the session moves between screens; the sheet's model is the character alone.
  EXPECT_EQ(screen.preview_model.screen, vaun::client::Screen::Connecting);
  screen.state.step = CreateStep::Details;
  draw();
  send_key(typed("Orrin"));
  EXPECT_EQ(screen.preview_model.character.name, "Orrin");
}

TEST_F(Screen, TheNarrowLayoutOpensTheSheetOverTheStepsButNotTheFooter) {
  screen.state.set_class("fighter");
  draw(900.0f, 700.0f);
  ASSERT_TRUE(screen.narrow);
  EXPECT_EQ(screen.sheet_rect.w, 0.0f);
  const SDL_FRect button = control("Your sheet");
  EXPECT_TRUE(press(button.x + 30.0f, button.y + 17.0f, 900.0f, 700.0f));
  ASSERT_TRUE(screen.sheet_open);
  EXPECT_FLOAT_EQ(screen.sheet_rect.x + screen.sheet_rect.w, 900.0f);
  EXPECT_LE(screen.sheet_rect.y + screen.sheet_rect.h, 700.0f - 92.0f);
  // The button still answers over the open sheet and closes it; so does Escape.
  EXPECT_TRUE(press(button.x + 30.0f, button.y + 17.0f, 900.0f, 700.0f));
  EXPECT_FALSE(screen.sheet_open);
  press(button.x + 30.0f, button.y + 17.0f, 900.0f, 700.0f);
  EXPECT_TRUE(screen.handle_event(key(SDLK_ESCAPE), 0, 0));
  EXPECT_FALSE(screen.sheet_open);
}

TEST_F(Screen, EscapeClearsATypedFilterBeforeAnythingElse) {
  screen.sheet_open = true;
  screen.swap_pick = 2;
  screen.filters.focus = "class/spellbook";
  screen.filters.by_choice["class/spellbook"].text = "fire";
  EXPECT_TRUE(screen.handle_event(key(SDLK_ESCAPE), 0, 0));
  EXPECT_TRUE(screen.filters.text_of("class/spellbook").empty());
  EXPECT_TRUE(screen.sheet_open);
  EXPECT_TRUE(screen.handle_event(key(SDLK_ESCAPE), 0, 0));
  EXPECT_FALSE(screen.sheet_open);
  EXPECT_EQ(screen.swap_pick, -1);
}

TEST_F(Screen, StillToChooseLeadsToTheStepOfARow) {
  details_of("wizard");
  // The rows follow the belief field and the list's header.
  const SDL_FRect belief = screen.field_rect(2);
  const float first_row = belief.y + belief.h + 22.0f + 40.0f;
  EXPECT_TRUE(press(belief.x + 30.0f, first_row + 10.0f));
  EXPECT_NE(screen.state.step, CreateStep::Details);
}

// Pixels of the page region drawn in about that colour (over the black page).
long pixels_in(const SDL_FRect& r, SDL_FColor colour) {
  Page& page = Page::get();
  page.read();
  const long all = static_cast<long>(r.w) * static_cast<long>(r.h);
  const auto x0 = static_cast<int>(r.x);
  const auto y0 = static_cast<int>(r.y);
  return all - page.differing(x0, y0, x0 + static_cast<int>(r.w), y0 + static_cast<int>(r.h), colour, 8);
}

// The rail's counts are the footers': every step with something left says how
// much, not only those seen, so they add up to what the wake button counts.
TEST_F(Screen, EveryStepWithSomethingLeftShowsItsCountAndTheCountsAddUp) {
  const std::vector<CreateStep> steps = screen.state.step_list();
  // "N LEFT" is the only thing under a step's name; the rail's targets come first.
  const auto counted = [&] {
    Page& page = Page::get();
    page.read();
    std::vector<CreateStep> shown;
    for (size_t i = 0; i < steps.size(); ++i) {
      const SDL_FRect target = vaun::test::rect_of(screen.hits.at(i));
      const int cx = static_cast<int>(target.x + target.w / 2.0f);
      if (page.lit(cx - 40, 54 + 32, cx + 40, 104, 90).count > 0) shown.push_back(steps[i]);
    }
    return shown;
  };
  const auto with_left = [&] {
    std::vector<CreateStep> left;
    for (const CreateStep step : steps) {
      if (screen.state.remaining(step) > 0) left.push_back(step);
    }
    return left;
  };
  // Before anything is picked: a class, a background, a species and a name.
  draw();
  EXPECT_EQ(counted(), (std::vector<CreateStep>{CreateStep::Class, CreateStep::Background, CreateStep::Species,
                                                CreateStep::Details}));
  screen.state.set_class("fighter");
  draw();
  ASSERT_EQ(screen.state.step_list(), steps);
  EXPECT_EQ(counted(), with_left());
  int total = 0;
  for (const CreateStep step : steps) total += screen.state.remaining(step);
  EXPECT_EQ(wake_message(screen.state, false), std::to_string(total) + " choices left. See the list above.");
}

TEST_F(Screen, TheFooterNamesWhatItsCountIsMadeOf) {
  screen.state.set_class("wizard");
  screen.state.step = CreateStep::Spells;
  draw();
  const std::vector<LeftPart> parts = screen.state.remaining_parts(CreateStep::Spells);
  ASSERT_GE(parts.size(), 2u);
  std::string expected = std::to_string(screen.state.remaining(CreateStep::Spells)) + " choices left on this step";
  for (size_t i = 0; i < parts.size(); ++i) {
    expected += (i == 0 ? ": " : ", ") + std::to_string(parts[i].count) + " " + vaun::client::to_lower(parts[i].what);
  }
  EXPECT_EQ(step_left_note(screen.state), expected);
  EXPECT_NE(expected.find(" spellbook"), std::string::npos) << expected;
  EXPECT_NE(expected.find(" prepared spells"), std::string::npos) << expected;

  // One thing left reads as one, without a list of one.
  screen.state.step = CreateStep::Class;
  const Choice skills = *std::find_if(screen.state.choices.begin(), screen.state.choices.end(),
                                      [](const Choice& c) { return c.id == "class/skills"; });
  screen.state.toggle_pick(skills, skills.options.front().value);
  ASSERT_EQ(screen.state.remaining(CreateStep::Class), 1);
  EXPECT_EQ(step_left_note(screen.state), "1 choice left on this step");

  // The same on the last step: one thing left is "1 choice".
  complete("fighter", "Wren");
  screen.name_field.set_text("");
  screen.sync_fields();
  ASSERT_FALSE(screen.state.problems.empty());
  EXPECT_EQ(wake_message(screen.state, false), "1 choice left. See the list above.");
}

TEST_F(Screen, TheServersProblemsReplaceEverythingIsChosenAndLeaveWakeEnabled) {
  complete("fighter", "Wren Ashdown");
  for (const CreateStep step : screen.state.step_list()) screen.state.visited.insert(step);
  draw();
  // Under the last field: the all-chosen line in ink_dim, or the server's words in red.
  const SDL_FRect belief = screen.field_rect(2);
  const SDL_FRect below{belief.x, belief.y + belief.h, belief.w, 1000.0f - 92.0f - (belief.y + belief.h)};
  const vaun::ui::Theme& theme = vaun::ui::Theme::get();
  const SDL_FColor dim = theme.color(vaun::ui::key::ink_dim);
  const SDL_FColor red = theme.color(vaun::ui::key::madder_text);
  EXPECT_GT(pixels_in(below, dim), 0);
  EXPECT_EQ(pixels_in(below, red), 0);

  screen.state.server_problems = {"That name is already taken in this world."};
  draw();
  EXPECT_EQ(pixels_in(below, dim), 0);
  EXPECT_GT(pixels_in(below, red), 0);
  EXPECT_TRUE(press(kWakeX, kButtonY));
  EXPECT_TRUE(screen.confirming);
  EXPECT_TRUE(press(kWakeX, kButtonY));
  EXPECT_EQ(sent.size(), 1u);
}

// The first press on the wake button shows who will wake, step by step, each a
// way back; the second still sends.
TEST_F(Screen, TheFirstWakePressReviewsEveryStepAndEachLeadsBack) {
  complete("wizard", "Orrin Hale");
  const size_t rail = screen.state.step_list().size();
  EXPECT_TRUE(press(kWakeX, kButtonY));
  ASSERT_TRUE(screen.confirming);
  const std::vector<ReviewRow> rows = creation_review(screen.state);
  ASSERT_EQ(rows.size(), rail);
  EXPECT_NE(rows[0].value.find("Wizard"), std::string::npos) << rows[0].value;
  EXPECT_NE(rows[0].value.find("Skill Proficiencies: "), std::string::npos) << rows[0].value;
  EXPECT_NE(rows[3].value.find("INT "), std::string::npos) << rows[3].value;
  EXPECT_NE(rows.back().value.find("Orrin Hale"), std::string::npos) << rows.back().value;
  // Between the rail's targets and the footer's two buttons: one row per step.
  ASSERT_EQ(screen.hits.size(), rail + rows.size() + 2);
  EXPECT_EQ(screen.field_rect(0).w, 0.0f) << "the fields are not on view";

  // Typing while the review stands changes nothing unseen.
  send_key(typed("x"));
  EXPECT_EQ(screen.state.build.name, "Orrin Hale");

  const SDL_FRect background = vaun::test::rect_of(screen.hits.at(rail + 1));
  EXPECT_TRUE(press(background.x + 40.0f, background.y + background.h / 2.0f));
  EXPECT_EQ(screen.state.step, CreateStep::Background);
  EXPECT_FALSE(screen.confirming);
  EXPECT_TRUE(sent.empty());

  screen.state.step = CreateStep::Details;
  draw();
  press(kWakeX, kButtonY);
  press(kWakeX, kButtonY);
  EXPECT_EQ(sent.size(), 1u);
}

// A step opened again shows its list and details where the player left them, so a
// pick far down a long list is still in view; a step never opened starts at the top.
TEST_F(Screen, AStepOpenedAgainKeepsWhereItsListsWereLeft) {
  // A small window, where both the class list and the wizard's details scroll.
  screen.state.set_class("wizard");
  draw(1000.0f, 640.0f);
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = -4.0f;
  const SDL_FRect list = screen.list_rect;
  const SDL_FRect detail = screen.detail_rect;
  ASSERT_GT(list.h, 0.0f);
  screen.handle_event(wheel, list.x + 10.0f, list.y + 10.0f);
  screen.handle_event(wheel, detail.x + 10.0f, detail.y + 10.0f);
  for (int i = 0; i < 30; ++i) draw(1000.0f, 640.0f);
  const float list_at = screen.list_scroll.target;
  const float detail_at = screen.detail_scroll.target;
  ASSERT_GT(list_at, 0.0f);
  ASSERT_GT(detail_at, 0.0f);

  screen.state.step = CreateStep::Background;
  draw(1000.0f, 640.0f);
  EXPECT_EQ(screen.list_scroll.target, 0.0f);
  EXPECT_EQ(screen.detail_scroll.target, 0.0f);
  screen.state.step = CreateStep::Class;
  draw(1000.0f, 640.0f);
  EXPECT_EQ(screen.list_scroll.target, list_at);
  EXPECT_EQ(screen.detail_scroll.target, detail_at);
}

}  // namespace
