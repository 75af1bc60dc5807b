// The drawer's frame: its tabs and their rebuilding, the order and heights of
// the top blocks, the hint, and what clicks and the wheel do.
#include "sheet/drawer.h"

#include "sheet_page.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

// The drawer is 430 wide starting at 200. With 30 of padding on each side, the body starts at 230
// and is 430 − 60 = 370 wide.
const SDL_FRect kRect{200.0f, 0.0f, 430.0f, 1000.0f};
constexpr float kX = 230.0f;  // the rect's left plus the sheet's padding
constexpr float kW = 370.0f;

// The experience of 7000 lies between the floor of 6500 and the next level at 14000, so the level
// bar is drawn. The fighter has no spells, so there is no Spells tab until a test adds one.
Model fighter_model() {
  Model model;
  model.has_character = true;
  model.character = test::fighter();
  model.character.xp = 7000;
  model.xp_floor = 6500;
  model.xp_next = 14000;
  return model;
}

// One frame, with the nodes it registers read by the events that follow, as in the window.
void draw(SheetDrawer& drawer, const Model& model, float now = 1.0f) {
  // Opening and closing a frame around the draw means the nodes this draw registers are the ones
  // later handle_event calls hit-test against.
  ui::frame_nodes().begin_frame(1.0f);
  drawer.draw(test::Page::get().painter(), model, kRect, now, 1.0f / 60.0f);
  ui::frame_nodes().end_frame();
}

std::vector<std::string> labels(const SheetDrawer& d) { return d.tabs.labels; }

TEST(SheetTabs, SpellsAppearBetweenGearAndJournalAndTheSelectionStays) {
  test::sheet_page();
  Model model = fighter_model();
  SheetDrawer drawer;
  // With no tabs built yet, the selection still reads as Character.
  EXPECT_EQ(drawer.selected_tab(), "Character") << "before the first draw";
  draw(drawer, model);
  EXPECT_EQ(labels(drawer), (std::vector<std::string>{"Character", "Gear", "Journal"}));
  // Tab names are matched without regard to case: "journal" and "SPELLS" select Journal and
  // Spells.
  drawer.set_tab("journal");
  EXPECT_EQ(drawer.selected_tab(), "Journal");

  model.character.spells.push_back(SpellEntry{"Shield", 1, "A barrier.", true, ""});
  draw(drawer, model);
  EXPECT_EQ(labels(drawer), (std::vector<std::string>{"Character", "Gear", "Spells", "Journal"}));
  EXPECT_EQ(drawer.selected_tab(), "Journal") << "kept by name";

  drawer.set_tab("SPELLS");
  EXPECT_EQ(drawer.selected_tab(), "Spells");
  model.character.spells.clear();
  draw(drawer, model);
  // When the selected tab vanishes on a rebuild, the selection falls back to Character and nothing
  // is left pending.
  EXPECT_EQ(drawer.selected_tab(), "Character") << "a tab that went away falls back";
  EXPECT_TRUE(drawer.pending_tab.empty());
}

TEST(SheetTabs, ATabAskedForBeforeTheFirstDrawOpensWithIt) {
  test::sheet_page();
  Model model = fighter_model();
  model.character.spells.push_back(SpellEntry{"Shield", 1, "A barrier.", true, ""});
  SheetDrawer drawer;
  drawer.set_tab("Spells");
  // Before the first draw there are no tabs to match against, so the request is held in
  // pending_tab and applied by the first draw.
  EXPECT_EQ(drawer.pending_tab, "Spells");
  draw(drawer, model);
  EXPECT_EQ(drawer.selected_tab(), "Spells");
  EXPECT_TRUE(drawer.pending_tab.empty());

  SheetDrawer without;
  without.set_tab("spells");
  draw(without, fighter_model());
  EXPECT_EQ(without.selected_tab(), "Character") << "no spells: the Character tab";

  SheetDrawer gear;
  gear.set_tab("GEAR");
  draw(gear, fighter_model());
  EXPECT_EQ(gear.selected_tab(), "Gear");
}

TEST(SheetTop, BlocksInOrderAndTheBodyBelowThem) {
  test::Page& page = test::sheet_page();
  const ui::Theme& theme = ui::Theme::get();
  ui::Glossary::get().tooltip_shown = false;
  Model model = fighter_model();
  SheetDrawer drawer;
  draw(drawer, model);
  // 26 above the identity (86), the level bar (30), hit points and combat row (158),
  // the tiles (98), the tab bar (34), the hint (26) and 4 above the body.
  EXPECT_FLOAT_EQ(drawer.content_rect.y, 26.0f + 86.0f + 30.0f + 158.0f + 98.0f + 34.0f + 26.0f + 4.0f);
  // The body spans the padded width and reaches the drawer's bottom at 1000. With the level bar it
  // starts at 462.
  EXPECT_FLOAT_EQ(drawer.content_rect.x, kX);
  EXPECT_FLOAT_EQ(drawer.content_rect.w, kW);
  EXPECT_FLOAT_EQ(drawer.content_rect.y + drawer.content_rect.h, 1000.0f);
  page.read();
  // The hit-point bar under the level bar, the tiles under the combat row, the tab
  // bar's hairline under the tiles.
  const test::Pixel madder = test::pixel_of(theme.color(ui::key::madder));
  // The sample sits at x 250, y 171: 24 + 5 into the hit-points block below the level bar. Red and
  // green are checked against madder within 4.
  const test::Pixel bar = page.at(static_cast<int>(kX) + 20, 26 + 86 + 30 + 24 + 5);
  EXPECT_NEAR(bar.r, madder.r, 4);
  EXPECT_NEAR(bar.g, madder.g, 4);
  const test::Pixel tile = test::pixel_of(theme.color(ui::key::tile));
  // The sample sits at y 340, 40 into the 98-high tiles, and 3 right of the body's left edge.
  const test::Pixel in_tile = page.at(static_cast<int>(kX) + 3, 26 + 86 + 30 + 158 + 40);
  EXPECT_NEAR(in_tile.r, tile.r, 2);
  EXPECT_NEAR(in_tile.b, tile.b, 2);
  const test::Pixel edge = test::pixel_of(theme.color(ui::key::edge));
  // The sample sits at y 431, the last row of the 34-high tab bar, 5 left of the body's right edge
  // at 600.
  const test::Pixel hairline = page.at(static_cast<int>(kX + kW) - 5, 26 + 86 + 30 + 158 + 98 + 33);
  EXPECT_NEAR(hairline.r, edge.r, 2);

  model.xp_next = 0;  // no next level: no level bar
  draw(drawer, model);
  // Without the level bar the body starts 30 higher, at 432.
  EXPECT_FLOAT_EQ(drawer.content_rect.y, 26.0f + 86.0f + 158.0f + 98.0f + 34.0f + 26.0f + 4.0f);
  EXPECT_EQ(drawer.level_up_rect().w, 0.0f);

  // Once a tooltip has been seen the hint goes and the body moves up.
  ui::Glossary::get().tooltip_shown = true;
  draw(drawer, model);
  // Without the 26-high hint the body starts at 406.
  EXPECT_FLOAT_EQ(drawer.content_rect.y, 26.0f + 86.0f + 158.0f + 98.0f + 34.0f + 4.0f);
  // The glossary is a shared singleton, so the flag is put back for the tests that follow.
  ui::Glossary::get().tooltip_shown = false;
}

TEST(SheetTop, TheCompactHeaderAndItsLevelUpButton) {
  test::sheet_page();
  Model model = fighter_model();
  SheetDrawer drawer;
  drawer.compact = true;
  draw(drawer, model);
  // The compact header is 16, plus one line of the 24-size display font, plus 4, plus 20.
  const float header = 16.0f + ui::line_height(ui::Fonts::get().font("display", 24.0f)) + 4.0f + 20.0f;
  EXPECT_FLOAT_EQ(drawer.content_rect.y, header + 34.0f + 26.0f + 4.0f);
  // Without can_level_up the compact header has no button, and the body follows it directly with
  // the tab bar, the hint and the gap.
  EXPECT_EQ(drawer.level_up_rect().w, 0.0f);

  model.can_level_up = true;
  draw(drawer, model);
  EXPECT_FLOAT_EQ(drawer.level_up_rect().x, kX);
  EXPECT_FLOAT_EQ(drawer.level_up_rect().y, header);
  // The 28-high button and a 10 gap below it push the body down by 38.
  EXPECT_FLOAT_EQ(drawer.content_rect.y, header + 28.0f + 10.0f + 34.0f + 26.0f + 4.0f);
}

TEST(SheetEvents, TabsLevelUpSkillsToggleAndWheel) {
  test::sheet_page();
  Model model = fighter_model();
  model.can_level_up = true;
  SheetDrawer drawer;
  int level_ups = 0;
  drawer.on_level_up = [&] { ++level_ups; };
  draw(drawer, model);

  // The LEVEL UP button is consumed; a tab click is not, and scrolls back to the top.
  ASSERT_GT(drawer.level_up_rect().w, 0.0f);
  // A press on LEVEL UP is reported as used and calls on_level_up exactly once.
  EXPECT_TRUE(drawer.handle_event(test::press_at(), drawer.level_up_rect().x + 5, drawer.level_up_rect().y + 5));
  EXPECT_EQ(level_ups, 1);

  // Show all skills: a longer body.
  ASSERT_GT(drawer.skills_toggle_rect().w, 0.0f);
  const float trained_height = drawer.content_height;
  // The toggle press is not reported as used, yet it flips show_all_skills. The longer body
  // appears only on the next draw.
  EXPECT_FALSE(drawer.handle_event(test::press_at(), drawer.skills_toggle_rect().x + 3, drawer.skills_toggle_rect().y + 3));
  EXPECT_TRUE(drawer.show_all_skills);
  draw(drawer, model);
  // Eight extra rows of 26 each make the body 208 taller.
  EXPECT_NEAR(drawer.content_height - trained_height, 8 * 26.0f, 1.0f) << "nine rows a column instead of one";

  // Wheel over the body scrolls it; over the top it does nothing.
  for (int i = 0; i < 30; ++i) draw(drawer, model, 1.0f + static_cast<float>(i) / 60.0f);
  ASSERT_GT(drawer.scroll.max_offset(), 100.0f);
  // y 100 lies in the top blocks, far above the body at 462, so the wheel is ignored and the
  // target stays 0.
  EXPECT_FALSE(drawer.handle_event(test::wheel(-2.0f), kX + 10.0f, 100.0f));
  EXPECT_FLOAT_EQ(drawer.scroll.target, 0.0f);
  EXPECT_TRUE(drawer.handle_event(test::wheel(-2.0f), kX + 10.0f, drawer.content_rect.y + 20.0f));
  // Two notches down move the target to 96, which is 48 a notch. The time of the last draw is
  // stamped as the wheel's time.
  EXPECT_FLOAT_EQ(drawer.scroll.target, 96.0f);
  EXPECT_FLOAT_EQ(drawer.last_wheel, drawer.last_draw);

  draw(drawer, model, 2.0f);
  // Index 1 is Gear, the second tab. The redraw at 2.0 gives it a fresh rect to click.
  const SDL_FRect gear = drawer.tabs.rect_of(1);
  ASSERT_GT(gear.w, 0.0f);
  EXPECT_FALSE(drawer.handle_event(test::press_at(), gear.x + gear.w / 2, gear.y + gear.h / 2));
  EXPECT_EQ(drawer.selected_tab(), "Gear");
  // Switching tabs resets both the offset and the target to zero at once, with no easing back.
  EXPECT_FLOAT_EQ(drawer.scroll.offset, 0.0f);
  EXPECT_FLOAT_EQ(drawer.scroll.target, 0.0f);
}

// The drawer's button and toggle act on a press, and neither does under a panel
// drawn over the drawer.
TEST(SheetEvents, EachControlActsOnAPressButNotUnderAPanelDrawnOverIt) {
  // Each control is pressed once in the open and once under a panel. The case gives the level-ups
  // and the skills toggle state expected when uncovered.
  const struct {
    const char* name;
    bool compact;
    std::function<SDL_FRect(const SheetDrawer&)> control;
    int level_ups;
    bool all_skills;
  } cases[] = {
      {"the level bar's LEVEL UP", false, [](const SheetDrawer& d) { return d.level_up_rect(); }, 1, false},
      {"the compact LEVEL UP", true, [](const SheetDrawer& d) { return d.level_up_rect(); }, 1, false},
      {"the skills toggle", false, [](const SheetDrawer& d) { return d.skills_toggle_rect(); }, 0, true},
  };
  for (const auto& c : cases) {
    for (const bool covered : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (covered ? " under a panel" : ""));
      test::sheet_page();
      Model model = fighter_model();
      model.can_level_up = true;
      SheetDrawer drawer;
      drawer.compact = c.compact;
      int level_ups = 0;
      drawer.on_level_up = [&] { ++level_ups; };
      draw(drawer, model);
      const SDL_FRect control = c.control(drawer);
      ASSERT_GT(control.w, 0.0f);
      if (covered) {
        ui::frame_nodes().begin_frame(1.0f);
        drawer.draw(test::Page::get().painter(), model, kRect, 1.0f, 1.0f / 60.0f);
        // The cover is registered after the drawer's nodes in the same frame, so it lies over them
        // when the press is tested.
        ui::frame_nodes().cover(kRect);
        ui::frame_nodes().end_frame();
      }
      const bool used = drawer.handle_event(test::press_at(), control.x + control.w / 2, control.y + control.h / 2);
      EXPECT_EQ(level_ups, covered ? 0 : c.level_ups);
      // Only a level-up press counts as used. The skills toggle never does, even when it acts.
      EXPECT_EQ(used, !covered && c.level_ups > 0);
      EXPECT_EQ(drawer.show_all_skills, !covered && c.all_skills);
    }
  }
}

TEST(SheetEvents, WhatAZoomedTopDrawsPastTheDrawerIsNotItsToClick) {
  test::sheet_page();
  Model model = fighter_model();
  model.can_level_up = true;
  SheetDrawer drawer;
  drawer.compact = true;
  int level_ups = 0;
  drawer.on_level_up = [&] { ++level_ups; };
  // A drawer only 60 high: the button below its compact header falls outside it.
  ui::frame_nodes().begin_frame(1.0f);
  // The drawer is only 60 high, so the compact header fills it and the level-up button is placed
  // below its bottom.
  drawer.draw(test::Page::get().painter(), model, SDL_FRect{200.0f, 0.0f, 430.0f, 60.0f}, 1.0f, 0.016f);
  ui::frame_nodes().end_frame();
  const SDL_FRect button = drawer.level_up_rect();
  ASSERT_GT(button.y, 60.0f);
  EXPECT_FALSE(drawer.handle_event(test::press_at(), button.x + 4, button.y + 4));
  EXPECT_EQ(level_ups, 0);
  // A body of zero height leaves nowhere for the wheel, so the scroll at y 200 is ignored too.
  EXPECT_FLOAT_EQ(drawer.content_rect.h, 0.0f);
  EXPECT_FALSE(drawer.handle_event(test::wheel(-1.0f), kX + 10, 200.0f));
}

TEST(SheetEvents, AToggleScrolledUnderTheTopCannotBeClicked) {
  test::sheet_page();
  Model model = fighter_model();
  // Thirty features make the Character body long enough to scroll the toggle under the top.
  for (int i = 0; i < 30; ++i) model.character.features.push_back(Feature{"Trait " + std::to_string(i), "Something.", 0, 0, ""});
  SheetDrawer drawer;
  drawer.show_all_skills = true;
  for (int i = 0; i < 10; ++i) draw(drawer, model, 1.0f + static_cast<float>(i) / 60.0f);
  // Setting both target and offset to the maximum skips the easing, so the next draw is fully
  // scrolled.
  drawer.scroll.target = drawer.scroll.offset = drawer.scroll.max_offset();
  draw(drawer, model, 2.0f);
  EXPECT_EQ(drawer.skills_toggle_rect().w, 0.0f) << "scrolled away";
}

TEST(SheetFrame, ASteadyFrameCreatesNoText) {
  test::sheet_page();
  Model model = fighter_model();
  model.character.spells.push_back(SpellEntry{"Shield", 1, "A barrier of force.", true, "1 reaction"});
  model.journal.push_back(JournalEntry{"Marrow Ford", "here", "A ford in the reeds."});
  model.companions.push_back(Companion{"Odile", "ferrywoman", "wary"});
  for (const char* tab : {"Character", "Gear", "Spells", "Journal"}) {
    SCOPED_TRACE(tab);
    SheetDrawer drawer;
    drawer.set_tab(tab);
    // Three draws build whatever text the tab needs; the fourth, with nothing changed, must create
    // none.
    for (int i = 0; i < 3; ++i) draw(drawer, model);
    const auto texts = ui::Fonts::get().texts_created;
    draw(drawer, model);
    EXPECT_EQ(ui::Fonts::get().texts_created, texts);
    EXPECT_EQ(drawer.selected_tab(), tab);
  }
}

}  // namespace
}  // namespace vaun::client
