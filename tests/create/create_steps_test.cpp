// The creation steps drawn on a software canvas with the shipped rules, and
// clicked through the targets they record, as a player's clicks are.
#include "create/create_abilities.h"
#include "create/create_screen.h"
#include "create/create_state.h"
#include "create/create_steps.h"

#include "../sheet/sheet_page.h"
#include "hit_rects.h"
#include "common/json_read.h"
#include "common/text.h"
#include "rules/rules.h"
#include "tests/support/game_rules.h"
#include "ui/nodes.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vaun::client;

constexpr int STR = 0, DEX = 1, CON = 2, INT = 3, WIS = 4, CHA = 5;
constexpr float kX = 40.0f;
constexpr float kWidth = 680.0f;

const Rules& shipped() { return vaun::test::game_rules(); }

CreateState chosen(std::string_view class_id, std::string_view background = "soldier",
                   std::string_view species = "human") {
  CreateState state;
  state.rules = &shipped();
  state.recompute();
  state.set_class(class_id);
  state.set_background(background);
  state.set_species(species);
  return state;
}

const Choice& choice_of(const CreateState& state, std::string_view id) {
  for (const Choice& choice : state.choices) {
    if (choice.id == id) return choice;
  }
  ADD_FAILURE() << "no choice " << id;
  static const Choice none;
  return none;
}

// One drawn frame of a step: the targets it recorded, in drawing order.
struct Frame {
  std::vector<Hit> hits;
  float end = 0.0f;  // where the context's cursor ended

  // Presses the middle of a recorded target through the same search a screen makes.
  bool click(size_t i) const {
    const SDL_FRect r = rect(i);
    return click_hits(hits, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
  }
  // Where the i-th target stood, in the frame drawn last.
  SDL_FRect rect(size_t i) const { return vaun::test::rect_of(hits.at(i)); }
  // The targets whose left edge is at x, top to bottom.
  std::vector<size_t> at_x(float x) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < hits.size(); ++i) {
      if (std::abs(rect(i).x - x) < 0.01f) found.push_back(i);
    }
    return found;
  }
};

Frame draw(CreateState& state, ListFilters* filters, const std::function<void(CreateCtx&)>& content,
           float width = kWidth, float scale = 1.0f) {
  Frame frame;
  vaun::test::Page& page = vaun::test::sheet_page();
  vaun::ui::Theme::get().scale = scale;
  // A tall area, so that nothing of a long list is clipped away.
  CreateUi ui{page.painter(), -1.0f, -1.0f, SDL_FRect{0, 0, 1600, 100000}, &frame.hits};
  CreateCtx ctx{ui, state, kX, width, 20.0f, filters};
  vaun::test::one_frame([&] { content(ctx); }, scale);
  frame.end = ctx.y;
  vaun::ui::Theme::get().scale = 1.0f;
  return frame;
}

Frame draw_choice(CreateState& state, std::string_view id, ListFilters* filters = nullptr) {
  const Choice choice = choice_of(state, id);
  return draw(state, filters, [&](CreateCtx& ctx) { create_choice(ctx, choice); });
}

// Filters with the text typed over one choice's list, which has the keyboard.
ListFilters typed_over(std::string_view id, std::string_view text) {
  ListFilters filters;
  filters.focus = std::string(id);
  filters.by_choice[std::string(id)].text = std::string(text);
  return filters;
}

TEST(ListEntries, NameAndSubtitleByStep) {
  Rules rules;
  rules.classes["brute"] = Json{{"name", "Brute"}, {"hit_die", 12}, {"primary", "STR"}};
  rules.classes["duelist"] = Json{{"name", "Duelist"}, {"primary", Json::array({"STR", "DEX"})}};
  rules.classes["bare"] = Json::object();
  rules.class_order = {"duelist", "brute", "bare"};
  rules.backgrounds["scribe"] = Json{{"name", "Scribe"}, {"ability_options", Json::array({"INT", "WIS", "CHA"})}};
  rules.background_order = {"scribe"};
  rules.species["kin"] = Json{{"name", "Kin"}, {"size", Json::array({"Small", "Medium"})}, {"speed", 25}};
  rules.species["plain"] = Json{{"name", "Plain"}};
  rules.species_order = {"kin", "plain"};
  CreateState state;
  state.rules = &rules;

  const struct {
    CreateStep step;
    std::vector<std::vector<std::string>> entries;  // id, name, subtitle
  } cases[] = {
      {CreateStep::Class,
       {{"duelist", "Duelist", "d8  \xC2\xB7  Strength or Dexterity"},
        {"brute", "Brute", "d12  \xC2\xB7  Strength"},
        {"bare", "bare", "d8  \xC2\xB7  "}}},
      {CreateStep::Background, {{"scribe", "Scribe", "Intelligence, Wisdom, Charisma"}}},
      {CreateStep::Species,
       {{"kin", "Kin", "Small or Medium  \xC2\xB7  25 ft."}, {"plain", "Plain", "Medium  \xC2\xB7  30 ft."}}},
      {CreateStep::Abilities, {}},
      {CreateStep::Spells, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    state.step = c.step;
    std::vector<std::vector<std::string>> got;
    for (const ListEntry& e : list_entries(state)) got.push_back({e.id, e.name, e.subtitle});
    EXPECT_EQ(got, c.entries);
  }
}

TEST(ListEntries, ClickingACardChoosesItAndTheChosenOneKeepsItsPicks) {
  CreateState state = chosen("fighter");
  state.step = CreateStep::Class;
  state.toggle_pick(choice_of(state, "class/skills"), "Athletics");
  const auto card_of = [&](std::string_view id) {
    const std::vector<ListEntry> entries = list_entries(state);
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const ListEntry& e) { return e.id == id; });
    return static_cast<size_t>(it - entries.begin());
  };
  const auto list = [&] {
    return draw(state, nullptr, [](CreateCtx& ctx) { create_list_step(ctx, SDL_FRect{kX, 0, 300, 0}, 0.0f); });
  };
  Frame frame = list();
  ASSERT_EQ(frame.hits.size(), shipped().class_order.size());
  EXPECT_FLOAT_EQ(frame.rect(1).y - frame.rect(0).y, 70.0f);

  EXPECT_TRUE(frame.click(card_of("fighter")));
  EXPECT_EQ(state.build.picks.at("class/skills"), std::vector<std::string>{"Athletics"});

  frame = list();
  EXPECT_TRUE(frame.click(card_of("wizard")));
  EXPECT_EQ(state.build.class_, "wizard");
  EXPECT_FALSE(state.build.picks.contains("class/skills"));
}

TEST(Joins, AbilitiesCapitalsAndTexts) {
  const Json pair = Json::array({"STR", "DEX"});
  const struct {
    std::string got, want;
  } cases[] = {
      {join_abilities(Json("STR"), " or "), "Strength"},
      {join_abilities(pair, " or "), "Strength or Dexterity"},
      {join_abilities(Json::array({"WIS", "any"}), ", "), "Wisdom, any"},
      {join_capitalised(Json::array({"light", "medium", "Shields"})), "Light, Medium, Shields"},
      {join_capitalised(Json("simple")), "Simple"},
      {join_texts(Json::array({"Insight", "Religion"}), ", "), "Insight, Religion"},
      {join_texts(Json(), ", "), ""},
      // A damaged entry shows what it can rather than failing the frame.
      {join_abilities(Json::array({"STR", 3, nullptr, "CON"}), ", "), "Strength, Constitution"},
      {join_texts(Json(7), ", "), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(OptionSummary, SpellsShowTheirFirstSentenceOthersTheirWholeDetail) {
  const struct {
    const char* noun;
    const char* detail;
    const char* want;
  } cases[] = {
      {"spell", "Hurl fire. It burns.", "Hurl fire."},
      {"cantrip", "A light. It glows. Long.", "A light."},
      {"spell", "One sentence only.", "One sentence only."},
      {"spell", "Range 1.5 miles.", "Range 1.5 miles."},
      {"feat", "First. Second.", "First. Second."},
      {"spell", "", ""},
  };
  for (const auto& c : cases) {
    Choice choice;
    choice.noun = c.noun;
    EXPECT_EQ(option_summary(choice, ChoiceOption{"v", "V", c.detail, ""}), c.want) << c.detail;
  }
}

TEST(CreateChoice, ChipsTakePicksUpToTheCountAndAFullChoiceRefusesMore) {
  CreateState state = chosen("fighter");
  const size_t options = choice_of(state, "class/skills").options.size();
  Frame frame = draw_choice(state, "class/skills");
  ASSERT_EQ(frame.hits.size(), options);  // every chip takes a click while there is room
  EXPECT_TRUE(frame.click(0));
  frame = draw_choice(state, "class/skills");
  EXPECT_TRUE(frame.click(2));
  const std::vector<std::string> two = choice_of(state, "class/skills").chosen;
  ASSERT_EQ(two.size(), 2u);

  // Full: only the chosen chips are targets, and a click on one gives its place back.
  frame = draw_choice(state, "class/skills");
  ASSERT_EQ(frame.hits.size(), 2u);
  EXPECT_TRUE(frame.click(0));
  EXPECT_EQ(choice_of(state, "class/skills").chosen, std::vector<std::string>{two[1]});
}

TEST(CreateChoice, ASingleChoiceInRowsMustBeClearedBeforeAnotherIsTaken) {
  CreateState state = chosen("fighter");
  const std::string id = "class/fighting_style";
  const Choice& style = choice_of(state, id);
  ASSERT_EQ(style.noun, "option");
  ASSERT_EQ(style.count, 1);
  Frame frame = draw_choice(state, id);
  ASSERT_EQ(frame.hits.size(), style.options.size());
  EXPECT_TRUE(frame.click(1));
  const std::string first = choice_of(state, id).options[1].value;
  EXPECT_EQ(choice_of(state, id).chosen, std::vector<std::string>{first});

  frame = draw_choice(state, id);
  ASSERT_EQ(frame.hits.size(), 1u);  // the other rows take no click
  EXPECT_FALSE(click_hits(frame.hits, kX + 10.0f, frame.rect(0).y - 20.0f));
  EXPECT_TRUE(frame.click(0));
  EXPECT_TRUE(choice_of(state, id).chosen.empty());
}

// Picking the Sage background gives Arcana, which the wizard's skills then no
// longer offer: the class step says so where the pick was, in red, until another is taken.
TEST(CreateChoice, APickTheRulesTookBackIsExplainedWhereItWas) {
  CreateState state = chosen("wizard", "soldier", "human");
  state.toggle_pick(choice_of(state, "class/skills"), "Arcana");
  state.toggle_pick(choice_of(state, "class/skills"), "Medicine");
  ASSERT_EQ(choice_of(state, "class/skills").chosen.size(), 2u);
  EXPECT_TRUE(taken_back_notes(state, choice_of(state, "class/skills")).empty());

  state.set_background("sage");
  const Choice& skills = choice_of(state, "class/skills");
  EXPECT_EQ(skills.chosen, std::vector<std::string>{"Medicine"});
  EXPECT_EQ(taken_back_notes(state, skills),
            std::vector<std::string>{"Arcana now comes from your background; choose another skill."});
  // Reddish ink within the block as drawn on the page.
  const auto red_in = [&](const Frame& frame) {
    vaun::test::Page& page = vaun::test::Page::get();
    page.read();
    long n = 0;
    for (int y = 20; y < static_cast<int>(frame.end); ++y) {
      for (int x = static_cast<int>(kX); x < static_cast<int>(kX + kWidth); ++x) {
        const auto p = page.at(x, y);
        n += p.r > 60 && p.r > p.g * 3 / 2 ? 1 : 0;
      }
    }
    return n;
  };
  const Frame noted = draw_choice(state, "class/skills");
  EXPECT_GT(red_in(noted), 100);

  // Another skill taken, the note goes and its line with it.
  state.toggle_pick(choice_of(state, "class/skills"), "Insight");
  EXPECT_TRUE(taken_back_notes(state, choice_of(state, "class/skills")).empty());
  const Frame plain = draw_choice(state, "class/skills");
  EXPECT_EQ(red_in(plain), 0);
  EXPECT_GT(noted.end, plain.end + 15.0f);
}

// How a screen reader meets each option of a drawn choice: the roles of the nodes named
// for it, and whether the one it can press is read with the option's explanation.
struct OptionNodes {
  std::vector<vaun::ui::Role> roles;
  bool pressable_explained = false;
};

OptionNodes nodes_named(std::string_view name) {
  OptionNodes found;
  const vaun::ui::NodeFrame& frame = vaun::ui::frame_nodes().last();
  for (const vaun::ui::Node& node : frame.nodes) {
    if (frame.name(node).rfind(name, 0) != 0) continue;
    found.roles.push_back(node.role);
    if (node.action != vaun::ui::Action::None && !node.has(vaun::ui::kDisabled)) {
      found.pressable_explained = frame.description(node).find(name) != std::string::npos;
    }
  }
  return found;
}

// A row that can be taken is one node, its explanation read after its name; one that
// a full choice refuses keeps its explanation in a text node beside it.
TEST(CreateChoice, AnOptionIsReadOnceWithItsExplanation) {
  using vaun::ui::Role;
  const struct {
    const char* class_id;
    const char* background;
    const char* choice;
    Role role;
  } cases[] = {{"wizard", "soldier", "class/cantrips", Role::ListItem},
               {"cleric", "soldier", "class/cantrips", Role::ListItem}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    CreateState state = chosen(c.class_id, c.background);
    const Choice open = choice_of(state, c.choice);
    // A chip explains any option with a detail; a row, one whose detail it shows only in part.
    const auto explained = [&](const ChoiceOption& option) {
      return c.role == Role::Chip ? !option.detail.empty() : option_summary(open, option) != option.detail;
    };
    draw_choice(state, c.choice);
    const ChoiceOption* refused = nullptr;
    for (const ChoiceOption& option : open.options) {
      SCOPED_TRACE(option.label);
      const OptionNodes nodes = nodes_named(option.label);
      EXPECT_EQ(nodes.roles, std::vector<Role>{c.role});
      EXPECT_EQ(nodes.pressable_explained, explained(option));
      if (explained(option)) refused = &option;
    }
    ASSERT_NE(refused, nullptr) << "no option of the choice has an explanation";
    // Filled to its count with others: the options left over take no press.
    for (int i = 0; i < open.count; ++i) state.toggle_pick(choice_of(state, c.choice), open.options[i].value);
    ASSERT_GE(refused - open.options.data(), open.count);
    draw_choice(state, c.choice);
    const OptionNodes nodes = nodes_named(refused->label);
    ASSERT_FALSE(nodes.roles.empty());
    EXPECT_EQ(nodes.roles.back(), Role::StaticText) << refused->label << " is read without its explanation";
  }
}

TEST(Filter, MatchesNamesAndForSpellsSchoolsAndLevels) {
  const Rules& rules = shipped();
  const ChoiceOption fire_bolt{"Fire Bolt", "Fire Bolt", "", ""};
  const ChoiceOption magic_missile{"Magic Missile", "Magic Missile", "", ""};
  const ChoiceOption sleep{"Sleep", "Sleep", "", ""};
  const ChoiceOption athletics{"Athletics", "Athletics", "", ""};
  const struct {
    const char* text;
    const ChoiceOption& option;
    bool matches;
  } cases[] = {
      {"", sleep, true},
      {"   ", sleep, true},
      {"fire", fire_bolt, true},
      {"FIRE b", fire_bolt, true},
      {"fire", magic_missile, false},
      {"evocation", fire_bolt, true},
      {"Evoc", magic_missile, true},
      {"evocation", sleep, false},
      {"cantrip", fire_bolt, true},
      {"cantrip", magic_missile, false},
      {"level 1", magic_missile, true},
      {"level 1", fire_bolt, false},
      {"level 1 evocation", magic_missile, true},
      {"level 1 evocation", sleep, false},
      {"level 2", magic_missile, false},
      {"ath", athletics, true},
      {"level 1", athletics, false},
      {"zzz", fire_bolt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter_matches(ListFilter{c.text}, c.option, &rules), c.matches) << c.text << " / " << c.option.label;
  }
  // Without rules only names count.
  EXPECT_FALSE(filter_matches(ListFilter{"evocation"}, fire_bolt, nullptr));
  EXPECT_TRUE(filter_matches(ListFilter{"bolt"}, fire_bolt, nullptr));
}

using vaun::test::typed;
using vaun::test::key;

TEST(Filter, TypingAddsBackspaceTakesBackOneCharacter) {
  ListFilter filter;
  EXPECT_FALSE(filter_handle_event(filter, key(SDLK_BACKSPACE)));  // nothing to take back
  EXPECT_TRUE(filter_handle_event(filter, typed("Fi")));
  EXPECT_TRUE(filter_handle_event(filter, typed("re \xC3\xA9")));
  EXPECT_EQ(filter.text, "Fire \xC3\xA9");
  EXPECT_TRUE(filter_handle_event(filter, key(SDLK_BACKSPACE)));
  EXPECT_EQ(filter.text, "Fire ");  // the whole two-byte character
  EXPECT_FALSE(filter_handle_event(filter, key(SDLK_A)));
  EXPECT_EQ(filter.text, "Fire ");

  // A paste longer than the box holds is cut on a character's edge.
  ListFilter full;
  const std::string long_text = std::string(kFilterLimit - 1, 'a') + "\xC3\xA9" + "tail";
  EXPECT_TRUE(filter_handle_event(full, typed(long_text.c_str())));
  EXPECT_EQ(full.text, std::string(kFilterLimit - 1, 'a'));
  EXPECT_TRUE(filter_handle_event(full, typed("b")));
  EXPECT_EQ(full.text.size(), kFilterLimit);
  EXPECT_TRUE(filter_handle_event(full, typed("c")));
  EXPECT_EQ(full.text.size(), kFilterLimit);
}

// The filter box is a text field like the others: the same keys, one line, its cap,
// and its clipboard menu on a right press.
TEST(Filter, EditsAsEveryTextFieldDoes) {
  // The clipboard lives with the video subsystem; it stays up for the canvas's sake.
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
  ListFilter filter;
  for (const char* t : {"fire", " bolt"}) filter_handle_event(filter, typed(t));
  EXPECT_TRUE(filter_handle_event(filter, key(SDLK_BACKSPACE, SDL_KMOD_LCTRL)));
  EXPECT_EQ(filter.text, "fire ");
  EXPECT_TRUE(filter_handle_event(filter, key(SDLK_A, SDL_KMOD_LCTRL)));
  filter_handle_event(filter, typed("light"));
  EXPECT_EQ(filter.text, "light");
  EXPECT_TRUE(filter_handle_event(filter, key(SDLK_Z, SDL_KMOD_LCTRL)));
  EXPECT_EQ(filter.text, "fire ");
  EXPECT_EQ(filter.anchor, 0u) << "the undo gives back what was selected";
  filter_handle_event(filter, key(SDLK_END));
  ASSERT_TRUE(SDL_SetClipboardText(("level\n1 " + std::string(kFilterLimit, 'x')).c_str()));
  EXPECT_TRUE(filter_handle_event(filter, key(SDLK_V, SDL_KMOD_LCTRL)));
  EXPECT_EQ(filter.text, "fire level 1") << "one line, and the word that did not fit is left out";

  // Two long lists, each with its own box; the cantrips' has the keyboard.
  CreateState state = chosen("wizard");
  ListFilters filters;
  filters.focus = "class/cantrips";
  filters.by_choice["class/cantrips"] = filter;
  ListFilter& cantrips = filters.by_choice["class/cantrips"];
  const Choice first = choice_of(state, "class/cantrips");
  const Choice second = choice_of(state, "class/spellbook");
  const Frame frame = draw(state, &filters, [&](CreateCtx& ctx) {
    create_choice(ctx, first);
    create_choice(ctx, second);
  });
  ASSERT_GT(cantrips.drawn.w, 0.0f);
  EXPECT_TRUE(frame.click(1));  // CLEAR, over the box
  EXPECT_EQ(cantrips.text, "");
  EXPECT_TRUE(filter_handle_event(filters, key(SDLK_Z, SDL_KMOD_LCTRL)));
  EXPECT_EQ(cantrips.text, "fire level 1") << "a cleared filter comes back with an undo";

  // A right press on the other box gives it the keyboard and opens its menu.
  SDL_Event right{};
  right.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  right.button.button = SDL_BUTTON_RIGHT;
  const SDL_FRect book = filters.by_choice["class/spellbook"].drawn;
  ASSERT_GT(book.y, cantrips.drawn.y);
  EXPECT_TRUE(filter_menu_event(filters, right, book.x + 50.0f, book.y + 10.0f));
  EXPECT_EQ(filters.focus, "class/spellbook");
  EXPECT_TRUE(filters.by_choice["class/spellbook"].menu.open);
  EXPECT_FALSE(cantrips.menu.open);
  EXPECT_TRUE(filter_menu_event(filters, typed("x"), 0.0f, 0.0f)) << "the open menu takes the typing";
  EXPECT_TRUE(filter_menu_event(filters, key(SDLK_ESCAPE), 0.0f, 0.0f));
  EXPECT_FALSE(filters.by_choice["class/spellbook"].menu.open);
  EXPECT_EQ(filters.text_of("class/spellbook"), "");
  EXPECT_EQ(cantrips.text, "fire level 1");
}

TEST(Filter, NarrowsLongListsKeepsChosenOptionsAndClears) {
  CreateState state = chosen("wizard");
  const std::string id = "class/cantrips";
  const Choice& cantrips = choice_of(state, id);
  ASSERT_GT(cantrips.options.size(), kFilterAbove);
  state.toggle_pick(choice_of(state, id), "Light");  // an Evocation cantrip
  state.toggle_pick(choice_of(state, id), "Mage Hand");  // a Conjuration one

  size_t evocations = 0;
  for (const ChoiceOption& o : choice_of(state, id).options) {
    evocations += o.value != "Mage Hand" && filter_matches(ListFilter{"evocation"}, o, &shipped()) ? 1 : 0;
  }
  ASSERT_GT(evocations, 1u);

  const struct {
    const char* text;
    size_t rows;
  } cases[] = {
      {"", choice_of(state, id).options.size()},
      {"evocation", evocations + 1},  // Mage Hand stays: it is chosen
      {"zzz", 2},                      // only the chosen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ListFilters filters = typed_over(id, c.text);
    const Frame frame = draw_choice(state, id, &filters);
    // The box is a target (it takes the keyboard); a typed filter adds CLEAR over it.
    const size_t clear = c.text[0] == '\0' ? 0 : 1;
    EXPECT_EQ(frame.hits.size(), c.rows + 1 + clear);
    if (clear == 1) {
      EXPECT_TRUE(frame.click(1));
      EXPECT_TRUE(filters.text_of(id).empty());
    }
  }

  // A short list is never narrowed.
  CreateState fighter = chosen("fighter");
  ListFilters filters = typed_over("class/skills", "zzz");
  const Frame frame = draw_choice(fighter, "class/skills", &filters);
  EXPECT_EQ(frame.hits.size(), choice_of(fighter, "class/skills").options.size());
}

TEST(Filter, OnlyAStepWithALongListTakesTyping) {
  EXPECT_TRUE(step_has_filter([] {
    CreateState s = chosen("wizard");
    s.step = CreateStep::Spells;
    return s;
  }()));
  // A cleric's class step offers five skills and two orders; the abilities and details steps no list.
  CreateState cleric = chosen("cleric");
  for (CreateStep step : {CreateStep::Class, CreateStep::Abilities, CreateStep::Details}) {
    cleric.step = step;
    EXPECT_FALSE(step_has_filter(cleric)) << static_cast<int>(step);
  }
}

TEST(Filter, TheScreenGivesTypingToTheFilterOnlyWhereALongListIsShown) {
  CreateScreen screen;
  screen.init(&shipped());
  screen.state = chosen("wizard");
  screen.state.step = CreateStep::Spells;
  Model model;
  const auto frame = [&] {
    screen.draw(vaun::test::sheet_page().painter(), model, SDL_FRect{0, 0, 1600, 1000}, 1.0f, 1.0f / 60.0f);
  };
  frame();
  EXPECT_TRUE(screen.handle_event(typed("evoc"), 0, 0));
  EXPECT_TRUE(screen.handle_event(key(SDLK_BACKSPACE), 0, 0));
  const std::string first = screen.filters.focus;
  EXPECT_EQ(screen.filters.text_of(first), "evo");
  frame();
  EXPECT_EQ(screen.filters.text_of(first), "evo");  // kept while the step stays

  screen.state.step = CreateStep::Abilities;
  frame();
  EXPECT_TRUE(screen.filters.by_choice.empty());  // a new step starts unfiltered
  EXPECT_FALSE(screen.handle_event(typed("x"), 0, 0));
  EXPECT_TRUE(screen.filters.by_choice.empty());
}

// The wizard's spells step shows two long lists, each with its own box: typing
// narrows the list whose box has the keyboard, a press on the other box moves the
// keyboard there, and each box counts its own list's matches.
TEST(Filter, EachBoxNarrowsOnlyItsOwnList) {
  CreateScreen screen;
  screen.init(&shipped());
  screen.state = chosen("wizard");
  screen.state.step = CreateStep::Spells;
  Model model;
  // Tall enough for every row of both lists to be a target.
  const auto frame = [&] {
    vaun::test::one_frame([&] {
      screen.draw(vaun::test::sheet_page().painter(), model, SDL_FRect{0, 0, 1600, 60000}, 1.0f, 1.0f / 60.0f);
    });
  };
  // The described rows of the body, or the filter boxes (not their CLEAR), in drawing order.
  const auto targets = [&](float height) {
    std::vector<SDL_FRect> found;
    for (const Hit& hit : screen.hits) {
      const SDL_FRect r = vaun::test::rect_of(hit);
      const bool row =
          height > 40.0f ? r.h >= height : std::abs(r.h - height) < 0.5f && r.w > 100.0f;
      if (r.y > 104.0f && row) found.push_back(r);
    }
    return found;
  };
  const Choice cantrips = choice_of(screen.state, "class/cantrips");
  const Choice book = choice_of(screen.state, "class/spellbook");
  const auto matching = [&](const Choice& choice, const char* text) {
    return filter_match_count(ListFilter{text}, choice, &shipped());
  };
  ASSERT_GT(cantrips.options.size(), kFilterAbove);
  ASSERT_GT(book.options.size(), kFilterAbove);
  frame();
  ASSERT_EQ(targets(38.0f).size(), 2u) << "one box over each long list";
  EXPECT_EQ(targets(46.0f).size(), cantrips.options.size() + book.options.size());

  // The first list's box has the keyboard.
  screen.handle_event(typed("fire"), 0, 0);
  frame();
  ASSERT_GT(matching(cantrips, "fire"), 0u);
  EXPECT_EQ(targets(46.0f).size(), matching(cantrips, "fire") + book.options.size());

  // A press on the spellbook's box gives it the keyboard; the cantrips stay narrowed.
  const SDL_FRect book_box = targets(38.0f).at(1);
  screen.handle_event(vaun::test::press_at(), book_box.x + 60.0f, book_box.y + 10.0f);
  frame();
  screen.handle_event(typed("level 1 evocation"), 0, 0);
  frame();
  ASSERT_GT(matching(book, "level 1 evocation"), 0u);
  EXPECT_EQ(targets(46.0f).size(), matching(cantrips, "fire") + matching(book, "level 1 evocation"));
  EXPECT_EQ(screen.filters.text_of("class/cantrips"), "fire");
  EXPECT_EQ(screen.filters.text_of("class/spellbook"), "level 1 evocation");

  // Escape clears the box with the keyboard, and only that one.
  screen.handle_event(key(SDLK_ESCAPE), 0, 0);
  EXPECT_EQ(screen.filters.text_of("class/spellbook"), "");
  EXPECT_EQ(screen.filters.text_of("class/cantrips"), "fire");
}

TEST(Filter, TheCountIsOfMatchesNotOfWhatIsShown) {
  CreateState state = chosen("wizard");
  state.toggle_pick(choice_of(state, "class/cantrips"), "Mage Hand");  // no evocation, so shown only as chosen
  const Choice& cantrips = choice_of(state, "class/cantrips");
  size_t evocations = 0;
  for (const ChoiceOption& o : cantrips.options) {
    evocations += to_lower(text_or(find(shipped().spells, o.value), "school", "")) == "evocation" ? 1 : 0;
  }
  ASSERT_GT(evocations, 0u);
  EXPECT_EQ(filter_match_count(ListFilter{"evocation"}, cantrips, &shipped()), evocations);
  EXPECT_EQ(filter_match_count(ListFilter{""}, cantrips, &shipped()), cantrips.options.size());
  EXPECT_EQ(filter_match_count(ListFilter{"zzz"}, cantrips, &shipped()), 0u);
}

// The abilities step's columns.
constexpr float kScore = kX + 210.0f;
constexpr float kBonus = kX + 360.0f;

struct Abilities {
  CreateState state = chosen("fighter");
  int32_t swap_pick = -1;
  int rolls = 0;
  std::function<void()> on_roll = [this] { ++rolls; };

  Frame draw(float width = kWidth, float scale = 1.0f) {
    return ::draw(
        state, nullptr, [this](CreateCtx& ctx) { create_abilities(ctx, on_roll, swap_pick); }, width, scale);
  }
};

// Read aloud, every control of the table says which ability it is for: no two share
// a name (and so an id), and a row's bonus chips name their ability.
TEST(AbilitiesStep, EveryControlOfTheTableIsReadAsItsOwn) {
  Abilities a;
  a.draw();
  const vaun::ui::NodeFrame& frame = vaun::ui::frame_nodes().last();
  std::vector<std::string> names;
  for (const vaun::ui::Node& node : frame.nodes) {
    if (node.action != vaun::ui::Action::None) names.emplace_back(frame.name(node));
  }
  for (const char* name : {"+2 to Strength", "+1 to Strength", "+2 to Constitution", "+1 to Constitution"}) {
    EXPECT_EQ(std::ranges::count(names, name), 1) << name;
  }
  std::vector<std::string> sorted = names;
  std::ranges::sort(sorted);
  EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end()) << "two controls read alike";
}

TEST(AbilitiesStep, MethodChipsAndTheRollAskedForOnce) {
  Abilities a;
  Frame frame = a.draw();
  ASSERT_GE(frame.hits.size(), kScoreMethods.size());
  EXPECT_TRUE(frame.click(1));
  EXPECT_EQ(a.state.build.method, "point_buy");
  EXPECT_EQ(a.state.build.base, (Scores{8, 8, 8, 8, 8, 8}));
  EXPECT_EQ(a.rolls, 0);

  EXPECT_TRUE(frame.click(2));
  EXPECT_EQ(a.state.build.method, "rolled");
  EXPECT_EQ(a.rolls, 1);
  // No scores yet: the score cells wait for the server.
  frame = a.draw();
  EXPECT_TRUE(frame.at_x(kScore + 30.0f).empty());

  a.state.rolled = Scores{12, 17, 9, 14, 11, 15};
  frame = a.draw();
  EXPECT_TRUE(frame.click(2));
  EXPECT_EQ(a.rolls, 1);  // already rolled: never again
  EXPECT_EQ(a.draw().at_x(kScore + 30.0f).size(), 6u);
}

TEST(AbilitiesStep, PointBuySteppersFollowTheBudget) {
  Abilities a;
  a.state.set_method("point_buy");
  Frame frame = a.draw();
  EXPECT_TRUE(frame.at_x(kScore).empty());  // every "−" is off at 8
  std::vector<size_t> plus = frame.at_x(kScore + 92.0f);
  ASSERT_EQ(plus.size(), 6u);
  EXPECT_TRUE(frame.click(plus[DEX]));
  EXPECT_EQ(a.state.build.base[DEX], 9);

  frame = a.draw();
  const std::vector<size_t> minus = frame.at_x(kScore);
  ASSERT_EQ(minus.size(), 1u);
  EXPECT_TRUE(frame.click(minus[0]));
  EXPECT_EQ(a.state.build.base[DEX], 8);

  // 26 spent with a 13: its next point would cost 2, so only the 11 and the 8s may rise.
  a.state.build.base = Scores{15, 15, 13, 11, 8, 8};
  a.state.recompute();
  frame = a.draw();
  plus = frame.at_x(kScore + 92.0f);
  ASSERT_EQ(plus.size(), 3u);
  EXPECT_TRUE(frame.click(plus[0]));
  EXPECT_EQ(a.state.build.base, (Scores{15, 15, 13, 12, 8, 8}));
  EXPECT_TRUE(a.draw().at_x(kScore + 92.0f).empty());  // all 27 spent
}

TEST(AbilitiesStep, BackgroundBonusChipsAndTheSpread) {
  Abilities a;  // a soldier: STR, DEX, CON
  ASSERT_EQ(a.state.build.bonus, (Scores{2, 1, 0, 0, 0, 0}));
  Frame frame = a.draw();
  // The "+2" chips of the three rows, then "Or +1 to all three" below them.
  std::vector<size_t> at_bonus = frame.at_x(kBonus);
  ASSERT_EQ(at_bonus.size(), 4u);
  EXPECT_TRUE(frame.click(at_bonus[CON]));
  EXPECT_EQ(a.state.build.bonus, (Scores{0, 1, 2, 0, 0, 0}));

  frame = a.draw();
  EXPECT_TRUE(frame.click(frame.at_x(kBonus)[3]));
  EXPECT_EQ(a.state.build.bonus, (Scores{1, 1, 1, 0, 0, 0}));

  frame = a.draw();
  EXPECT_TRUE(frame.click(frame.at_x(kBonus)[STR]));
  EXPECT_EQ(a.state.build.bonus, (Scores{2, 0, 0, 0, 0, 0}));
  // Another background's abilities get chips; the others an em dash and no target.
  a.state.set_background("sage");
  EXPECT_EQ(a.draw().at_x(kBonus).size(), 4u);
  EXPECT_EQ(allowed_bonus_abilities(a.state), (std::vector<int>{CON, INT, WIS}));
}

// Zoomed in, the columns close up; the spread chip stays under the "+2" chips.
TEST(AbilitiesStep, TheSpreadChipFollowsTheBonusColumnAtEveryZoom) {
  const struct {
    float width, scale;
  } cases[] = {
      {kWidth, 1.0f},     // the natural columns
      {760.0f, 1.4641f},  // the smallest window four zoom steps in
      {900.0f, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
    // A soldier's STR, DEX and CON get chips; under point buy no shortcut follows
    // the spread chip, so it is the last target.
    Abilities a;
    a.state.set_method("point_buy");
    const Frame frame = a.draw(c.width, c.scale);
    const float bonus = ability_columns(kX, c.width, c.scale).bonus;
    EXPECT_EQ(frame.at_x(bonus).size(), 4u);  // three "+2" chips and the spread
    ASSERT_FALSE(frame.hits.empty());
    EXPECT_FLOAT_EQ(vaun::test::rect_of(frame.hits.back()).x, bonus);
    EXPECT_TRUE(frame.click(frame.hits.size() - 1));
    EXPECT_EQ(a.state.build.bonus, (Scores{1, 1, 1, 0, 0, 0}));
  }
}

TEST(AbilitiesStep, TwoClicksSwapAScoreAndTheSameOneTwiceOnlyUnpicks) {
  Abilities a;
  const Scores before = a.state.build.base;
  Frame frame = a.draw();
  const std::vector<size_t> cells = frame.at_x(kScore + 30.0f);
  ASSERT_EQ(cells.size(), 6u);

  EXPECT_TRUE(frame.click(cells[STR]));
  EXPECT_EQ(a.swap_pick, STR);
  EXPECT_TRUE(frame.click(cells[STR]));
  EXPECT_EQ(a.swap_pick, -1);
  EXPECT_EQ(a.state.build.base, before);

  EXPECT_TRUE(frame.click(cells[STR]));
  EXPECT_TRUE(frame.click(cells[CHA]));
  EXPECT_EQ(a.swap_pick, -1);
  EXPECT_EQ(a.state.build.base[STR], before[CHA]);
  EXPECT_EQ(a.state.build.base[CHA], before[STR]);
}

// A score picked for a swap is read as a toggle that is on, so a player who cannot
// see its highlight hears which one the second press trades with.
TEST(AbilitiesStep, AScorePickedForASwapIsReadAsPicked) {
  Abilities a;
  Frame frame = a.draw();
  EXPECT_TRUE(frame.click(frame.at_x(kScore + 30.0f).at(DEX)));
  a.draw();
  const vaun::ui::NodeFrame& nodes = vaun::ui::frame_nodes().last();
  int cells = 0;
  for (const vaun::ui::Node& node : nodes.nodes) {
    if (nodes.name(node) != "Dexterity" && nodes.name(node) != "Strength") continue;
    SCOPED_TRACE(std::string(nodes.name(node)));
    ++cells;
    EXPECT_EQ(node.role, vaun::ui::Role::Chip);
    EXPECT_EQ(node.action, vaun::ui::Action::Toggle);
    EXPECT_EQ(node.has(vaun::ui::kSelected), nodes.name(node) == "Dexterity");
  }
  EXPECT_EQ(cells, 2);
}

TEST(AbilitiesStep, MainAbilitiesAndTheBestScoresShortcut) {
  Abilities a;  // a fighter: Strength or Dexterity
  std::vector<int> main;
  for (int i = STR; i <= CHA; ++i) {
    if (is_main_ability(a.state, i)) main.push_back(i);
  }
  EXPECT_EQ(main, (std::vector<int>{STR, DEX}));
  a.state.swap_scores(STR, INT);
  Frame frame = a.draw();
  // The shortcut is the last target and puts the 15 back where the class needs it.
  EXPECT_TRUE(frame.click(frame.hits.size() - 1));
  EXPECT_EQ(a.state.build.base[STR], 15);

  // Hidden under point buy and before a class is chosen: the spread chip is then the last target.
  const auto last_target_x = [&] { return vaun::test::rect_of(a.draw().hits.back()).x; };
  EXPECT_FLOAT_EQ(last_target_x(), kX);
  a.state.set_method("point_buy");
  EXPECT_FLOAT_EQ(last_target_x(), kBonus);
  a.state.set_method("standard");
  a.state.build.class_.clear();
  a.state.recompute();
  EXPECT_FALSE(is_main_ability(a.state, STR));
  EXPECT_FLOAT_EQ(last_target_x(), kBonus);
}

}  // namespace

namespace vaun::client {
namespace {

// The score table in every body width from the widest down to the smallest
// window four zoom steps in: the columns keep their order and room for their
// cells, and the TOTAL column ends inside the body.
TEST(AbilityColumns, CloseUpInNarrowBodiesAndKeepTheTotalInside) {
  const struct {
    float width, scale;
    bool main_below;
  } cases[] = {
      {900, 1.0f, false},      // room to spare: the natural places
      {620, 1.0f, false},      // exactly the natural table
      {760, 1.4641f, true},    // the smallest window four steps in
      {481, 1.0f, true},       // the least the cells need
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
    const float x = 70.0f;
    const AbilityColumns cols = ability_columns(x, c.width, c.scale);
    EXPECT_EQ(cols.main_below, c.main_below);
    EXPECT_GE(cols.score - cols.name, 130.0f * c.scale - 0.01f);
    EXPECT_GE(cols.bonus - cols.score, 136.0f * c.scale - 0.01f);
    EXPECT_GE(cols.total - cols.bonus, 125.0f * c.scale - 0.01f);
    EXPECT_LE(cols.total + kAbilityTotalWidth * c.scale, x + std::max(c.width, 620.0f * c.scale) + 0.01f);
    if (c.width >= 620.0f * c.scale) {
      EXPECT_FLOAT_EQ(cols.total, x + 530.0f * c.scale);
    } else {
      EXPECT_LE(cols.total + kAbilityTotalWidth * c.scale, x + c.width + 0.01f);
    }
  }
}

}  // namespace
}  // namespace vaun::client
