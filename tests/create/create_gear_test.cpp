// The equipment step drawn on a software canvas with the shipped rules, and
// clicked through the targets it records, as a player's clicks are: which kit
// each card stores, what the purse and the pack become, and the armour class
// each class card promises.
#include "create/create_gear.h"
#include "create/create_screen.h"
#include "create/create_state.h"

#include "../sheet/sheet_page.h"
#include "hit_rects.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/game_rules.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vaun::client;

// Every state here points at the rules game_rules returns.
const Rules& shipped() { return vaun::test::game_rules(); }

// Attaches the rules and recomputes before setting class, background and human species, then
// places the state on the Gear step.
CreateState chosen(std::string_view class_id, std::string_view background) {
  CreateState state;
  state.rules = &shipped();
  state.recompute();
  state.set_class(class_id);
  state.set_background(background);
  state.set_species("human");
  state.step = CreateStep::Gear;
  return state;
}

// The targets one drawn frame recorded and the y its drawing ended at. click presses the middle of
// the i-th target, as a player's click would, and returns what click_hits reports.
struct Frame {
  std::vector<Hit> hits;
  float end = 0.0f;

  bool click(size_t i) const {
    const SDL_FRect r = rect(i);
    return click_hits(hits, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
  }
  // Where the i-th target stood, in the frame drawn last.
  SDL_FRect rect(size_t i) const { return vaun::test::rect_of(hits.at(i)); }
};

// Draws content into a 1600-wide, very tall area on the shared test page, starting at y, and
// records its hits into the returned frame. end is the y the context reached, so a test can
// measure the height used.
Frame draw(CreateState& state, const std::function<void(CreateCtx&)>& content, float y = 20.0f) {
  Frame frame;
  vaun::test::Page& page = vaun::test::sheet_page();
  CreateUi ui{page.painter(), -1.0f, -1.0f, SDL_FRect{0, 0, 1600, 100000}, &frame.hits};
  CreateCtx ctx{ui, state, 40.0f, 680.0f, y, nullptr};
  vaun::test::one_frame([&] { content(ctx); });
  frame.end = ctx.y;
  return frame;
}

Frame draw_step(CreateState& state) { return draw(state, create_gear_step); }

// The number of equipment kits the shipped class or background offers. Any collection name other
// than "class" reads the backgrounds.
size_t kit_count(std::string_view collection, std::string_view id) {
  const Rules& rules = shipped();
  const Json& entry = find(collection == "class" ? rules.classes : rules.backgrounds, id);
  return entry.at("equipment").size();
}

// True when an inventory item carries exactly this name.
bool carries(const Character& c, std::string_view name) {
  return std::any_of(c.inventory.begin(), c.inventory.end(), [&](const auto& item) { return item.name == name; });
}

// Bare rules with two items let aliases be checked. Items are listed in order with a quantity only
// above 1. An item's first alias stands for it, and unknown names are kept. Choices are worded,
// non-items are skipped, and the gold comes last, 0 GP when none is given.
TEST(KitText, ItemsInOrderThenTheGold) {
  Rules rules;
  rules.items["Quarterstaff"] = Json{{"name", "Quarterstaff"}, {"aliases", Json::array({"Staff"})}};
  rules.items["Rope"] = Json{{"name", "Rope"}, {"aliases", Json::array()}};
  const struct {
    const char* why;
    Json kit;
    std::string text;
  } cases[] = {
      {"gold only", Json{{"id", "B"}, {"gp", 50}, {"items", Json::array()}}, "50 GP"},
      {"no gold still shows 0 GP", Json{{"items", Json::array({Json{{"name", "Rope"}}})}}, "Rope; and 0 GP"},
      {"a quantity of 1 shows no number, 2 does",
       Json{{"gp", 4}, {"items", Json::array({Json{{"name", "Rope"}, {"qty", 1}}, Json{{"name", "Rope"}, {"qty", 2}}})}},
       "Rope, 2 Rope; and 4 GP"},
      {"the first alias stands for the item",
       Json{{"gp", 1}, {"items", Json::array({Json{{"name", "Quarterstaff"}}})}}, "Staff; and 1 GP"},
      {"an unknown item as written", Json{{"gp", 2}, {"items", Json::array({Json{{"name", "Odd Stone"}}})}},
       "Odd Stone; and 2 GP"},
      {"a choice and the tool chosen elsewhere",
       Json{{"gp", 3}, {"items", Json::array({Json{{"choose", "musical instrument"}}, Json{{"same_as", "tools"}}})}},
       "a musical instrument of your choice, the tool you chose; and 3 GP"},
      {"entries that are no items are left out",
       Json{{"gp", 0}, {"items", Json::array({7, Json::object(), Json{{"name", "Rope"}}})}}, "Rope; and 0 GP"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit_text(rules, c.kit), c.text) << c.why;
}

TEST(KitCards, OneRowOfEqualCardsPerSourceEachStoringItsOwnKit) {
  CreateState state = chosen("fighter", "soldier");
  const size_t class_kits = kit_count("class", "fighter");
  const size_t background_kits = kit_count("background", "soldier");
  Frame frame = draw_step(state);
  ASSERT_GE(frame.hits.size(), class_kits + background_kits);

  // The kits differ greatly in length; their cards do not.
  for (size_t i = 1; i < class_kits; ++i) {
    const SDL_FRect card = frame.rect(i);
    const SDL_FRect before = frame.rect(i - 1);
    EXPECT_FLOAT_EQ(card.h, frame.rect(0).h);
    EXPECT_FLOAT_EQ(card.y, frame.rect(0).y);
    // Cards in one row share height and top and stand 14 apart. The background row starts below
    // the whole class row.
    EXPECT_FLOAT_EQ(card.x, before.x + before.w + 14.0f);
  }
  EXPECT_GT(frame.rect(class_kits).y, frame.rect(0).y + frame.rect(0).h);

  // The second class card stores B while the background still holds A. After a redraw, the second
  // background card, at index class_kits + 1, stores B and leaves the class choice alone.
  ASSERT_TRUE(frame.click(1));
  EXPECT_EQ(state.build.class_kit, "B");
  EXPECT_EQ(state.build.background_kit, "A");
  frame = draw_step(state);
  ASSERT_TRUE(frame.click(class_kits + 1));
  EXPECT_EQ(state.build.background_kit, "B");
  EXPECT_EQ(state.build.class_kit, "B");
}

// What the purse and the pack hold after the player clicks the cards.
TEST(KitCards, ThePurseAndThePackFollowTheCardsClicked) {
  // gp is the class kit's gold plus the background's: fighter card 1 with soldier card 0 gives 11
  // + 14 = 25. Cards that give only gold leave the class item out of the pack.
  const struct {
    const char* cls;
    const char* background;
    size_t class_card;
    size_t background_card;
    int32_t gp;
    const char* class_item;  // what the class kit gives, if it is not gold
    bool has_class_item;
  } cases[] = {
      {"fighter", "soldier", 0, 0, 4 + 14, "Chain Mail", true},
      {"fighter", "soldier", 1, 0, 11 + 14, "Studded Leather Armor", true},
      {"fighter", "soldier", 2, 0, 155 + 14, "Chain Mail", false},
      {"fighter", "soldier", 0, 1, 4 + 50, "Chain Mail", true},
      {"fighter", "soldier", 2, 1, 155 + 50, "Studded Leather Armor", false},
      {"wizard", "sage", 0, 0, 5 + 8, "Spellbook", true},
      {"wizard", "sage", 1, 0, 55 + 8, "Spellbook", false},
      {"wizard", "sage", 1, 1, 55 + 50, "Spellbook", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.class_card) + "/" + std::to_string(c.background_card));
    CreateState state = chosen(c.cls, c.background);
    const size_t class_kits = kit_count("class", c.cls);
    // Each click follows a fresh draw, so the targets match the state the previous click left.
    ASSERT_TRUE(draw_step(state).click(c.class_card));
    ASSERT_TRUE(draw_step(state).click(class_kits + c.background_card));
    EXPECT_EQ(state.character.gp, c.gp);
    EXPECT_EQ(carries(state.character, c.class_item), c.has_class_item);
    // The state's problems must equal those of a fresh derive of the same build and rolls.
    EXPECT_EQ(state.problems, derive(shipped(), state.build, state.rolled, nullptr).problems);
  }
}

TEST(KitCards, TheArmourClassOnEachClassCardIsTheOneTheSheetShowsOnceChosen) {
  // For each class card, the label built before the click must show the armour class the character
  // has once that card is chosen.
  for (const char* cls : {"fighter", "wizard", "cleric", "monk"}) {
    CreateState state = chosen(cls, "soldier");
    const size_t kits = kit_count("class", cls);
    std::vector<int32_t> shown;
    for (size_t i = 0; i < kits; ++i) {
      SCOPED_TRACE(std::string(cls) + " card " + std::to_string(i));
      const std::string id = find(shipped().classes, cls).at("equipment")[i].at("id").get<std::string>();
      const std::string label = kit_label(state, &Build::class_kit, id, true);
      ASSERT_TRUE(draw_step(state).click(i));
      EXPECT_EQ(state.build.class_kit, id);
      // The label reads OPTION, the kit id, a separator, then AC and the number.
      EXPECT_EQ(label, "OPTION " + id + "  \xC2\xB7  AC " + std::to_string(state.character.ac));
      shown.push_back(state.character.ac);
    }
    // Background labels carry no armour class.
    EXPECT_EQ(kit_label(state, &Build::background_kit, "B", false), "OPTION B");
    if (std::string_view(cls) == "fighter") {
      // The fighter's first kit gives AC 16.
      EXPECT_EQ(shown.front(), 16) << "chain mail";
    }
  }
}

// A kit entry without equipment still takes space: 40s, 120s and 24s are added below the starting
// 20, with s the theme scale, though no card is recorded. An empty Json or a null entry adds
// nothing.
TEST(KitCards, AnEntryWithoutKitsKeepsAnEmptyRowAndNoEntryDrawsNothing) {
  CreateState state = chosen("fighter", "soldier");
  const Json bare = Json{{"name", "Bare"}};
  const float s = vaun::ui::Theme::get().scale;
  Frame frame = draw(state, [&](CreateCtx& ctx) { kit_cards(ctx, &bare, &Build::class_kit, "From your class", true); });
  EXPECT_TRUE(frame.hits.empty());
  EXPECT_FLOAT_EQ(frame.end, 20.0f + 40.0f * s + 120.0f * s + 24.0f * s);

  const Json none;
  frame = draw(state, [&](CreateCtx& ctx) { kit_cards(ctx, &none, &Build::class_kit, "From your class", true); });
  EXPECT_TRUE(frame.hits.empty());
  EXPECT_FLOAT_EQ(frame.end, 20.0f);
  frame = draw(state, [&](CreateCtx& ctx) { kit_cards(ctx, nullptr, &Build::class_kit, "From your class", true); });
  EXPECT_FLOAT_EQ(frame.end, 20.0f);
}

TEST(GearStep, AKitsOwnChoiceIsAnsweredBelowTheCardsAndFillsThePack) {
  CreateState state = chosen("bard", "soldier");
  // The bard's class kit asks for an instrument. Its option chips come after every card, so index
  // cards is the first chip.
  const size_t cards = kit_count("class", "bard") + kit_count("background", "soldier");
  Frame frame = draw_step(state);
  const auto kit_choice = [](const Choice& c) { return c.id.starts_with("class/kit/"); };
  const auto open = std::find_if(state.choices.begin(), state.choices.end(), kit_choice);
  ASSERT_NE(open, state.choices.end());
  EXPECT_EQ(open->step, "gear");
  EXPECT_EQ(open->label, "Choose musical instrument");
  ASSERT_GT(frame.hits.size(), cards);
  EXPECT_GT(frame.rect(cards).y, frame.rect(0).y + frame.rect(0).h) << "below the cards";

  // The first chip below the cards is the first instrument offered.
  const std::string first = open->options.front().value;
  const std::string id = open->id;  // the click re-derives the choices
  // Clicking the first chip stores its value as the only pick for that choice and puts the
  // instrument in the pack.
  ASSERT_TRUE(frame.click(cards));
  EXPECT_EQ(state.build.picks.at(id), std::vector<std::string>{first});
  EXPECT_TRUE(carries(state.character, first));

  // Gold instead of the kit: the instrument is no longer asked for.
  ASSERT_TRUE(draw_step(state).click(1));
  EXPECT_TRUE(std::none_of(state.choices.begin(), state.choices.end(), kit_choice));
  EXPECT_FALSE(carries(state.character, first));
}

// The sheet beside creation opens on Character and turns to Gear once the step is Gear. After that
// it keeps any tab set later, and each frame draws with the same model.
TEST(GearStep, TheSheetBesideItOpensOnThePackAndThePurse) {
  CreateScreen screen;
  screen.init(&shipped());
  screen.state.set_class("fighter");
  screen.state.set_background("soldier");
  Model model;
  const auto frame = [&] {
    screen.draw(vaun::test::sheet_page().painter(), model, SDL_FRect{0, 0, 1600, 1000}, 10.0f, 1.0f / 60.0f);
  };
  frame();
  EXPECT_EQ(screen.sheet.selected_tab(), "Character");
  screen.state.step = CreateStep::Gear;
  frame();
  EXPECT_EQ(screen.sheet.selected_tab(), "Gear");
  // The player may look elsewhere; the step does not pull the sheet back every frame.
  screen.sheet.set_tab("Character");
  frame();
  EXPECT_EQ(screen.sheet.selected_tab(), "Character");
}

}  // namespace
