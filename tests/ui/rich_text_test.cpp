/*
 * Tests the rich-text pipeline from raw markup to pixels: smart_punctuation rewrites plain
 * punctuation, parse_markup splits text into paragraphs of styled runs, break_lines chooses where
 * lines start, and layout_text places pieces that draw_layout renders onto the shared Canvas. The
 * layout tests also use the global Theme scale, which multiplies font size, indent and the rise of
 * revealed pieces, so each test that depends on it sets it itself. The Canvas is a singleton that
 * each fixture test clears first, and every check reads pixels back after a draw with
 * canvas.read().
 */
#include "ui/rich_text.h"

#include "canvas.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

using vaun::test::Canvas;
using vaun::test::kWhite;
namespace ui = vaun::ui;

namespace {

#define LQ "\xE2\x80\x9C"
#define RQ "\xE2\x80\x9D"
#define LS "\xE2\x80\x98"
#define RS "\xE2\x80\x99"
#define DASH "\xE2\x80\x94"
#define DOTS "\xE2\x80\xA6"

// Expected outputs are concatenations of the byte-string macros above. Cases include openings
// after a space, a parenthesis or markup asterisks, and a newline. A run of four hyphens collapses
// to the same single replacement as two. Four dots keep one plain trailing dot. The empty string
// stays empty.
TEST(SmartPunctuation, QuotesDashesAndEllipses) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"He said \"stay\" -- then left...", "He said " LQ "stay" RQ " " DASH " then left" DOTS},
      {"\"Go.\"", LQ "Go." RQ},
      {"(\"a\")", "(" LQ "a" RQ ")"},
      {"**\"Bold\"**", "**" LQ "Bold" RQ "**"},
      {"*\"Hush,\"* she said", "*" LQ "Hush," RQ "* she said"},
      {"don't 'quote' me", "don" RS "t " LS "quote" RS " me"},
      {"---- and well-known", DASH " and well-known"},
      {"Wait....", "Wait" DOTS "."},
      {"a --\"b\"", "a " DASH LQ "b" RQ},
      {LQ "'inner'" RQ, LQ LS "inner" RS RQ},
      {"line\n\"next\"", "line\n" LQ "next" RQ},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::smart_punctuation(c.in), c.out) << c.in;
}

using Runs = std::vector<std::pair<std::string, int>>;

// Flattens paragraphs to (text, style) pairs so one EXPECT_EQ compares the whole structure and
// prints it on mismatch.
std::vector<Runs> flat(const std::vector<ui::Paragraph>& paras) {
  std::vector<Runs> out;
  for (const auto& p : paras) {
    Runs runs;
    for (const auto& r : p) runs.emplace_back(r.text, r.style);
    out.push_back(runs);
  }
  return out;
}

// Styles act as bits: one asterisk gives 1, two give 2, and nesting gives 3. An unclosed marker
// stays open across a paragraph break. Leading, trailing and \r\n newlines make no empty
// paragraphs, and markers with no text yield none.
TEST(ParseMarkup, StylesAndParagraphs) {
  const struct {
    const char* in;
    std::vector<Runs> out;
  } cases[] = {
      {"plain **bold *both* bold** plain",
       {{{"plain ", 0}, {"bold ", 2}, {"both", 3}, {" bold", 2}, {" plain", 0}}}},
      {"one\n\ntwo", {{{"one", 0}}, {{"two", 0}}}},
      {"\n\none\r\n", {{{"one", 0}}}},
      {"*open to the end\nstill italic", {{{"open to the end", 1}}, {{"still italic", 1}}}},
      {"****", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(flat(ui::parse_markup(c.in)), c.out) << c.in;
}

// Only a-z change. The multi-byte UTF-8 letter, the digit and the ampersand pass through
// unchanged.
TEST(UpperAscii, OnlyAsciiLetters) {
  EXPECT_EQ(ui::upper_ascii("gear & caf\xC3\xA9 3a"), "GEAR & CAF\xC3\xA9 3A");
}

// Every word gets the same second field of 5, which the cases below treat as the gap between
// words: 30+5+30+5+30 is exactly 100 and still fits one line.
std::vector<ui::WordMetrics> words(std::initializer_list<float> widths) {
  std::vector<ui::WordMetrics> out;
  for (float w : widths) out.push_back(ui::WordMetrics{w, 5.0f});
  return out;
}

// Lone-word rule, traced: with {25,25,25,40}, the first line takes 25+5+25+5+25 = 85, and the
// fourth word would make it 130, so that word would sit alone. Moving the third word down gives
// 25+5+40 = 70, which fits, so lines start at {0,2}. With a fourth word of 75, the pair would be
// 105, so there is no fix. A hang of 40 leaves 60 on each of the first two lines, so one word
// each; the third line takes two words.
TEST(BreakLines, GreedyWithTheLoneWordRule) {
  const struct {
    const char* what;
    std::vector<ui::WordMetrics> words;
    float width;
    float indent;
    int hang_lines;
    float hang;
    std::vector<size_t> starts;
  } cases[] = {
      {"fits on one line", words({30, 30, 30}), 100, 0, 0, 0, {0}},
      {"three words, two on the line before: no fix", words({40, 40, 40}), 100, 0, 0, 0, {0, 2}},
      {"four words: the third joins the lone fourth", words({25, 25, 25, 40}), 100, 0, 0, 0, {0, 2}},
      {"no fix when the pair would not fit", words({25, 25, 25, 75}), 100, 0, 0, 0, {0, 3}},
      {"a word wider than the line sits alone", words({20, 150, 20}), 100, 0, 0, 0, {0, 1, 2}},
      {"first-line indent", words({30, 30, 30}), 100, 30, 0, 0, {0, 2}},
      {"hang on the first two lines only",
       words({40, 40, 40, 40, 40, 40}), 100, 0, 2, 40, {0, 1, 2, 4}},
      {"empty", {}, 100, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::break_lines(c.words, c.width, c.indent, c.hang_lines, c.hang), c.starts) << c.what;
  }
}

struct LayoutTest : ::testing::Test {
  void SetUp() override {
    Canvas::get().clear();
    style.size = 20.0f;
    style.line = 1.5f;
    style.para_gap = 0.5f;
    style.indent = 24.0f;
  }
  // Measures with the font chosen for a run style, so widths match what layout_text uses.
  float word_width(const char* text, int st = 0) { return ui::measure(ui::run_font(style, st), text); }
  ui::TextStyle style;
  Canvas& canvas = Canvas::get();
};

// For each piece's columns, takes the lowest pixel brighter than 200 down to row 80, and allows
// one pixel of difference.
TEST_F(LayoutTest, BoldItalicAndPlainRunsShareOneBaseline) {
  // Letters without descenders end on the baseline, whatever the face's own ascent.
  const ui::TextLayout layout = ui::layout_text(ui::parse_markup("man **man** *man*"), style, 2000.0f);
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].pieces.size(), 3u);
  ui::draw_layout(layout, style, 10.0f, 10.0f, vaun::test::kWhite);
  canvas.read();
  std::vector<int> bottoms;
  for (const ui::LayoutPiece& p : layout.lines[0].pieces) {
    const int left = 10 + static_cast<int>(p.x);
    bottoms.push_back(canvas.lit(left, 0, left + static_cast<int>(p.width), 80, 200).bottom);
  }
  EXPECT_NEAR(bottoms[1], bottoms[0], 1) << "bold";
  EXPECT_NEAR(bottoms[2], bottoms[0], 1) << "italic";
}

TEST_F(LayoutTest, PlacesWordsPiecesIndentsAndParagraphGaps) {
  ui::Theme::get().scale = 2.0f;
  const auto paras = ui::parse_markup("Keep **to**the stones.\nSaid *he*.");
  const ui::TextLayout layout = ui::layout_text(paras, style, 2000.0f);
  EXPECT_EQ(layout.line_height, 60.0f);  // 20 pt x 2 x 1.5
  ASSERT_EQ(layout.lines.size(), 2u);
  const auto& first = layout.lines[0].pieces;
  ASSERT_EQ(first.size(), 4u);  // "to" and "the" are one word of two pieces
  EXPECT_EQ(first[1].text, "to");
  EXPECT_EQ(first[1].style, ui::kBold);
  EXPECT_FLOAT_EQ(first[2].x, first[1].x + first[1].width);  // no space inside a word
  EXPECT_GT(first[1].x, first[0].x + first[0].width);        // a space between words
  EXPECT_FLOAT_EQ(first[0].x, 0.0f);
  const auto& second = layout.lines[1];
  // Half of a 60-pixel line is 30, so the second paragraph starts at 90.
  EXPECT_FLOAT_EQ(second.y, 60.0f + 30.0f);              // gap of half a line
  EXPECT_FLOAT_EQ(second.pieces[0].x, 48.0f);            // indent 24 x scale 2
  EXPECT_EQ(second.pieces[1].text, "he");
  EXPECT_EQ(second.pieces[2].text, ".");
  // Keep, to, the, stones. and Said, he, . make seven pieces.
  EXPECT_EQ(layout.pieces, 7);
  // The second line's top at 90 plus one line of 60.
  EXPECT_FLOAT_EQ(layout.height, 150.0f);
  EXPECT_FLOAT_EQ(layout.width, 2000.0f);
}

TEST_F(LayoutTest, WrapsAtTheWidthWithTheHangOnlyInTheFirstParagraph) {
  style.hang_lines = 1;
  style.hang_indent = 50.0f;
  style.indent = 0.0f;
  // Fits exactly two words beside the 50-pixel hang, with one pixel to spare. Lines without the
  // hang have the same width.
  const float w = word_width("loom") * 2 + word_width(" ") + 50.0f + 1.0f;
  const auto layout = ui::layout_text(ui::parse_markup("loom loom loom loom\nloom loom loom loom"), style, w);
  ASSERT_GE(layout.lines.size(), 4u);
  EXPECT_FLOAT_EQ(layout.lines[0].pieces[0].x, 50.0f);
  EXPECT_EQ(layout.lines[0].pieces.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[1].pieces[0].x, 0.0f);
  for (const auto& line : layout.lines) {
    const auto& last = line.pieces.back();
    EXPECT_LE(last.x + last.width, w);
  }
  // The second paragraph starts flush: the hang belongs to the first.
  bool found = false;
  for (size_t i = 1; i < layout.lines.size(); ++i) {
    // A step bigger than one line height can only be a paragraph gap.
    if (layout.lines[i].y > layout.lines[i - 1].y + layout.line_height) {
      EXPECT_FLOAT_EQ(layout.lines[i].pieces[0].x, 0.0f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// A word longer than the line, however long, is broken into lines that fit, with no
// space where it was broken; a long word that fits the line is not broken.
TEST_F(LayoutTest, BreaksAWordWiderThanTheLineOnly) {
  ui::Theme::get().scale = 1.0f;
  style.indent = 0.0f;
  const float w = 600.0f;  // wider than any piece of 24 letters at this size
  const struct { std::string text; size_t min_lines; } cases[] = {
      {"short " + std::string(1000, 'w') + " end", 4},
      {std::string(1000000, 'm'), 1000},
      {std::string(10000, 'a') + "\xC3\xA9" + std::string(1000, 'b'), 10},  // never inside a character
  };
  for (const auto& c : cases) {
    const auto layout = ui::layout_text(ui::parse_markup(c.text), style, w);
    EXPECT_GE(layout.lines.size(), c.min_lines);
    std::string joined;
    for (const auto& line : layout.lines) {
      ASSERT_FALSE(line.pieces.empty());
      const auto& last = line.pieces.back();
      // Allows half a pixel for rounding of measured widths.
      EXPECT_LE(last.x + last.width, w + 0.5f);
      for (const auto& piece : line.pieces) {
        // 24 letters at up to two bytes each, so a multi-byte character may sit in a piece.
        EXPECT_LE(piece.text.size(), 24u * 2u);
        joined += piece.text;
      }
    }
    std::string letters = c.text;
    // Spaces between words are not pieces, and a break inside a word adds none, so the joined
    // pieces equal the text without spaces.
    std::erase(letters, ' ');
    EXPECT_EQ(joined, letters);  // nothing lost or doubled
  }
  const std::string long_word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
  const auto fits = ui::layout_text(ui::parse_markup("a " + long_word), style, 2000.0f);
  ASSERT_EQ(fits.lines.size(), 1u);
  const auto& pieces = fits.lines[0].pieces;
  EXPECT_FLOAT_EQ(pieces.back().x, pieces[1].x + pieces[1].width);  // its pieces touch: one word
}

TEST_F(LayoutTest, RevealFadesInPieceByPieceRisingIntoPlace) {
  ui::Theme::get().scale = 2.0f;
  style.size = 12.0f;
  // Four equal words, so each piece has the same brightness when fully drawn.
  const auto layout = ui::layout_text(ui::parse_markup("III III III III"), style, 1000.0f);
  ASSERT_EQ(layout.pieces, 4);
  const auto& p = layout.lines[0].pieces;
  auto region = [&](int i) {
    const int x0 = 10 + static_cast<int>(p[static_cast<size_t>(i)].x);
    return std::pair<int, int>{x0, x0 + static_cast<int>(p[static_cast<size_t>(i)].width) + 1};
  };
  ui::draw_layout(layout, style, 10, 10, kWhite);
  canvas.read();
  const auto still = canvas.lit(region(2).first, 0, region(2).second, 100);
  const int full = canvas.brightest(region(0).first, 0, region(0).second, 100);

  canvas.clear();
  ui::Theme::get().scale = 2.0f;
  // A reveal of 2.5 leaves pieces 0 and 1 whole, piece 2 half shown and piece 3 unshown. The huge
  // band and a fade of 0 rule out clipping.
  ui::draw_layout(layout, style, 10, 10, kWhite, 2.5f, -1e9f, 1e9f, 0.0f);
  canvas.read();
  EXPECT_EQ(canvas.brightest(region(0).first, 0, region(0).second, 100), full);
  EXPECT_EQ(canvas.brightest(region(1).first, 0, region(1).second, 100), full);
  // Half revealed means about half the full brightness, within 16 levels.
  EXPECT_NEAR(canvas.brightest(region(2).first, 0, region(2).second, 100), full / 2, 16);
  EXPECT_EQ(canvas.lit(region(3).first, 0, region(3).second, 100).count, 0);
  // Half revealed sits 1.5 x 2 = 3 pixels low.
  const auto rising = canvas.lit(region(2).first, 0, region(2).second, 100);
  EXPECT_EQ(rising.top, still.top + 3);
}

TEST_F(LayoutTest, LinesOutsideTheClipBandAreSkippedAndNearItFaded) {
  const auto layout = ui::layout_text(ui::parse_markup("one\ntwo\nthree\nfour\nfive\nsix"), style, 400.0f);
  const float lh = layout.line_height;
  ASSERT_GT(lh, 20.0f);
  // Only lines two to four meet the band; the fade dims those near its edges.
  const float top = 10.0f + layout.lines[1].y + 5.0f;
  const float bottom = 10.0f + layout.lines[4].y - 2.0f;
  ui::draw_layout(layout, style, 10, 10, kWhite, -1.0f, top, bottom, lh);
  canvas.read();
  auto line_peak = [&](size_t i) {
    const int y0 = 10 + static_cast<int>(layout.lines[i].y);
    return canvas.brightest(0, y0 + 2, Canvas::kWidth, y0 + static_cast<int>(lh) - 2);
  };
  EXPECT_EQ(line_peak(0), 0);
  EXPECT_GT(line_peak(2), line_peak(1));
  EXPECT_GT(line_peak(1), 0);
  EXPECT_EQ(line_peak(5), 0);
}

}  // namespace
