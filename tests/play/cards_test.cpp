// Roll and chronicle cards: reading roll texts, the die's meaning and colours,
// the drop cap, and the chronicle card growing with its reveal.
#include "play/cards.h"
#include "play/story_view.h"

#include "page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

// Each case pairs a roll text with what parse_roll_text must give. The expression comes before the
// colon, the dice from inside the brackets, and the total after "=" with tabs, spaces, CR and LF
// trimmed. Text without a colon has an empty expression. A blank total falls back to the whole
// text, which is why "1d8: [6] =   " and "Stealth 17" come back whole. Brackets in the wrong order
// give empty dice but keep the other two parts.
TEST(RollText, ReadsExpressionDiceAndTotal) {
  struct Case {
    std::string text, expression, dice, total;
  };
  const std::vector<Case> cases = {
      {"1d20+5: [14] = 19", "1d20+5", "14", "19"},
      {"1d20+5: [4, 14] = 19", "1d20+5", "4, 14", "19"},
      {"2d6: [3, 5] =\t8 \r\n", "2d6", "3, 5", "8"},
      {"Stealth 17", "", "", "Stealth 17"},
      {"1d8: [6] =   ", "1d8", "6", "1d8: [6] =   "},
      {"d4: ]2[ = 2", "d4", "", "2"},
      {"x = 1 = 2", "", "", "1 = 2"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const RollText r = parse_roll_text(c.text);
    EXPECT_EQ(r.expression, c.expression) << c.text;
    EXPECT_EQ(r.dice, c.dice) << c.text;
    EXPECT_EQ(r.total, c.total) << c.text;
  }
}

// Per the cases, an explicit outcome overrides the die. A natural 20 is critical only with no
// outcome or "critical", and "success" still makes it good. "failure" clears the natural one. A 1
// on a d6 is no natural one. Two dice shown set several and clear critical even with a 20 among
// them. death holds only for a label that is "death save" in any case and a roll that is not good.
TEST(RollText, CriticalNaturalOneAndDeathRules) {
  struct Case {
    std::string text, outcome, label;
    bool critical, natural_one, good, death, several;
  };
  const std::vector<Case> cases = {
      {"1d20+3: [20] = 23", "", "Attack", true, false, true, false, false},
      {"1d20+3: [20] = 23", "success", "Attack", false, false, true, false, false},
      {"1d20+3: [20] = 23", "critical", "Attack", true, false, true, false, false},
      {"1d20: [1] = 1", "", "Perception", false, true, false, false, false},
      {"1d20: [1] = 1", "failure", "Perception", false, false, false, false, false},
      {"1d20: [4] = 4", "failure", "DEATH save", false, false, false, true, false},
      {"1d20: [1] = 1", "", "Death Save", false, true, false, true, false},
      {"1d20: [20] = 20", "", "Death save", true, false, true, false, false},
      {"1d20: [14] = 14", "success", "death save", false, false, true, false, false},
      {"1d20+2: [20, 3] = 22", "", "Attack with advantage", false, false, false, false, true},
      {"1d6: [1] = 1", "", "Damage", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    StoryEntry e;
    e.kind = "roll";
    e.text = c.text;
    e.outcome = c.outcome;
    e.label = c.label;
    const RollFacts f = read_roll(e);
    // Texts repeat across cases, so the failure message names all three inputs.
    const std::string what = c.text + " / " + c.outcome + " / " + c.label;
    EXPECT_EQ(f.critical, c.critical) << what;
    EXPECT_EQ(f.natural_one, c.natural_one) << what;
    EXPECT_EQ(f.good, c.good) << what;
    EXPECT_EQ(f.death, c.death) << what;
    EXPECT_EQ(f.several, c.several) << what;
  }
}

// The die's fill at its centre and its outline on the top corner.
struct DieColours {
  test::Pixel fill;
  // Taken as the brightest pixel found along row 100 between x 109 and 113.
  test::Pixel outline;
};

// Draws a die with an empty label at (100, 100) on a cleared page at scale 1, then samples its
// centre and right-hand edge.
DieColours die_colours(bool critical, bool natural_one, bool death) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  draw_die(page.painter(), "", critical, natural_one, death, 100.0f, 100.0f, 1.0f);
  page.read();
  // The right-hand edge of the hexagon runs down x = 100 + 13 cos 30°.
  test::Pixel outline = page.at(109, 100);
  // 13 × cos 30° ≈ 11.3, so the edge falls near x 111. The antialiased stroke lights a few pixels
  // there, and the brightest by channel sum is kept, so a half-covered pixel does not stand in for
  // the stroke.
  for (int x = 110; x <= 113; ++x) {
    const test::Pixel p = page.at(x, 100);
    if (p.r + p.g + p.b > outline.r + outline.g + outline.b) outline = p;
  }
  return DieColours{page.at(100, 100), outline};
}

// Every channel must be within tolerance; one channel off is enough to fail.
bool near(test::Pixel a, test::Pixel b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(RollCard, TheDieShowsWhatTheRollMeant) {
  const ui::Theme& t = ui::Theme::get();
  test::Page::get();  // loads the theme
  // The colour a die with no special meaning is filled with.
  const test::Pixel tile = test::pixel_of(t.color("tile"));

  // The outline is a 1.2 pixel stroke: its pixels carry its hue at part strength.
  const DieColours plain = die_colours(false, false, false);
  EXPECT_TRUE(near(plain.fill, tile, 3));
  EXPECT_GT(plain.outline.r, 100);
  // A red above 100 with red and blue within 40 of each other gives a bright outline without a
  // strong tint.
  EXPECT_LT(std::abs(plain.outline.r - plain.outline.b), 40) << "the pale roll_ink outline";

  // A natural one changes only the fill: it turns redder than the plain tile by over 20, and the
  // outline stays within 12 of the plain one.
  const DieColours one = die_colours(false, true, false);
  EXPECT_GT(one.fill.r, plain.fill.r + 20) << "madder fill";
  EXPECT_GT(one.fill.r, one.fill.b + 30);
  EXPECT_TRUE(near(one.outline, plain.outline, 12)) << "but the roll_ink outline stays";

  // A death save shares the natural one's fill but, unlike it, also turns the outline red.
  const DieColours death = die_colours(false, false, true);
  EXPECT_TRUE(near(death.fill, one.fill, 3));
  EXPECT_GT(death.outline.r, death.outline.b + 30) << "madder outline";

  // A critical fill is greener than the natural-one fill, and its outline has both red and green
  // well above blue.
  const DieColours critical = die_colours(true, false, false);
  EXPECT_GT(critical.fill.g, one.fill.g + 20) << "a sun-coloured fill";
  EXPECT_GT(critical.outline.g, critical.outline.b + 30) << "a sun outline, not roll_ink";
  EXPECT_GT(critical.outline.r, critical.outline.b + 60);
}

// The cap takes the first character whole even when it spans several bytes, and a leading quote
// carries the letter after it. Empty text gives no cap, no hanging lines and no width.
TEST(Chronicle, DropCapTakesTheFirstLetterOrAQuoteWithIt) {
  test::Page::get();
  struct Case {
    std::string text, cap, rest;
  };
  const std::vector<Case> cases = {
      {"Dawn breaks.", "D", "awn breaks."},
      {"\xE2\x80\x9CRise,\xE2\x80\x9D she said.", "\xE2\x80\x9CR", "ise,\xE2\x80\x9D she said."},
      {"\"Rise\"", "\"R", "ise\""},
      {"\xC3\x89toile", "\xC3\x89", "toile"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EntryLayout layout;
    std::string text = c.text;
    // take_dropcap fills the layout and cuts the cap from the front of the string it is given.
    take_dropcap(layout, text);
    EXPECT_EQ(layout.dropcap, c.cap) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
    // Two lines hang beside a cap, and they are indented by exactly its width.
    EXPECT_EQ(layout.style.hang_lines, c.cap.empty() ? 0 : 2);
    if (!c.cap.empty()) {
      EXPECT_GT(layout.dropcap_width, 20.0f);
      EXPECT_FLOAT_EQ(layout.style.hang_indent, layout.dropcap_width);
    }
  }

  StoryEntry quoted;
  quoted.kind = "chronicle";
  quoted.text = "\"Rise,\" she said, and the river rose with her.";
  const EntryLayout l = layout_entry(quoted, 640.0f);
  EXPECT_EQ(l.dropcap, "\xE2\x80\x9CR") << "straight quotes become typographic first";
  // The first piece of the first line starts no further left than the cap's right edge, within
  // half a pixel.
  EXPECT_GT(l.layout.lines.at(0).pieces.at(0).x, l.dropcap_width - 0.5f) << "the first lines make room";
}

TEST(Chronicle, TheCardGrowsWithItsReveal) {
  test::Page::get();
  std::string text;
  // 120 words at 640 pixels wide make at least four lines, enough to reach the third line below.
  for (int i = 0; i < 120; ++i) text += "thread ";
  StoryEntry e;
  e.kind = "chronicle";
  e.text = text;
  const EntryLayout layout = layout_entry(e, 640.0f);
  ASSERT_GE(layout.layout.lines.size(), 4u);
  const float lh = layout.layout.line_height;
  // A reveal of zero still shows the head, one line and the 30 pixels below the words.
  const float least = layout.head + lh + 30.0f;

  // A negative reveal shows the whole card.
  EXPECT_FLOAT_EQ(chronicle_height(layout, -1.0f), layout.height);
  EXPECT_FLOAT_EQ(chronicle_height(layout, 0.0f), least);
  float last = 0.0f;
  // Steps of half a piece run to one past the last piece. The height never shrinks and never
  // passes the full card.
  for (float r = 0.0f; r <= static_cast<float>(layout.layout.pieces) + 1.0f; r += 0.5f) {
    const float h = chronicle_height(layout, r);
    EXPECT_GE(h, last) << r;
    EXPECT_LE(h, layout.height) << r;
    last = h;
  }
  EXPECT_FLOAT_EQ(chronicle_height(layout, static_cast<float>(layout.layout.pieces)), layout.height)
      << "full height once the last line is revealed";

  // Half way through the third line: the card reaches 0.8 of it.
  const int first_two = static_cast<int>(layout.layout.lines[0].pieces.size() + layout.layout.lines[1].pieces.size());
  const float third = static_cast<float>(layout.layout.lines[2].pieces.size());
  EXPECT_NEAR(chronicle_height(layout, static_cast<float>(first_two) + third / 2.0f),
              layout.head + layout.layout.lines[2].y + 0.8f * lh + 30.0f, 0.01f);
}

TEST(Chronicle, ACardLeavingTheTopKeepsOnlyItsWords) {
  test::Page& page = test::Page::get();
  StoryEntry e;
  e.kind = "chronicle";
  e.label = "";
  e.text = "The river remembers every crossing.";
  const EntryLayout layout = layout_entry(e, 640.0f);
  const test::Pixel bg = test::pixel_of(ui::Theme::get().color("bg"));
  // The height of the band at the top where leaving cards fade.
  const float fade = 64.0f;

  // In full view: the woven card fills the box around its words.
  page.clear(test::page_colour());
  // A top fade starting at 0 leaves the card at y 300 clear of it.
  draw_chronicle(page.painter(), e, layout, 200.0f, 300.0f, 640.0f, -1.0f, 1e9f, 0.0f, 1000.0f);
  page.read();
  // Ten pixels inside the card's top-left corner, the woven background differs from the page.
  EXPECT_FALSE(near(page.at(210, 310), bg, 2)) << "card background";
  page.save("play_chronicle.png");

  // Its bottom just inside the top fade: no background, the card is leaving.
  const float y = 500.0f - layout.height + 0.5f * fade;
  page.clear(test::page_colour());
  draw_chronicle(page.painter(), e, layout, 200.0f, y, 640.0f, -1.0f, 1e9f, 500.0f, 1000.0f);
  page.read();
  // Four pixels above the card's bottom edge, where the first draw showed background, now only the
  // page colour shows.
  const int inside = static_cast<int>(y + layout.height) - 4;
  EXPECT_TRUE(near(page.at(205, inside), bg, 1)) << "no background";
}

}  // namespace
}  // namespace vaun::client
