// The sheet's fixed top: identity lines, the hit-point bar's notches and hatched
// temporary hit points, death saves, the combat numbers' explanations, the
// ability tiles and the heights every block takes.
#include "sheet/vitals.h"

#include "sheet_page.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

// The same separator as the identity lines use.
#define DOT "  \xC2\xB7  "

// Parts joined by the dot are species, then class with its level, then subclass. An empty part is
// skipped, and with no class the middle part reads "Level N".
TEST(Identity, LinesLeaveOutWhatIsEmpty) {
  struct Case {
    const char* species;
    const char* class_;
    const char* subclass;
    int level;
    const char* line;
  };
  for (const Case& c : {Case{"", "", "", 1, "Level 1"}, Case{"Human", "Fighter", "", 5, "Human" DOT "Fighter 5"},
                        Case{"Elf", "Wizard", "Evoker", 7, "Elf" DOT "Wizard 7" DOT "Evoker"},
                        Case{"", "Rogue", "", 3, "Rogue 3"}, Case{"Dwarf", "", "", 2, "Dwarf" DOT "Level 2"}}) {
    Character ch;
    ch.species = c.species;
    ch.class_ = c.class_;
    ch.subclass = c.subclass;
    ch.level = c.level;
    EXPECT_EQ(identity_line(ch), c.line);
  }
  Character ch;
  // The background line is upper-cased, and a dot appears only between two non-empty parts.
  ch.background = "Soldier";
  ch.alignment = "Lawful Good";
  EXPECT_EQ(background_line(ch), "SOLDIER" DOT "LAWFUL GOOD");
  ch.background.clear();
  EXPECT_EQ(background_line(ch), "LAWFUL GOOD") << "no dot before nothing";
}

// Notches fall at every 5 hit points strictly below the maximum. At 23 they sit at 5, 10, 15 and
// 20, the first at 5*370/23, about 80.4 pixels.
TEST(HitPointBar, NotchesEveryFiveUnlessCrowded) {
  const float w = 370.0f;
  const std::vector<float> at23 = hp_notches(23, w, 3.0f);
  ASSERT_EQ(at23.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(at23[static_cast<size_t>(i)], 5.0f * static_cast<float>(i + 1) * w / 23.0f);
  EXPECT_TRUE(hp_notches(1, w, 3.0f).empty()) << "a full bar, no notches";
  EXPECT_TRUE(hp_notches(5, w, 3.0f).empty()) << "no notch at the very end";
  EXPECT_EQ(hp_notches(10, w, 3.0f).size(), 1u);
  // Two billion hit points would put notches far closer than a pixel, so the list comes back
  // empty.
  EXPECT_TRUE(hp_notches(2000000000, w, 3.0f).empty()) << "a server's huge maximum draws no comb";
}

// The span is kept within [0, 370]. Overhanging the end moves it back, so 370 + 50 becomes 320 to
// 370, and a length over the width fills the whole bar. A zero length gives no span.
TEST(HitPointBar, TemporaryHitPointsStayInsideTheBar) {
  struct Case {
    float start, length;
    bool drawn;
    float from, to;
  };
  for (const Case& c : {Case{100.0f, 50.0f, true, 100.0f, 150.0f},
                        Case{370.0f, 50.0f, true, 320.0f, 370.0f},  // full hit points: pushed back in
                        Case{350.0f, 50.0f, true, 320.0f, 370.0f}, Case{0.0f, 500.0f, true, 0.0f, 370.0f},
                        Case{100.0f, 0.0f, false, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.start);
    const auto span = temp_span(c.start, c.length, 370.0f);
    ASSERT_EQ(span.has_value(), c.drawn);
    if (span) {
      EXPECT_FLOAT_EQ(span->start, c.from);
      EXPECT_FLOAT_EQ(span->end, c.to);
    }
  }
}

// Pixels of the hit-point bar's madder in the bar's row.
long madder_pixels(const test::Page& page, int top) {
  // Matches within 12 per channel over 10 rows across the bar's 370 pixels from x 100.
  const test::Pixel m = test::pixel_of(ui::Theme::get().color(ui::key::madder));
  long n = 0;
  for (int y = top; y < top + 10; ++y) {
    for (int x = 100; x < 470; ++x) {
      const test::Pixel p = page.at(x, y);
      n += std::abs(p.r - m.r) < 12 && std::abs(p.g - m.g) < 12 && std::abs(p.b - m.b) < 12;
    }
  }
  return n;
}

// At 0 hit points the saves stand where the bar would be. Successes sit 16 apart, starting 12
// right of the "Saved 2 of 3" text, so the first two are filled and the third is empty.
TEST(Vitals, DeathSavesReplaceTheBarWhileDown) {
  test::Page& page = test::sheet_page();
  const ui::Theme& theme = ui::Theme::get();
  Character c;
  c.hp = 0;
  c.hp_max = 20;
  c.death_successes = 2;
  c.death_failures = 1;
  const float x = 100.0f;
  const float w = 370.0f;
  const float y = draw_vitals(page.painter(), c, x, 200.0f, w);
  page.read();
  const float top = 224.0f;  // below the hit points' line
  const float cy = top + 9.0f;
  TTF_Font* font = ui::Fonts::get().font("story", 14.5f);
  const float saved_end = x + ui::measure(font, "Saved 2 of 3");
  const test::Pixel weld = test::pixel_of(theme.color(ui::key::weld));
  for (int i = 0; i < 3; ++i) {
    const test::Pixel p = page.at(static_cast<int>(saved_end + 12.0f + 16.0f * static_cast<float>(i)), static_cast<int>(cy));
    if (i < 2) {
      EXPECT_NEAR(p.r, weld.r, 12) << "a filled success " << i;
      EXPECT_NEAR(p.g, weld.g, 12) << "a filled success " << i;
    } else {
      EXPECT_LT(p.sum(), 80) << "an empty success";
    }
  }
  // The failures start half the width plus 14 to the right.
  const float failed_end = x + w / 2.0f + 14.0f + ui::measure(font, "Failed 1 of 3");
  const test::Pixel cross = page.at(static_cast<int>(failed_end + 12.0f), static_cast<int>(cy));
  EXPECT_GT(cross.r, cross.b + 60) << "a failure's red cross";
  EXPECT_LT(page.at(static_cast<int>(failed_end + 28.0f), static_cast<int>(cy)).sum(), 80) << "an empty failure";
  EXPECT_EQ(madder_pixels(page, static_cast<int>(top)), 0) << "no hit-point bar while down";
  // The sheet with saves is taller than the 158 pixels the vitals take when standing.
  EXPECT_GT(y, 200.0f + 24.0f + 24.0f + 32.0f + 78.0f) << "the note under the saves takes room";

  page.clear();
  c.hp = 5;
  draw_vitals(page.painter(), c, x, 200.0f, w);
  page.read();
  EXPECT_GT(madder_pixels(page, static_cast<int>(top)), 40) << "the bar is back on the feet";
}

// From their starting y, identity takes 86, vitals 158, the ability tiles 98, and the compact
// header one display line plus 24.
TEST(Vitals, BlocksTakeTheirHeights) {
  test::Page& page = test::sheet_page();
  Character c = test::fighter();
  EXPECT_FLOAT_EQ(draw_identity(page.painter(), c, 100.0f, 50.0f, 370.0f), 136.0f);
  EXPECT_FLOAT_EQ(draw_vitals(page.painter(), c, 100.0f, 200.0f, 370.0f), 200.0f + 24.0f + 24.0f + 32.0f + 78.0f);
  EXPECT_FLOAT_EQ(draw_ability_tiles(page.painter(), c, 100.0f, 400.0f, 370.0f), 498.0f);
  const float lh = ui::line_height(ui::Fonts::get().font("display", 24.0f));
  EXPECT_FLOAT_EQ(draw_compact_header(page.painter(), c, 100.0f, 600.0f, 370.0f), 600.0f + lh + 4.0f + 20.0f);
}

// What the pointer over a place in the top shows.
std::string tooltip_at(const Character& c, float px, float py) {
  // Aims the pointer, draws the vitals with the tiles below them, then reads the tooltip the
  // pointer lands on.
  test::Page& page = test::sheet_page();
  test::point_at(px, py);
  const float y = draw_vitals(page.painter(), c, 100.0f, 200.0f, 370.0f);
  draw_ability_tiles(page.painter(), c, 100.0f, y, 370.0f);
  return test::tip_shown();
}

TEST(Vitals, EveryNumberExplainsItself) {
  Character c = test::fighter();
  const ui::Glossary& g = ui::Glossary::get();
  test::sheet_page();
  // The combat row starts 24 + 24 + 32 below the top; its four tiles are 92.5 wide.
  const float row = 200.0f + 80.0f;
  EXPECT_EQ(tooltip_at(c, 120.0f, row + 30.0f), g.lookup("terms", "armor")) << "no note: the glossary alone";
  c.ac_note = "Chain Mail and Shield.";
  EXPECT_EQ(tooltip_at(c, 120.0f, row + 30.0f), "**Armor Class 18** (Chain Mail and Shield.)\n" + g.lookup("terms", "armor"));
  EXPECT_EQ(tooltip_at(c, 240.0f, row + 30.0f), g.lookup("terms", "initiative"));
  EXPECT_EQ(tooltip_at(c, 330.0f, row + 30.0f), g.lookup("terms", "speed"));
  EXPECT_EQ(tooltip_at(c, 420.0f, row + 30.0f), g.lookup("terms", "proficiency"));

  // y 205 is on the hit-point line; the temp-hp explanation is added only when temporary hit
  // points are above 0.
  const std::string hp = tooltip_at(c, 300.0f, 205.0f);
  EXPECT_EQ(hp.rfind("**Hit points 30 of 44**\n", 0), 0u) << hp;
  EXPECT_EQ(hp.find(g.lookup("terms", "temp hp")), std::string::npos);
  c.hp_temp = 5;
  EXPECT_NE(tooltip_at(c, 300.0f, 205.0f).find(g.lookup("terms", "temp hp")), std::string::npos);

  // Tiles start 78 below the combat row; Strength is saved, Dexterity is not.
  const float tiles = row + 78.0f;
  EXPECT_EQ(tooltip_at(c, 110.0f, tiles + 30.0f), "**Strength 16** (modifier +3)\n" + g.lookup("terms", "save tile"));
  EXPECT_EQ(tooltip_at(c, 170.0f, tiles + 30.0f), "**Dexterity 14** (modifier +2)");
  // Keeps the matches above from passing on empty lookups.
  for (const char* term : {"armor", "initiative", "speed", "proficiency", "save tile", "hit points", "temp hp"}) {
    EXPECT_FALSE(g.lookup("terms", term).empty()) << term;
  }
}

}  // namespace
}  // namespace vaun::client
