/*
 * Tests CreateState, the character-creation state, against the shipped rules. Each edit such as
 * set_class, set_bonus or toggle_pick changes the Build, and afterwards the state's character,
 * choices and problems must equal what derive() computes from that Build. The helpers build states
 * in one order: attach rules, recompute, then choose a class, background and species.
 * expect_derived checks the invariant, and find_choice looks up a derived choice by id. Other
 * tests pin down how each step counts what is left, how ability scores are placed and bounded, and
 * how picks toggle.
 */
#include "create/create_state.h"

#include "session/model.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/game_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vaun::client;

// Indices into Scores, so an expected array such as {15, 14, 13, 8, 12, 10} reads STR, DEX, CON,
// INT, WIS, CHA.
constexpr int STR = 0, DEX = 1, CON = 2, INT = 3, WIS = 4, CHA = 5;

// Every test shares the same rules object from the test support rather than loading its own.
const Rules& shipped() { return vaun::test::game_rules(); }

// The rules pointer must be set before recompute(); a state without rules derives nothing (see
// WithoutRulesNothingDerives).
CreateState fresh() {
  CreateState state;
  state.rules = &shipped();
  state.recompute();
  return state;
}

// A state with a class, background and species chosen, as a player would.
CreateState chosen(std::string_view class_id, std::string_view background = "soldier",
                   std::string_view species = "human") {
  CreateState state = fresh();
  // Class, then background, then species, each through its setter so every choice re-derives the
  // state.
  state.set_class(class_id);
  state.set_background(background);
  state.set_species(species);
  return state;
}

// The core invariant: the derived fields equal a fresh derive() over the same build, rolled scores
// and live character; `after` names the edit in any failure.
void expect_derived(const CreateState& state, const std::string& after) {
  const DerivedBuild expected = derive(shipped(), state.build, state.rolled, state.live_character);
  EXPECT_EQ(state.character, expected.character) << after;
  EXPECT_EQ(state.choices, expected.choices) << after;
  EXPECT_EQ(state.problems, expected.problems) << after;
}

// Matches any problem that begins with "Abilities", without depending on the rest of its wording.
bool ability_problem(const CreateState& state) {
  return std::any_of(state.problems.begin(), state.problems.end(),
                     [](const std::string& p) { return p.starts_with("Abilities"); });
}

// Returns a pointer into state.choices, which every re-derivation replaces, so callers look the
// choice up again after any edit.
const Choice* find_choice(const CreateState& state, std::string_view id) {
  for (const Choice& choice : state.choices) {
    if (choice.id == id) return &choice;
  }
  return nullptr;
}

// The edits run in sequence on one state, and each must both change the build and leave it fully
// re-derived.
TEST(CreateState, EveryEditReDerives) {
  const struct {
    const char* name;
    std::function<void(CreateState&)> edit;
  } edits[] = {
      {"set_class", [](CreateState& s) { s.set_class("wizard"); }},
      {"set_background", [](CreateState& s) { s.set_background("sage"); }},
      {"set_species", [](CreateState& s) { s.set_species("elf"); }},
      {"set_kit class", [](CreateState& s) { s.set_kit(&Build::class_kit, "B"); }},
      {"set_kit background", [](CreateState& s) { s.set_kit(&Build::background_kit, "B"); }},
      {"set_method point_buy", [](CreateState& s) { s.set_method("point_buy"); }},
      {"set_method standard", [](CreateState& s) { s.set_method("standard"); }},
      {"swap_scores", [](CreateState& s) { s.swap_scores(STR, INT); }},
      {"set_bonus", [](CreateState& s) { s.set_bonus(CON, 2); }},
      {"spread_bonus", [](CreateState& s) { s.spread_bonus(); }},
      {"toggle_pick", [](CreateState& s) {
         // Copied, because toggle_pick re-derives and replaces the vector that the pointer refers
         // into.
         const Choice choice = *s.choices_for_step(CreateStep::Class).front();
         s.toggle_pick(choice, choice.options.front().value);
       }},
      {"set_method point_buy again", [](CreateState& s) { s.set_method("point_buy"); }},
      {"adjust_point_buy", [](CreateState& s) { s.adjust_point_buy(DEX, +1); }},
      {"auto_complete", [](CreateState& s) { s.auto_complete("Ada"); }},
  };
  // A fighter with a soldier background and a human species, so every edit below starts from a
  // complete origin.
  CreateState state = chosen("fighter");
  for (const auto& e : edits) {
    const Build before = state.build;
    e.edit(state);
    // Guards against a no-op edit, which would pass expect_derived without testing anything.
    EXPECT_NE(state.build, before) << e.name << " changed nothing";
    expect_derived(state, e.name);
  }
}

// Missing entries are reported species first, then background, then class, regardless of the order
// the steps are shown.
TEST(CreateState, AFreshBuildListsWhatIsMissingInDerivationOrder) {
  const CreateState state = fresh();
  ASSERT_GE(state.problems.size(), 3u);
  EXPECT_EQ(state.problems[0], "Choose a species.");
  EXPECT_EQ(state.problems[1], "Choose a background.");
  EXPECT_EQ(state.problems[2], "Choose a class.");
  expect_derived(state, "fresh");
}

// Re-selecting the current class, background and species is a no-op, so picks and the swapped
// scores survive.
TEST(CreateState, ChoosingTheSelectedEntryAgainKeepsEverything) {
  CreateState state = chosen("fighter");
  state.build.picks["class/skills"] = {"Athletics"};
  state.build.picks["background/feat"] = {"x"};
  state.build.picks["species/size"] = {"Small"};
  state.swap_scores(STR, INT);
  const Build before = state.build;
  state.set_class("fighter");
  state.set_background("soldier");
  state.set_species("human");
  EXPECT_EQ(state.build, before);
}

// A class change removes only the picks keyed under "class/" and resets class_kit to "A";
// background and species picks stay.
TEST(CreateState, ChangingClassDropsOnlyTheClassPicksAndRePlacesTheArray) {
  CreateState state = chosen("fighter");
  state.build.picks["class/skills"] = {"Athletics"};
  state.build.picks["background/feat"] = {"kept"};
  state.build.picks["species/size"] = {"Small"};
  state.build.class_kit = "B";
  state.set_class("wizard");
  EXPECT_FALSE(state.build.picks.contains("class/skills"));
  EXPECT_TRUE(state.build.picks.contains("background/feat"));
  EXPECT_TRUE(state.build.picks.contains("species/size"));
  EXPECT_EQ(state.build.class_kit, "A");
  // The wizard's standard array: STR 10, DEX 13, CON 14, INT 15, WIS 12, CHA 8.
  EXPECT_EQ(state.build.base, (Scores{10, 13, 14, 15, 12, 8}));

  state.set_class("fighter");  // primary STR then DEX
  EXPECT_EQ(state.build.base, (Scores{15, 14, 13, 8, 12, 10}));

  // Under point buy the bought scores are kept through a class change instead of being replaced by
  // an array.
  state.set_method("point_buy");
  state.adjust_point_buy(WIS, +1);
  const Scores bought = state.build.base;
  state.set_class("wizard");
  EXPECT_EQ(state.build.base, bought);
}

TEST(CreateState, RolledScoresArePlacedOnlyForTheRolledMethod) {
  CreateState state = chosen("rogue");
  const Scores rogue_standard{12, 15, 14, 8, 13, 10};  // DEX, then CON, WIS, STR, CHA, INT
  EXPECT_EQ(state.build.base, rogue_standard);
  Model model;
  model.has_rolled = true;
  model.rolled = {9, 17, 11, 16, 7, 13};
  model.build_problems = {"Choose a class."};
  // Syncing copies the roll and the server's problems, but the standard method keeps its array in
  // place.
  state.sync_from_model(model);
  EXPECT_EQ(state.rolled, std::optional<Scores>(model.rolled));
  EXPECT_EQ(state.server_problems, model.build_problems);
  EXPECT_EQ(state.build.base, rogue_standard);

  state.set_method("rolled");
  // The roll sorted is 17, 16, 13, 11, 9, 7, placed by the rogue's order DEX, CON, WIS, STR, CHA,
  // INT, which gives STR 11, DEX 17, CON 16, INT 7, WIS 13, CHA 9.
  EXPECT_EQ(state.build.base, (Scores{11, 17, 16, 7, 13, 9}));
  EXPECT_FALSE(ability_problem(state));

  // A new roll re-places the scores; the server's problems follow every frame.
  model.rolled = {18, 8, 8, 8, 8, 8};
  model.build_problems.clear();
  state.sync_from_model(model);
  // With the rolled method active, a new roll is re-placed at once, so its 18 lands on DEX, the
  // rogue's first ability.
  EXPECT_EQ(state.build.base[DEX], 18);
  EXPECT_TRUE(state.server_problems.empty());
  expect_derived(state, "after a new roll");
}

TEST(CreateState, BackgroundBonusesFollowTheRules) {
  CreateState state = chosen("fighter", "soldier");  // STR, DEX, CON
  // Soldier's default: +2 to its first ability (STR) and +1 to its second (DEX).
  EXPECT_EQ(state.build.bonus, (Scores{2, 1, 0, 0, 0, 0}));
  state.spread_bonus();
  // The spread form gives +1 to each of the background's three abilities.
  EXPECT_EQ(state.build.bonus, (Scores{1, 1, 1, 0, 0, 0}));
  state.set_bonus(CON, 2);  // leaves the spread form
  EXPECT_EQ(state.build.bonus, (Scores{0, 0, 2, 0, 0, 0}));
  state.set_bonus(STR, 1);
  state.set_bonus(DEX, 2);  // the +2 moves
  EXPECT_EQ(state.build.bonus, (Scores{1, 2, 0, 0, 0, 0}));
  state.set_bonus(DEX, 2);  // the same value again removes it
  EXPECT_EQ(state.build.bonus, (Scores{1, 0, 0, 0, 0, 0}));
  state.set_bonus(DEX, 1);  // the +1 moves too
  EXPECT_EQ(state.build.bonus, (Scores{0, 1, 0, 0, 0, 0}));

  state.set_background("sage");  // CON, INT, WIS: a new background starts over
  EXPECT_EQ(state.build.bonus, (Scores{0, 0, 2, 1, 0, 0}));
  EXPECT_FALSE(ability_problem(state));

  // An unknown background names no abilities, so the bonus is all zero and spreading it changes
  // nothing.
  state.set_background("no-such-background");
  EXPECT_EQ(state.build.bonus, Scores{});
  state.spread_bonus();
  EXPECT_EQ(state.build.bonus, Scores{});
  expect_derived(state, "unknown background");
}

TEST(CreateState, PointBuyStaysWithinItsLimits) {
  CreateState state = chosen("fighter");
  state.set_method("point_buy");
  // Switching to point buy resets every score to 8.
  EXPECT_EQ(state.build.base, (Scores{8, 8, 8, 8, 8, 8}));
  state.adjust_point_buy(STR, -1);
  EXPECT_EQ(state.build.base[STR], 8);
  for (int i = 0; i < 9; ++i) state.adjust_point_buy(STR, +1);
  // Nine raises stop at 15; the last two are refused.
  EXPECT_EQ(state.build.base[STR], 15);
  for (int i = 0; i < 7; ++i) state.adjust_point_buy(DEX, +1);
  for (int i = 0; i < 7; ++i) state.adjust_point_buy(CON, +1);
  // Three scores of 15 use the whole budget of 27 points.
  EXPECT_EQ(point_buy_cost(state.build.base), 27);
  const Scores full = state.build.base;
  state.adjust_point_buy(WIS, +1);  // a 28th point is refused
  EXPECT_EQ(state.build.base, full);
  // Lowering a score is still allowed when the budget is spent.
  state.adjust_point_buy(CON, -1);
  EXPECT_EQ(state.build.base[CON], 14);

  // A score already outside 8..15 blocks every step until it is fixed.
  state.build.base[INT] = 3;
  const Scores broken = state.build.base;
  state.adjust_point_buy(WIS, +1);
  EXPECT_EQ(state.build.base, broken);
  // An ability index out of range is ignored as well.
  state.adjust_point_buy(9, +1);
  EXPECT_EQ(state.build.base, broken);
}

TEST(CreateState, SwapExchangesTwoScores) {
  CreateState state = chosen("wizard");
  const Scores before = state.build.base;
  state.swap_scores(INT, CHA);
  EXPECT_EQ(state.build.base[INT], before[CHA]);
  EXPECT_EQ(state.build.base[CHA], before[INT]);
  // The final ability is the base plus the background bonus, so the swap carries through
  // derivation.
  EXPECT_EQ(state.character.abilities[CHA], before[INT] + state.build.bonus[CHA]);
  // Index 6 is past CHA, so the swap is refused and INT keeps its value.
  state.swap_scores(INT, 6);
  EXPECT_EQ(state.build.base[INT], before[CHA]);
}

TEST(CreateState, TogglePickIsARadioForOneAndBoundedForMore) {
  const struct {
    const char* name;
    int count;
    std::vector<std::string> chosen;
    const char* value;
    std::vector<std::string> expected;
  } cases[] = {
      {"single replaces", 1, {"a"}, "b", {"b"}},
      {"single toggles off", 1, {"a"}, "a", {}},
      {"multi appends", 3, {"a"}, "b", {"a", "b"}},
      {"multi removes", 3, {"a", "b"}, "a", {"b"}},
      {"full multi ignores a new one", 2, {"a", "b"}, "c", {"a", "b"}},
  };
  // Each case gets a fresh state; the result comes from choice.chosen and not from the stale
  // build.picks entry.
  for (const auto& c : cases) {
    CreateState state = chosen("fighter");
    Choice choice{.id = "class/test", .step = "class", .count = c.count, .chosen = c.chosen};
    state.build.picks["class/test"] = {"stale", "picks", "not", "accepted"};
    state.build.picks["class/test/nested"] = {"x"};
    state.build.picks["class/testing"] = {"y"};
    state.toggle_pick(choice, c.value);
    EXPECT_EQ(state.build.picks["class/test"], c.expected) << c.name;
    // Keys nested under "class/test/" go with it, while "class/testing", which shares only the
    // text prefix, stays.
    EXPECT_FALSE(state.build.picks.contains("class/test/nested")) << c.name;
    EXPECT_TRUE(state.build.picks.contains("class/testing")) << c.name;
  }
}

// The choice is looked up again because toggle_pick replaces state.choices.
TEST(CreateState, TogglingARealChoiceIsAccepted) {
  CreateState state = chosen("fighter");
  const Choice* skills = find_choice(state, "class/skills");
  ASSERT_NE(skills, nullptr);
  const std::string first = skills->options.front().value;
  state.toggle_pick(*skills, first);  // the choice is replaced while toggling
  skills = find_choice(state, "class/skills");
  ASSERT_NE(skills, nullptr);
  EXPECT_EQ(skills->chosen, std::vector<std::string>{first});
}

TEST(CreateState, StepsOrderTheirChoicesAndCountWhatIsLeft) {
  // Choices are set by hand, so no rules are needed and no derivation overwrites them.
  CreateState state;  // no rules: only the fields below matter
  auto choice = [](std::string id, int count, int options, std::vector<std::string> chosen) {
    Choice c{.id = std::move(id), .step = "species", .count = count, .chosen = std::move(chosen)};
    for (int i = 0; i < options; ++i) c.options.push_back(ChoiceOption{std::to_string(i), "", "", ""});
    return c;
  };
  state.choices = {choice("species/size", 1, 2, {}),       choice("origin/lang", 2, 5, {"0"}),
                   choice("class/x", 1, 0, {}),            choice("background/y", 1, 3, {"1"}),
                   choice("species/extra", 1, 3, {"0", "1"}), choice("class/z", 2, 2, {}),
                   {.id = "class/other", .step = "spells", .count = 3}};
  std::vector<std::string> ids;
  // Choices come grouped by id prefix (class, background, origin, species), keeping their order
  // within each group.
  for (const Choice* c : state.choices_for_step(CreateStep::Species)) ids.push_back(c->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"class/x", "class/z", "background/y", "origin/lang",
                                           "species/size", "species/extra"}));
  // size 1 + lang 1 + z 2, the optionless choice not counted, the species unset.
  EXPECT_EQ(state.remaining(CreateStep::Species), 5);
  // Choosing the species removes the one count it contributed: 5 becomes 4.
  state.build.species = "elf";
  EXPECT_EQ(state.remaining(CreateStep::Species), 4);
  // The only spells choice has no options, so nothing counts as left.
  EXPECT_EQ(state.remaining(CreateStep::Spells), 0);  // no options: nothing to choose
  EXPECT_TRUE(state.choices_for_step(CreateStep::Abilities).empty());
  // The details step counts one for the missing name.
  EXPECT_EQ(state.remaining(CreateStep::Details), 1);  // no name yet
}

// What each step still wants, as its rail and footer count it: every pick is
// one less, and every number says what it is made of.
TEST(CreateState, ASpellbookPickLowersTheSpellsCountThoughItOpensAPreparedSlot) {
  CreateState state = chosen("wizard");
  const Choice* book = find_choice(state, "class/spellbook");
  const Choice* prepared = find_choice(state, "class/prepared");
  ASSERT_NE(book, nullptr);
  ASSERT_NE(prepared, nullptr);
  // The prepared list has no options until spells are in the book.
  ASSERT_TRUE(prepared->options.empty()) << "nothing in the book to prepare yet";
  const int book_size = book->count;
  int before = state.remaining(CreateStep::Spells);
  // Each book pick lowers the spells count by exactly one, even though it adds an option to the
  // prepared list.
  for (int i = 0; i < book_size; ++i) {
    SCOPED_TRACE(i);
    // A copy, since the toggle re-derives the choice being read.
    const Choice current = *find_choice(state, "class/spellbook");
    const auto unpicked = std::find_if(current.options.begin(), current.options.end(), [&](const ChoiceOption& o) {
      return std::find(current.chosen.begin(), current.chosen.end(), o.value) == current.chosen.end();
    });
    ASSERT_NE(unpicked, current.options.end());
    state.toggle_pick(current, unpicked->value);
    EXPECT_EQ(state.remaining(CreateStep::Spells), before - 1);
    before = state.remaining(CreateStep::Spells);
  }
  // The parts name the lists and add up to the count.
  const std::vector<LeftPart> parts = state.remaining_parts(CreateStep::Spells);
  int sum = 0;
  for (const LeftPart& part : parts) sum += part.count;
  EXPECT_EQ(sum, state.remaining(CreateStep::Spells));
  const auto prepared_part =
      std::find_if(parts.begin(), parts.end(), [](const LeftPart& p) { return p.what == "Prepared Spells"; });
  ASSERT_NE(prepared_part, parts.end());
  // The prepared part counts its full size, and with the book full nothing is pending.
  EXPECT_EQ(prepared_part->count, find_choice(state, "class/prepared")->count);
  EXPECT_EQ(find_choice(state, "class/prepared")->pending, 0) << "the book is full: nothing more to come";
}

TEST(CreateState, AnUnplacedBackgroundBonusIsLeftOnTheAbilitiesStep) {
  CreateState state = chosen("fighter", "soldier");  // +2 STR, +1 DEX
  // The default +2/+1 placement leaves no bonus unplaced.
  EXPECT_EQ(state.remaining(CreateStep::Abilities), 0);
  const struct {
    const char* what;
    std::function<void()> change;
    int left;
  } cases[] = {
      {"the +2 moved onto the +1", [&] { state.set_bonus(DEX, 2); }, 1},
      {"the +2 taken off again", [&] { state.set_bonus(DEX, 2); }, 2},
      {"a +1 placed", [&] { state.set_bonus(CON, 1); }, 1},
      {"+1 to all three", [&] { state.spread_bonus(); }, 0},
      {"a background that raises nothing known", [&] { state.set_background("no-such-background"); }, 0},
  };
  // The cases share one state, so each expected count follows from the previous change: +2 moved
  // onto DEX frees the +1, removing it frees the +2 as well, placing CON +1 leaves one, and
  // spreading leaves none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(state.bonus_left(), c.left);
    EXPECT_EQ(state.remaining(CreateStep::Abilities), c.left);
    if (c.left > 0) {
      EXPECT_TRUE(ability_problem(state)) << "the rules agree something is missing";
      ASSERT_EQ(state.remaining_parts(CreateStep::Abilities).size(), 1u);
      EXPECT_EQ(state.remaining_parts(CreateStep::Abilities)[0].what,
                c.left == 1 ? "ability bonus" : "ability bonuses");
    }
  }
}

TEST(CreateState, ShowsSpellsOnlyToCasters) {
  // A fighter casts no spells, so its six steps skip Spells.
  EXPECT_EQ(chosen("fighter").step_list(),
            (std::vector<CreateStep>{CreateStep::Class, CreateStep::Background, CreateStep::Species,
                                     CreateStep::Abilities, CreateStep::Gear, CreateStep::Details}));
  const std::vector<CreateStep> wizard = chosen("wizard").step_list();
  ASSERT_EQ(wizard.size(), 7u);
  // For a caster, Spells comes fifth, right after Abilities.
  EXPECT_EQ(wizard[4], CreateStep::Spells);
}

TEST(CreateState, AStepIsDoneOnlyOnceShownAndAnswered) {
  CreateState state = chosen("fighter");
  state.auto_complete("Ada");
  ASSERT_TRUE(state.problems.empty());
  for (CreateStep step : state.step_list()) {
    EXPECT_EQ(state.remaining(step), 0);
    // With nothing left, only Class counts as done; the other steps have not been visited.
    EXPECT_EQ(state.step_done(step), step == CreateStep::Class) << step_name(step);
  }
  state.visited.insert(CreateStep::Abilities);
  EXPECT_TRUE(state.step_done(CreateStep::Abilities));
  // A 16 leaves the standard array, so Abilities is unanswered again even though it was visited.
  state.build.base[STR] = 16;  // no longer the standard array
  state.recompute();
  EXPECT_FALSE(state.step_done(CreateStep::Abilities));
  state.visited.insert(CreateStep::Details);
  state.build.name.clear();
  state.recompute();
  EXPECT_FALSE(state.step_done(CreateStep::Details));
}

TEST(CreateState, AutoCompleteLeavesNoProblemForAnyClass) {
  // auto_complete must finish a valid build from only a class, for every class in the rules'
  // order.
  for (const std::string& class_id : shipped().class_order) {
    CreateState state = fresh();
    state.build.class_ = class_id;
    state.auto_complete("Ada");
    EXPECT_TRUE(state.problems.empty())
        << class_id << ": " << (state.problems.empty() ? "" : state.problems.front());
    EXPECT_EQ(state.character.name, "Ada");
    expect_derived(state, class_id);
  }
  // With nothing chosen, auto_complete takes the first class, background and species in the rules'
  // order.
  CreateState empty = fresh();
  empty.auto_complete("Bo");
  EXPECT_EQ(empty.build.class_, shipped().class_order.front());
  EXPECT_EQ(empty.build.background, shipped().background_order.front());
  EXPECT_EQ(empty.build.species, shipped().species_order.front());
  EXPECT_TRUE(empty.problems.empty());
}

// Without rules the setter still stores the id, but auto_complete neither names nor derives
// anything.
TEST(CreateState, WithoutRulesNothingDerives) {
  CreateState state;
  state.set_class("fighter");
  state.auto_complete("Ada");
  EXPECT_EQ(state.build.class_, "fighter");
  EXPECT_TRUE(state.build.name.empty());
  EXPECT_TRUE(state.character.class_.empty());
  EXPECT_TRUE(state.problems.empty());
}

TEST(CreateState, StepNamesAndTags) {
  const struct {
    CreateStep step;
    const char* name;
    const char* tag;
  } cases[] = {
      {CreateStep::Class, "Class", "class"},
      {CreateStep::Background, "Background", "background"},
      {CreateStep::Species, "Species", "species"},
      {CreateStep::Abilities, "Abilities", ""},
      {CreateStep::Spells, "Spells", "spells"},
      {CreateStep::Gear, "Gear", "gear"},
      {CreateStep::Details, "Who you are", ""},
      {static_cast<CreateStep>(7), "", ""},
      {static_cast<CreateStep>(-1), "", ""},
  };
  // Abilities and Details have no tag, and values outside the listed steps give an empty name and
  // tag.
  for (const auto& c : cases) {
    EXPECT_EQ(step_name(c.step), c.name);
    EXPECT_EQ(step_tag(c.step), c.tag);
  }
}

}  // namespace
