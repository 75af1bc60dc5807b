// The level-up screen on a page-sized software canvas with the game's rules:
// opening on the next level, what the summary says, which choices it shows, the
// two-press confirm button, the way back, and the narrow layout.
#include "create/level_up_screen.h"

#include "../sheet/sheet_page.h"
#include "hit_rects.h"
#include "rules/build.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/game_rules.h"
#include "tests/support/sdl_events.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::game_rules;
using vaun::test::Page;
using vaun::test::press_at;
using vaun::test::sheet_page;

namespace {

// Pairs the build as the Json that `LevelUpScreen::open` takes with the character derived from it,
// so each test opens the screen the same way the game would.
struct Levelled {
  Json build;
  Character character;
};

// A finished character of the class at the level, every choice filled.
Levelled levelled(const char* cls, int level) {
  // The creation state builds the character: class, background and species are set first, then
  // `autofill_build` fills every pick and `recompute` derives the character and its problems from
  // the filled build.
  CreateState made;
  made.rules = &game_rules();
  made.set_class(cls);
  made.set_background("soldier");
  made.set_species("human");
  // Level and name are set on the build before it goes to `autofill_build`, so the returned build
  // carries them.
  made.build.level = level;
  made.build.name = "Ada";
  made.build = autofill_build(game_rules(), made.build, made.rolled);
  made.recompute();
  // The streamed `problems.front()` is only evaluated when the expectation fails, which is when
  // `problems` holds at least one entry.
  EXPECT_TRUE(made.problems.empty()) << cls << ": " << made.problems.front();
  return {build_to_json(made.build), made.character};
}

// Looks only in `level_choices()`, the choices the screen lists for this level, not in every
// choice of the state.
bool shows(const LevelUpScreen& screen, const std::string& id) {
  const std::vector<const Choice*> shown = screen.level_choices();
  return std::any_of(shown.begin(), shown.end(), [&](const Choice* c) { return c->id == id; });
}

class LevelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each confirm stores its picks and each cancel is counted, so tests check what reached the
    // callbacks rather than the screen's own flags.
    screen.on_confirm = [this](const Json& picks) { sent.push_back(picks); };
    screen.on_cancel = [this] { ++cancelled; };
  }
  void open(const char* cls, int level) {
    const Levelled made = levelled(cls, level);
    // An ASSERT in this void helper returns only from the helper; the calling test goes on running
    // after reporting the failure.
    ASSERT_TRUE(screen.open(&game_rules(), made.build, made.character));
    // Drawing once after opening registers the frame's nodes, which presses are then matched
    // against.
    draw();
  }
  // Each draw is one whole registry frame with a 1/60 s step, so eased scrolling moves by one
  // frame's worth per call.
  void draw(float width = 1600.0f, float height = 1000.0f) {
    Page& page = sheet_page();
    vaun::ui::frame_nodes().begin_frame(1.0f);
    screen.draw(page.painter(), model, SDL_FRect{0, 0, width, height}, 10.0f, 1.0f / 60.0f);
    vaun::ui::frame_nodes().end_frame();
  }
  bool press(float x, float y) {
    // Redrawing after every press lets the next press find the targets as they stand after this
    // one.
    const bool used = screen.handle_event(press_at(), x, y);
    draw();
    return used;
  }
  bool escape() {
    // Escape is sent at the screen's remembered pointer position, the same place the last pointer
    // event left it.
    const bool used = screen.handle_event(vaun::test::key(SDLK_ESCAPE), screen.mouse_x, screen.mouse_y);
    draw();
    return used;
  }
  // Fills every open pick with the rules' defaults, as a player answering them all would.
  void answer_all() {
    // Answers every open pick with the rules' defaults, starting from the screen's current build
    // and roll.
    screen.state.build = autofill_build(game_rules(), screen.state.build, screen.state.rolled);
    screen.state.recompute();
    draw();
    ASSERT_TRUE(screen.state.problems.empty()) << screen.state.problems.front();
  }

  // At the default 1000-high draw the footer buttons sit 46 below the bottom; shorter draws
  // compute their own y, as the review test does with 700 − 46.
  static constexpr float kButtonY = 1000.0f - 46.0f;
  // 1600 − 430 − 48 − 12 = 1110; 430 is the sheet's width at this size (the narrow test checks
  // `sheet_rect.x` is 1600 − 430), so the point lies 60 left of where the body ends.
  static constexpr float kConfirmX = 1600.0f - 430.0f - 48.0f - 12.0f;
  static constexpr float kBackX = 48.0f + 12.0f;

  // Passed to every draw; a test fills `level_problems` here to show the server's refusals.
  Model model;
  LevelUpScreen screen;
  std::vector<Json> sent;
  int cancelled = 0;
};

TEST_F(LevelScreen, OpensOnTheNextLevelOnlyWithRulesAndABuild) {
  const Levelled made = levelled("fighter", 2);
  EXPECT_FALSE(screen.open(nullptr, made.build, made.character));
  EXPECT_FALSE(screen.open(&game_rules(), Json::array(), made.character));
  EXPECT_FALSE(screen.open(&game_rules(), Json(), made.character));

  // Stale confirm and scroll state is planted before a good open, to check that opening resets
  // both to their starting values.
  screen.confirming = true;
  screen.scroll.offset = screen.scroll.target = 200.0f;
  ASSERT_TRUE(screen.open(&game_rules(), made.build, made.character));
  // A level 2 build opens as level 3, on both the build and the derived character.
  EXPECT_EQ(screen.state.build.level, 3);
  EXPECT_EQ(screen.state.character.level, 3);
  // The state's live character points at the screen's own copy, which holds the character as it
  // was before levelling.
  EXPECT_EQ(screen.state.live_character, &screen.live);
  EXPECT_EQ(screen.live, made.character);
  EXPECT_FALSE(screen.confirming);
  EXPECT_EQ(screen.scroll.offset, 0.0f);
  EXPECT_EQ(screen.scroll.target, 0.0f);
}

TEST_F(LevelScreen, ATopLevelCharacterStaysAtTheTopLevel) {
  const Levelled made = levelled("rogue", 20);
  ASSERT_TRUE(screen.open(&game_rules(), made.build, made.character));
  // At level 20 the level is not raised further.
  EXPECT_EQ(screen.state.build.level, 20);
}

TEST_F(LevelScreen, ARolledBuildKeepsItsScoresAsTheRoll) {
  Levelled made = levelled("fighter", 1);
  made.build["method"] = "rolled";
  // These scores differ from anything autofill chose, so the test sees that the opened roll is
  // this base and not a recomputed one.
  made.build["base"] = Json{{"STR", 17}, {"DEX", 9}, {"CON", 16}, {"INT", 8}, {"WIS", 13}, {"CHA", 11}};
  ASSERT_TRUE(screen.open(&game_rules(), made.build, made.character));
  ASSERT_TRUE(screen.state.rolled.has_value());
  EXPECT_EQ(*screen.state.rolled, screen.state.build.base);
  EXPECT_EQ((*screen.state.rolled)[static_cast<size_t>(Ability::Str)], 17);
}

// Only the second field of a slot is compared, as the maximum: {1, 3} against {3, 3} is not
// listed, while {4, 5} against {4, 4} is listed as ×5.
TEST(LevelGainText, HitPointsAndOnlyTheSlotLevelsThatGrow) {
  Character before;
  before.hp_max = 38;
  Character after;
  after.hp_max = 47;
  EXPECT_EQ(level_gain_text(before, after), "Hit points rise from 38 to 47");

  before.spell_slots[1] = SlotUse{4, 4};
  before.spell_slots[2] = SlotUse{3, 3};
  after.spell_slots[1] = SlotUse{4, 4};  // unchanged: not listed
  after.spell_slots[2] = SlotUse{1, 3};  // the same maximum, however many are spent
  after.spell_slots[3] = SlotUse{2, 2};  // a new level counts from nothing
  // The literal is split after the escape because a hex escape takes every hex digit that follows
  // it, and "2" would otherwise become part of it.
  EXPECT_EQ(level_gain_text(before, after), "Hit points rise from 38 to 47.  Spell slots: level 3 \xC3\x97" "2");

  after.spell_slots[1] = SlotUse{4, 5};
  EXPECT_EQ(level_gain_text(before, after),
            "Hit points rise from 38 to 47.  Spell slots: level 1 \xC3\x97" "5, level 3 \xC3\x97" "2");
}

Feature feature(const char* name, const char* text) {
  Feature f;
  f.name = name;
  f.text = text;
  return f;
}

// A feature counts as new when its name is new or its text changed; the two found come back in the
// order of `after`.
TEST(NewFeatures, ANewNameOrANewTextIsNewAndNothingElse) {
  Character before;
  before.features = {feature("Second Wind", "Regain 1d10 + 1."), feature("Action Surge", "Act.")};
  Character after = before;
  after.features[0].text = "Regain 1d10 + 3.";
  after.features[1].uses_current = 0;  // spent uses do not make a feature new
  after.features.push_back(feature("Extra Attack", "Attack twice."));
  const std::vector<const Feature*> found = new_features(before, after);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->text, "Regain 1d10 + 3.");
  EXPECT_EQ(found[1]->name, "Extra Attack");
}

TEST_F(LevelScreen, ShowsThisLevelsChoicesAndEarlierOnesOnlyWhenTheyLostTheirPicks) {
  open("wizard", 3);
  const std::vector<const Choice*> shown = screen.level_choices();
  ASSERT_FALSE(shown.empty()) << "the fourth level opens scores or a feat";
  // The level's own choices, and older ones that grew (more cantrips, a bigger spellbook).
  for (const Choice* choice : shown) {
    // An earlier choice may be shown when it has fewer picks than its count, for example cantrips
    // that grew from 3 to 4 with one still open.
    const bool short_of_picks = static_cast<int32_t>(choice->chosen.size()) < choice->count;
    EXPECT_TRUE(choice->id.find("L4/") != std::string::npos || short_of_picks) << choice->id;
  }
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Choice* c) { return c->id.find("L4/") != std::string::npos; }));

  // A complete choice of the first level is not shown; emptied, it is shown again.
  const auto earlier = std::find_if(screen.state.choices.begin(), screen.state.choices.end(), [](const Choice& c) {
    return c.id.find("L4/") == std::string::npos && !c.options.empty() && c.count > 0 &&
           static_cast<int32_t>(c.chosen.size()) == c.count;
  });
  ASSERT_NE(earlier, screen.state.choices.end());
  const std::string id = earlier->id;
  EXPECT_FALSE(shows(screen, id));
  Levelled made = levelled("wizard", 3);
  // Dropping the choice's entry from the build's "picks" object leaves it short of picks when the
  // screen reopens, so it is listed again.
  made.build["picks"].erase(id);
  ASSERT_TRUE(screen.open(&game_rules(), made.build, made.character));
  EXPECT_TRUE(shows(screen, id)) << id;
}

TEST_F(LevelScreen, TheFooterCountsThePicksStillMissingAndHoldsTheButton) {
  open("wizard", 3);
  ASSERT_FALSE(screen.state.problems.empty()) << "nothing of the fourth level is chosen yet";
  EXPECT_EQ(level_up_label(screen), "BECOME LEVEL 4");
  int missing = 0;
  // The message counts open slots, not problems: a choice of count 2 with one pick adds 1.
  for (const Choice* c : screen.level_choices()) missing += c->count - static_cast<int>(c->chosen.size());
  EXPECT_EQ(level_up_message(screen), std::to_string(missing) + " choices left above.");
  // The button is pressed while problems remain, so the press must not be consumed and must not
  // start confirming.
  EXPECT_FALSE(press(kConfirmX, kButtonY)) << "a disabled button is not a target";
  EXPECT_FALSE(screen.confirming);
  EXPECT_TRUE(sent.empty());
}

TEST_F(LevelScreen, ConfirmingTakesTwoPressesAndSendsThePicks) {
  open("wizard", 3);
  answer_all();
  EXPECT_EQ(level_up_message(screen), "");
  EXPECT_TRUE(press(kConfirmX, kButtonY));
  EXPECT_TRUE(screen.confirming);
  EXPECT_EQ(level_up_label(screen), "YES, BECOME LEVEL 4");
  EXPECT_EQ(level_up_message(screen), "Your choices are final.");
  EXPECT_TRUE(sent.empty());

  // Escape during confirming only takes back the first press; nothing is sent.
  EXPECT_TRUE(escape());
  EXPECT_FALSE(screen.confirming);
  EXPECT_EQ(level_up_label(screen), "BECOME LEVEL 4");
  EXPECT_EQ(level_up_message(screen), "");

  press(kConfirmX, kButtonY);
  // At (800, 70) there is no target, and a press on nothing clears `confirming`.
  EXPECT_FALSE(press(800.0f, 70.0f)) << "the header holds no target";
  EXPECT_FALSE(screen.confirming) << "a press on nothing takes the first press back";

  // Two presses in a row send once; the level stays 4 because the screen only closes on the
  // server's answer.
  press(kConfirmX, kButtonY);
  press(kConfirmX, kButtonY);
  EXPECT_FALSE(screen.confirming);
  ASSERT_EQ(sent.size(), 1u);
  // What is sent is exactly `picks_json` of the current build, an object rather than the whole
  // build.
  EXPECT_EQ(sent[0], picks_json(screen.state.build));
  EXPECT_TRUE(sent[0].is_object());
  EXPECT_EQ(screen.state.build.level, 4) << "the screen stays until the server answers";
}

TEST_F(LevelScreen, BackToTheStoryCancelsAndForgetsTheFirstPress) {
  open("wizard", 3);
  answer_all();
  press(kConfirmX, kButtonY);
  ASSERT_TRUE(screen.confirming);
  EXPECT_TRUE(press(kBackX, kButtonY));
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(screen.confirming);
  EXPECT_TRUE(sent.empty());
}

TEST_F(LevelScreen, OtherKeysAndMotionAreNotConsumed) {
  open("fighter", 2);
  EXPECT_FALSE(screen.handle_event(vaun::test::key(SDLK_A), 10.0f, 10.0f));
  SDL_Event motion{};
  motion.type = SDL_EVENT_MOUSE_MOTION;
  EXPECT_FALSE(screen.handle_event(motion, 100.0f, 100.0f));
  // The sheet beside still sees the pointer: its tab under it lights.
  const SDL_FRect tab = screen.sheet.tabs.rect_of(1);
  ASSERT_GT(tab.w, 0.0f);
  EXPECT_FALSE(screen.handle_event(motion, tab.x + tab.w / 2.0f, tab.y + tab.h / 2.0f));
  EXPECT_EQ(screen.sheet.tabs.hovered, 1);
}

TEST_F(LevelScreen, TheServersRefusalsLengthenTheBody) {
  open("fighter", 2);
  // `scroll.content` is the body's length from the last draw, so the refusals must lengthen it by
  // more than 20 on the next draw.
  const float plain = screen.scroll.content;
  model.level_problems = {"The subclass is not one the fighter has.", "Nothing else."};
  draw();
  EXPECT_GT(screen.scroll.content, plain + 20.0f);
}

TEST_F(LevelScreen, NarrowDrawsNoSheetAndUsesTheWholeWidth) {
  open("warlock", 4);
  // At 900 wide the sheet gets no width and the body takes all of it; at 1600 the sheet takes the
  // right 430.
  draw(900.0f, 700.0f);
  EXPECT_TRUE(screen.narrow);
  EXPECT_EQ(screen.sheet_rect.w, 0.0f);
  EXPECT_EQ(screen.body_rect.w, 900.0f);
  draw();
  EXPECT_FALSE(screen.narrow);
  EXPECT_EQ(screen.sheet_rect.x, 1600.0f - 430.0f);
  EXPECT_EQ(screen.body_rect.w, 1600.0f - 430.0f);
}

TEST_F(LevelScreen, TheWheelScrollsTheBodyButNotOverTheSheet) {
  open("wizard", 3);
  draw(1600.0f, 500.0f);
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  // A negative wheel y moves the target down the page, so `scroll.target` grows from 0.
  wheel.wheel.y = -3.0f;
  ASSERT_GT(screen.scroll.content, screen.scroll.view) << "the body must be long enough to scroll";
  EXPECT_TRUE(screen.handle_event(wheel, 400.0f, 300.0f));
  EXPECT_GT(screen.scroll.target, 0.0f);
  const float target = screen.scroll.target;
  // Over the sheet the wheel is the sheet's.
  const SDL_FRect sheet_body = screen.sheet.content_rect;
  ASSERT_GT(screen.sheet.scroll.content, screen.sheet.scroll.view) << "the sheet must be long enough to scroll";
  EXPECT_TRUE(screen.handle_event(wheel, sheet_body.x + sheet_body.w / 2.0f, sheet_body.y + sheet_body.h / 2.0f));
  EXPECT_GT(screen.sheet.scroll.target, 0.0f);
  EXPECT_EQ(screen.scroll.target, target);
}

// Returns a pointer into `state.choices`, or nullptr when no choice has the id.
const Choice* choice_named(const LevelUpScreen& screen, const std::string& id) {
  for (const Choice& c : screen.state.choices) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Takes the options of the choice not yet chosen, first listed first, until it is full.
void fill(LevelUpScreen& screen, const std::string& id) {
  // The guard bounds the loop at 40 toggles, so a choice that never fills ends the loop instead of
  // spinning.
  for (int guard = 0; guard < 40; ++guard) {
    const Choice* open = choice_named(screen, id);
    ASSERT_NE(open, nullptr) << id;
    if (static_cast<int32_t>(open->chosen.size()) >= open->count) return;
    const auto unpicked = std::find_if(open->options.begin(), open->options.end(), [&](const ChoiceOption& o) {
      return std::find(open->chosen.begin(), open->chosen.end(), o.value) == open->chosen.end();
    });
    ASSERT_NE(unpicked, open->options.end()) << id;
    // The choice is copied before `toggle_pick`, which changes `state.choices`, so the argument
    // does not point into what the call alters.
    const Choice copy = *open;
    screen.state.toggle_pick(copy, unpicked->value);
  }
}

// A wizard reaching level 2 writes two new spells into the book and may prepare
// one more. Once both lists are full they stay, picks marked, and a pick is taken
// back with a press on its row; the page keeps its length under the pointer.
TEST_F(LevelScreen, AFullListStaysAndAPickIsTakenBackOnItsRow) {
  open("wizard", 1);
  // A page 40000 high puts every row of the long lists in view, so each one is registered as a
  // target.
  const float tall = 40000.0f;  // every row of the long lists a target
  draw(1600.0f, tall);
  for (const char* id : {"class/spellbook", "class/prepared"}) ASSERT_TRUE(shows(screen, id)) << id;
  const float length = screen.scroll.content;
  fill(screen, "class/spellbook");
  draw(1600.0f, tall);
  fill(screen, "class/prepared");
  draw(1600.0f, tall);
  for (const char* id : {"class/spellbook", "class/prepared"}) EXPECT_TRUE(shows(screen, id)) << id;
  EXPECT_GE(screen.scroll.content, length - 1.0f) << "a list went away under the pointer";

  // The spellbook's targets lie between its top and the next choice's: full, only
  // its chosen rows take a press, in the options' order.
  const Choice book = *choice_named(screen, "class/spellbook");
  // `choice_tops` are measured from the top of the body's content, so adding the body's y minus
  // the scroll offset gives screen positions.
  const float origin = screen.body_rect.y - screen.scroll.offset;
  const float top = origin + screen.choice_tops.at("class/spellbook");
  const float end = origin + screen.choice_tops.at("class/prepared");
  std::vector<SDL_FRect> rows;
  for (const Hit& hit : screen.hits) {
    const SDL_FRect r = vaun::test::rect_of(hit);
    // Only targets at least 46 tall that start between the two choices' tops are counted as the
    // spellbook's rows.
    if (r.y >= top && r.y < end && r.h >= 46.0f) rows.push_back(r);
  }
  ASSERT_EQ(rows.size(), book.chosen.size());
  const std::string last = book.chosen.back();
  // The index counts the chosen options listed before the last pick: if options run a, b, c, d
  // with b and d chosen and d last, the index is 1.
  size_t index = 0;  // among the chosen rows, as drawn
  for (const ChoiceOption& o : book.options) {
    if (o.value == last) break;
    index += std::find(book.chosen.begin(), book.chosen.end(), o.value) != book.chosen.end() ? 1 : 0;
  }
  const SDL_FRect row = rows.at(index);
  // The press lands 40 in and 20 down, inside the row and clear of its edge.
  screen.handle_event(press_at(), row.x + 40.0f, row.y + 20.0f);
  draw(1600.0f, tall);
  const Choice* after = choice_named(screen, "class/spellbook");
  EXPECT_EQ(after->chosen.size(), book.chosen.size() - 1);
  EXPECT_EQ(std::find(after->chosen.begin(), after->chosen.end(), last), after->chosen.end());
  EXPECT_TRUE(shows(screen, "class/spellbook"));
}

// The first press shows what the level gives and every pick, each row a way
// back to its choice; taking the press back returns the page to where it was.
TEST_F(LevelScreen, TheFirstPressReviewsThePicksAndEachRowLeadsBackToItsChoice) {
  open("wizard", 3);
  answer_all();
  draw(1600.0f, 700.0f);
  const std::vector<const Choice*> shown = screen.level_choices();
  ASSERT_GE(shown.size(), 2u);
  for (const Choice* c : shown) EXPECT_NE(chosen_text(*c), "nothing chosen") << c->id;

  // The offset is moved to 150 so the test can check that taking back the first press returns the
  // page to 150.
  screen.scroll.offset = screen.scroll.target = 150.0f;
  draw(1600.0f, 700.0f);
  ASSERT_EQ(screen.scroll.offset, 150.0f) << "the page must be long enough to scroll";
  const auto press_short = [&](float x, float y) {
    const bool used = screen.handle_event(press_at(), x, y);
    draw(1600.0f, 700.0f);
    return used;
  };
  // The confirm button's y at this 700-high draw, 46 above the bottom as in the full-height draw.
  const float confirm_y = 700.0f - 46.0f;
  EXPECT_TRUE(press_short(kConfirmX, confirm_y));
  ASSERT_TRUE(screen.confirming);
  EXPECT_EQ(screen.scroll.offset, 0.0f) << "the review starts at its top";
  EXPECT_TRUE(screen.handle_event(vaun::test::key(SDLK_ESCAPE), 0.0f, 0.0f));
  draw(1600.0f, 700.0f);
  EXPECT_FALSE(screen.confirming);
  EXPECT_EQ(screen.scroll.offset, 150.0f) << "back where the player was";

  press_short(kConfirmX, confirm_y);
  // The body's targets come first: one row per choice, then the footer's two buttons.
  ASSERT_EQ(screen.hits.size(), shown.size() + 2);
  const std::string id = shown.back()->id;
  const SDL_FRect row = vaun::test::rect_of(screen.hits.at(shown.size() - 1));
  ASSERT_LT(row.y + row.h, 700.0f - 92.0f) << "the last row is in view";
  EXPECT_TRUE(press_short(row.x + 40.0f, row.y + row.h / 2.0f));
  EXPECT_FALSE(screen.confirming);
  // The page aims 12 above the choice's top, clamped to the scroll range, so a choice near the end
  // stops at the largest offset.
  const float wanted = std::clamp(screen.choice_tops.at(id) - 12.0f, 0.0f, screen.scroll.max_offset());
  EXPECT_GT(wanted, 0.0f);
  EXPECT_NEAR(screen.scroll.target, wanted, 1.0f);
  // 120 draws at 1/60 s each give the easing two seconds to reach its target.
  for (int i = 0; i < 120; ++i) draw(1600.0f, 700.0f);
  EXPECT_NEAR(screen.scroll.offset, wanted, 1.0f) << "the page eased to the choice";
  EXPECT_TRUE(sent.empty());
}

// The count comes from the choices, not from the problem text: count 2 with one pick gives "1
// choice", and with none gives "2 choices".
TEST(LevelUpMessage, OnePickLeftReadsAsOne) {
  LevelUpScreen screen;
  screen.state.build.level = 2;
  screen.state.problems = {"Wizard: choose 1 more for Spellbook."};
  Choice book{.id = "class/L2/x", .step = "class", .label = "X", .count = 2, .chosen = {"a"}};
  book.options = {ChoiceOption{"a", "A", "", ""}, ChoiceOption{"b", "B", "", ""}};
  screen.state.choices = {book};
  EXPECT_EQ(level_up_message(screen), "1 choice left above.");
  screen.state.choices[0].chosen.clear();
  EXPECT_EQ(level_up_message(screen), "2 choices left above.");
}

TEST_F(LevelScreen, TypingNarrowsTheLongListWhoseBoxHasTheKeyboard) {
  open("wizard", 1);
  ASSERT_FALSE(screen.filters.focus.empty()) << "the spellbook is long enough for a box";
  const std::string id = screen.filters.focus;
  EXPECT_TRUE(screen.handle_event(vaun::test::typed("sleep"), 0.0f, 0.0f));
  EXPECT_EQ(screen.filters.text_of(id), "sleep");
  EXPECT_TRUE(screen.handle_event(vaun::test::key(SDLK_BACKSPACE), 0.0f, 0.0f));
  EXPECT_EQ(screen.filters.text_of(id), "slee");
  EXPECT_TRUE(escape());
  EXPECT_EQ(screen.filters.text_of(id), "");
  // Each opening starts unfiltered.
  screen.filters.by_choice[id].text = "x";
  open("wizard", 1);
  EXPECT_EQ(screen.filters.text_of(id), "");
}

// The level-up screen's filter boxes are text fields like every other: the same
// keys, and a right press opens the box's clipboard menu, which Escape closes
// before it clears anything.
TEST_F(LevelScreen, AFilterBoxEditsAsEveryTextFieldDoes) {
  open("wizard", 1);
  const std::string id = screen.filters.focus;
  ASSERT_FALSE(id.empty());
  // Typed in two pieces, then Ctrl+Backspace removes the last word " fire"'s letters, leaving
  // "sleep " with its trailing space.
  for (const char* t : {"sleep", " fire"}) screen.handle_event(vaun::test::typed(t), 0.0f, 0.0f);
  screen.handle_event(vaun::test::key(SDLK_BACKSPACE, SDL_KMOD_LCTRL), 0.0f, 0.0f);
  EXPECT_EQ(screen.filters.text_of(id), "sleep ");
  draw();
  const SDL_FRect box = screen.filters.by_choice[id].drawn;
  ASSERT_GT(box.w, 0.0f) << "the box showed";
  // A press event turned into a right press opens the box's clipboard menu instead of placing the
  // caret.
  SDL_Event right = press_at();
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_TRUE(screen.handle_event(right, box.x + 60.0f, box.y + 10.0f));
  draw();
  ASSERT_TRUE(screen.filters.by_choice[id].menu.open);
  EXPECT_TRUE(escape());
  EXPECT_FALSE(screen.filters.by_choice[id].menu.open);
  EXPECT_EQ(screen.filters.text_of(id), "sleep ") << "the first Escape only closed the menu";
  EXPECT_TRUE(escape());
  EXPECT_EQ(screen.filters.text_of(id), "");
  // Ctrl+Z brings back the text that the second Escape cleared.
  screen.handle_event(vaun::test::key(SDLK_Z, SDL_KMOD_LCTRL), 0.0f, 0.0f);
  EXPECT_EQ(screen.filters.text_of(id), "sleep ") << "a filter Escape cleared comes back with an undo";
}

}  // namespace
