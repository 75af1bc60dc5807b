/*
 * Tests the font cache singleton, which opens fonts per key and scaled size, prepares text objects
 * per font and string, and can bake opaque text into pictures, together with the measuring and
 * drawing helpers built on it. Fonts, Theme and the canvas are process-wide, so the fixture
 * flushes the cache before each test and restores the shipped theme, the scale of 1 and an empty
 * cache after it. Drawing checks go through the canvas: clear, draw, read, then compare the bounds
 * of lit pixels. The signed-number test needs none of that state.
 */
#include "ui/fonts.h"

#include "canvas.h"
#include "common/files.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vaun::test::Canvas;
using vaun::test::kShippedTheme;
using vaun::test::kWhite;
using vaun::ui::Fonts;
using vaun::ui::Theme;
namespace ui = vaun::ui;

namespace {

// Tests change the theme, the scale and the cache, and each of the three is put back in TearDown.
struct FontsTest : ::testing::Test {
  void SetUp() override {
    Canvas::get().clear();
    Fonts::get().flush();
  }
  void TearDown() override {
    Theme::get().load(kShippedTheme);
    Theme::get().scale = 1.0f;
    Fonts::get().flush();
  }
  // Runs before SetUp; it is the same static canvas that SetUp clears.
  Canvas& canvas = Canvas::get();
};


// A size is asked for in logical pixels and opened at size times scale: 20 × 1.25 = 25, then 20 ×
// 1.5 = 30. A repeat request reuses the cached font, which leaves one entry.
TEST_F(FontsTest, FontsOpenAtTheScaledPixelSizeOnceUntilTheNextFlush) {
  Theme::get().scale = 1.25f;
  TTF_Font* first = Fonts::get().font("story", 20.0f);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(TTF_GetFontSize(first), 25.0f);
  EXPECT_EQ(Fonts::get().font("story", 20.0f), first);
  EXPECT_EQ(Fonts::get().font_cache.size(), 1u);

  Theme::get().scale = 1.5f;
  // Without this flush the scale change would not show, since the cached 25 px font would still be
  // returned.
  Fonts::get().flush();
  EXPECT_TRUE(Fonts::get().font_cache.empty());
  TTF_Font* second = Fonts::get().font("story", 20.0f);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(TTF_GetFontSize(second), 30.0f);
}

TEST_F(FontsTest, AKeyTheThemeDoesNotNameUsesTheUiFontUnderItsOwnKey) {
  // An unknown key opens the ui font's file but caches it under "no_such_key", so the pointers
  // differ while family and style match.
  TTF_Font* odd = Fonts::get().font("no_such_key", 14.0f);
  TTF_Font* ui_font = Fonts::get().font("ui", 14.0f);
  ASSERT_NE(odd, nullptr);
  ASSERT_NE(ui_font, nullptr);
  EXPECT_NE(odd, ui_font);  // two keys, two opened fonts
  EXPECT_STREQ(TTF_GetFontFamilyName(odd), TTF_GetFontFamilyName(ui_font));
  EXPECT_STREQ(TTF_GetFontStyleName(odd), TTF_GetFontStyleName(ui_font));
}

TEST_F(FontsTest, AMissingFontFileLogsEveryRequestAndDrawsNothing) {
  const vaun::test::TempDir dir;
  ASSERT_TRUE(vaun::client::write_file_atomic(dir / "ui" / "theme.json",
                                              R"({"fonts": {"story": "missing.otf"}})"));
  ASSERT_TRUE(Theme::get().load(dir / "ui" / "theme.json"));
  std::vector<std::string> lines;
  {
    vaun::test::SdlLogCapture log;
    // A failure is not cached: font_cache stays empty, so the second request tries again and logs
    // a second line.
    EXPECT_EQ(Fonts::get().font("story", 20.0f), nullptr);
    EXPECT_EQ(Fonts::get().font("story", 20.0f), nullptr);
    lines = log.lines;
  }
  ASSERT_EQ(lines.size(), 2u);
  // rfind at position 0 returning 0 means the line starts with "font story (".
  EXPECT_EQ(lines[0].rfind("font story (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("missing.otf"), std::string::npos);
  EXPECT_TRUE(Fonts::get().font_cache.empty());

  EXPECT_EQ(ui::draw_text(nullptr, "gap", 10, 10, kWhite, ui::kAlignLeft), 0.0f);
  EXPECT_EQ(ui::measure(nullptr, "gap"), 0.0f);
  // Three characters leave two gaps of 2.0 each, giving 4.0 even without a font.
  EXPECT_EQ(ui::measure_tracked(nullptr, "gap", 2.0f), 4.0f);  // only the tracking
  EXPECT_EQ(ui::line_height(nullptr), 0.0f);
  canvas.read();
  // Nothing was drawn over the black that SetUp cleared to.
  EXPECT_EQ(canvas.lit().count, 0);
}

TEST_F(FontsTest, PreparedTextsAreSharedPerFontAndString) {
  TTF_Font* a = Fonts::get().font("story", 20.0f);
  TTF_Font* b = Fonts::get().font("ui", 20.0f);
  TTF_Text* t = Fonts::get().prepared(a, "Harrowgate");
  ASSERT_NE(t, nullptr);
  // The cache matches on string contents: a string built at run time finds the entry made from the
  // literal.
  EXPECT_EQ(Fonts::get().prepared(a, std::string("Harrow") + "gate"), t);
  EXPECT_NE(Fonts::get().prepared(b, "Harrowgate"), t);
  EXPECT_EQ(Fonts::get().prepared(a, ""), nullptr);
  EXPECT_EQ(Fonts::get().prepared(nullptr, "x"), nullptr);
  // The empty string and the null font add nothing, which leaves one entry for each of the two
  // fonts.
  EXPECT_EQ(Fonts::get().text_cache.size(), 2u);
  // The key mixes the font into the hash, so equal strings in two fonts differ.
  EXPECT_NE(ui::text_key_hash(a, "Harrowgate"), ui::text_key_hash(b, "Harrowgate"));
  EXPECT_EQ(ui::text_key_hash(nullptr, ""), 14695981039346656037ull);  // FNV-1a offset basis
}

TEST_F(FontsTest, TheTextCacheIsDroppedWholeWhenFull) {
  TTF_Font* f = Fonts::get().font("ui", 12.0f);
  // Fills the cache to exactly its limit with distinct strings.
  for (size_t i = 0; i < ui::kTextCacheLimit; ++i) Fonts::get().prepared(f, std::to_string(i));
  EXPECT_EQ(Fonts::get().text_cache.size(), ui::kTextCacheLimit);
  const auto created = Fonts::get().texts_created;
  ASSERT_NE(Fonts::get().prepared(f, "one more"), nullptr);
  // One more string clears the whole cache and then inserts itself, so the size falls to 1 and
  // exactly one text is created.
  EXPECT_EQ(Fonts::get().text_cache.size(), 1u);
  EXPECT_EQ(Fonts::get().texts_created, created + 1);
  // Still a working cache afterwards.
  EXPECT_NE(ui::draw_text(f, "0", 10, 10, kWhite, ui::kAlignLeft), 0.0f);
  // "0" was dropped with the rest, so drawing it prepares it again as a second entry.
  EXPECT_EQ(Fonts::get().text_cache.size(), 2u);
}

TEST_F(FontsTest, MeasureIsTheAdvanceIncludingSpacesAtEitherEnd) {
  TTF_Font* f = Fonts::get().font("story", 20.0f);
  const float word = ui::measure(f, "you");
  const float space = ui::measure(f, " ");
  ASSERT_GT(space, 0.0f);
  EXPECT_FLOAT_EQ(space, ui::measure_tracked(f, " ", 0.0f));
  // Trailing spaces count in full; a leading space is allowed 1 px of shaping difference.
  EXPECT_FLOAT_EQ(ui::measure(f, "you "), word + space);
  EXPECT_FLOAT_EQ(ui::measure(f, "you  "), word + 2 * space);
  EXPECT_NEAR(ui::measure(f, " you"), word + space, 1.0f);
  EXPECT_FLOAT_EQ(ui::measure(f, "   "), 3 * space);
}

TEST_F(FontsTest, AWordEndsWhereThePenStopsNotWhereItsInkReaches) {
  // Italic f and the like overhang their advance; measuring to the ink would
  // open a wide gap before the next word.
  for (const char* key : {"story", "story_italic", "ui"}) {
    TTF_Font* f = Fonts::get().font(key, 20.0f);
    ASSERT_NE(f, nullptr) << key;
    for (const char* word : {"of", "shrugs off", "Your", "a"}) {
      const std::string spaced = std::string(word) + " ";
      // Widths that are pen advances add up, so a word plus a space plus "river" matches the whole
      // within 1 px. Widths measured to the ink would not add up like this.
      EXPECT_NEAR(ui::measure(f, spaced) + ui::measure(f, "river"), ui::measure(f, spaced + "river"), 1.0f)
          << key << ": " << word;
      EXPECT_LE(ui::measure(f, word), ui::measure(f, spaced)) << key << ": " << word;
    }
  }
}

TEST_F(FontsTest, AWordStartsAtItsPenEvenWhenItsInkReachesFurtherLeft) {
  // The engine sets text so its ink starts at zero; an italic f's tail reaches
  // left of the pen, and drawn unshifted it would open a gap before the word.
  TTF_Font* f = Fonts::get().font("story_italic", 48.0f);
  ASSERT_NE(f, nullptr);
  int minx = 0;
  // minx is the glyph's left bearing, negative where the ink starts left of the pen.
  ASSERT_TRUE(TTF_GetGlyphMetrics(f, 'f', &minx, nullptr, nullptr, nullptr, nullptr));
  ASSERT_LT(minx, -5) << "the test needs a letter that reaches well left of its pen";
  for (const char* word : {"for", "fen"}) {
    // No wider than its pen advances (shaping may set it a little tighter).
    const float pen = ui::measure_tracked(f, word, 0.0f);
    EXPECT_LE(ui::measure(f, word), pen + 1.0f) << word;
    EXPECT_GE(ui::measure(f, word), 0.9f * pen) << word;
    canvas.clear();
    ui::draw_text(f, word, 100, 20, kWhite, ui::kAlignLeft);
    canvas.read();
    // Drawn at x = 100, the ink must begin at 100 + minx within 2 px, so draw_text moves the text
    // left by how far its ink reaches past the pen.
    EXPECT_NEAR(canvas.lit().left, 100 + minx, 2.0) << word;
  }
  // Upright letters with no overhang stay where they were.
  TTF_Font* upright = Fonts::get().font("story", 48.0f);
  // lead is that leftward shift, and it is zero when no letter reaches left of its pen.
  EXPECT_EQ(Fonts::get().lead(upright, "moor"), 0.0f);
}

TEST_F(FontsTest, TrackingAddsBetweenCharactersOnly) {
  TTF_Font* f = Fonts::get().font("caps", 13.0f);
  const float plain = ui::measure_tracked(f, "ABCDE", 0.0f);
  EXPECT_GT(plain, 0.0f);
  // Five characters have four gaps: 4 × 2 = 8 px added. One character has no gap, and empty text
  // is 0.
  EXPECT_FLOAT_EQ(ui::measure_tracked(f, "ABCDE", 2.0f), plain + 8.0f);
  EXPECT_FLOAT_EQ(ui::measure_tracked(f, "A", 2.0f), ui::measure_tracked(f, "A", 0.0f));
  EXPECT_EQ(ui::measure_tracked(f, "", 2.0f), 0.0f);
  // Untracked, the per-character advances agree with the shaped width.
  EXPECT_NEAR(plain, ui::measure(f, "ABCDE"), 2.0f);
}

TEST_F(FontsTest, TrackedTextDrawsOneObjectPerVisibleCharacter) {
  TTF_Font* f = Fonts::get().font("caps", 13.0f);
  const auto before = Fonts::get().texts_created;
  // Each visible character becomes its own prepared text, and the returned width is the tracked
  // measure.
  const float w = ui::draw_tracked(f, "A B", 20, 20, kWhite, 3.0f, ui::kAlignLeft);
  EXPECT_EQ(Fonts::get().texts_created, before + 2);  // the space is not drawn
  EXPECT_FLOAT_EQ(w, ui::measure_tracked(f, "A B", 3.0f));
  // "B" and "A" are already cached from "A B", so no text is created.
  ui::draw_tracked(f, "BAA", 20, 60, kWhite, 3.0f, ui::kAlignLeft);
  EXPECT_EQ(Fonts::get().texts_created, before + 2);  // labels share characters
}

TEST_F(FontsTest, AlignmentShiftsByTheMeasuredWidth) {
  TTF_Font* f = Fonts::get().font("story", 20.0f);
  const float w = ui::measure(f, "Ferryman");
  ASSERT_GT(w, 20.0f);
  // Right alignment returns the measured width and draws the text w to the left of x.
  EXPECT_FLOAT_EQ(ui::draw_text(f, "Ferryman", 200, 20, kWhite, ui::kAlignRight), w);
  canvas.read();
  const auto right = canvas.lit();
  canvas.clear();
  ui::draw_text(f, "Ferryman", std::round(200 - w), 20, kWhite, ui::kAlignLeft);
  canvas.read();
  const auto left = canvas.lit();
  // Drawn at round(200 − w) from the left, the ink lands on the same columns, so right alignment
  // shifts by exactly the measured width.
  EXPECT_EQ(right.left, left.left);
  EXPECT_EQ(right.right, left.right);
  EXPECT_LE(right.right, 201);
  canvas.clear();
  ui::draw_text(f, "Ferryman", 200, 20, kWhite, ui::kAlignCenter);
  canvas.read();
  // Centring shifts by half the width, checked within 3 px at the ink's left edge.
  EXPECT_NEAR(canvas.lit().left, std::round(200 - w / 2), 3);
}

// Every digit takes a cell as wide as "0", and the sign takes the wider of minus and plus, so
// numbers of the same digit count have equal widths however wide their digits are.
TEST_F(FontsTest, FiguresSitInCellsTheWidthOfZero) {
  TTF_Font* f = Fonts::get().font("story", 20.0f);
  const float zero = ui::measure(f, "0");
  ASSERT_LT(ui::measure(f, "1"), zero) << "the test needs proportional figures";
  const float sign = std::max(ui::measure(f, "\xE2\x88\x92"), ui::measure(f, "+"));
  // "+12" and "+00" take the same room, so a column of them lines up.
  EXPECT_FLOAT_EQ(ui::draw_figures_right(f, "+12", 300, 20, kWhite), 2 * zero + sign);
  EXPECT_FLOAT_EQ(ui::draw_figures_right(f, "+00", 300, 60, kWhite), 2 * zero + sign);
  // One digit and a sign: zero + sign.
  EXPECT_FLOAT_EQ(ui::draw_figures_right(f, "\xE2\x88\x92" "7", 300, 100, kWhite), zero + sign);
  // The "2" is centred in the last cell, the "1" in the one before.
  canvas.read();
  // The last cell spans 300 − zero to 300, so a centred "2" has its ink centre at 300 − zero / 2.
  const auto two = canvas.lit(static_cast<int>(300 - zero), 15, 300, 50);
  EXPECT_NEAR((two.left + two.right) / 2.0, 300 - zero / 2, 2.0);
  const auto one = canvas.lit(static_cast<int>(300 - 2 * zero), 15, static_cast<int>(300 - zero), 50);
  EXPECT_NEAR((one.left + one.right) / 2.0, 300 - 1.5 * zero, 2.0);
  // Anything but a signed number is plain right-aligned text.
  EXPECT_FLOAT_EQ(ui::draw_figures_right(f, "12 gp", 300, 140, kWhite), ui::measure(f, "12 gp"));
  // Empty text draws nothing and returns 0.
  EXPECT_EQ(ui::draw_figures_right(f, "", 300, 180, kWhite), 0.0f);
}

// Zero takes a plus. A negative number takes U+2212 only when the font has that glyph, and an
// ASCII hyphen otherwise.
TEST(SignedNumber, PlusForZeroAndATrueMinusWhenTheFontHasOne) {
  const struct {
    int64_t n;
    bool true_minus;
    const char* text;
  } cases[] = {
      {0, true, "+0"},
      {12, true, "+12"},
      {-3, true, "\xE2\x88\x92" "3"},
      {-3, false, "-3"},
      {INT64_MIN, false, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::signed_number(c.n, c.true_minus), c.text) << c.n;
}

}  // namespace

namespace {

// Draws one italic line onto a non-black background at a fractional position, with baking on or
// off, so the two paths must place it the same way. It returns every pixel in row-major order for
// a comparison pixel by pixel.
std::vector<vaun::test::Pixel> drawn_text(Canvas& canvas, bool from_picture, SDL_FColor ink) {
  canvas.clear(SDL_FColor{0.1f, 0.08f, 0.06f, 1.0f});
  Fonts::get().bake = from_picture;
  TTF_Font* font = Fonts::get().font("story_italic", 22.0f);
  ui::draw_text(font, "Fjords, quays & waves \xE2\x80\x94 Jig! 12\xE2\x80\xAF" "gp", 11.4f, 20.6f, ink, ui::kAlignLeft);
  canvas.read();
  std::vector<vaun::test::Pixel> pixels;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) pixels.push_back(canvas.at(x, y));
  }
  return pixels;
}

// On the software renderer text in an opaque colour is drawn from a picture of
// it in that colour: the same glyphs in the same places and ink as the engine
// draws (a channel may round one step apart); fading text keeps the engine.
TEST_F(FontsTest, TextDrawnFromItsPictureIsTheEnginesText) {
  const SDL_FColor ink{0.85f, 0.78f, 0.62f, 1.0f};
  const std::vector<vaun::test::Pixel> engine = drawn_text(canvas, false, ink);
  const vaun::test::Box engine_box = canvas.lit(0, 0, Canvas::kWidth, Canvas::kHeight, 40);
  // With baking off no picture bytes are held.
  EXPECT_EQ(Fonts::get().baked.bytes, 0u);
  const std::vector<vaun::test::Pixel> picture = drawn_text(canvas, true, ink);
  const vaun::test::Box picture_box = canvas.lit(0, 0, Canvas::kWidth, Canvas::kHeight, 40);
  EXPECT_GT(Fonts::get().baked.bytes, 0u);
  EXPECT_EQ(picture_box.left, engine_box.left);
  EXPECT_EQ(picture_box.top, engine_box.top);
  EXPECT_EQ(picture_box.right, engine_box.right);
  EXPECT_EQ(picture_box.bottom, engine_box.bottom);
  ASSERT_EQ(picture.size(), engine.size());
  int far = 0;
  int inked = 0;
  for (size_t i = 0; i < engine.size(); ++i) {
    const int d = std::max({std::abs(engine[i].r - picture[i].r), std::abs(engine[i].g - picture[i].g),
                            std::abs(engine[i].b - picture[i].b)});
    // far counts pixels where some channel differs by more than 24 steps. inked counts pixels
    // whose red is above the background's red of about 26.
    far += d > 24;
    inked += engine[i].r > 40;
  }
  EXPECT_GT(inked, 200);
  // At most one pixel in a hundred inked may be far: for example, 300 inked allows 3.
  EXPECT_LE(far, inked / 100);

  // The flush empties the pictures from the opaque run, so the check below sees only what the
  // half-alpha draw bakes.
  Fonts::get().flush();
  drawn_text(canvas, true, SDL_FColor{ink.r, ink.g, ink.b, 0.5f});
  // Text at alpha 0.5 goes through the engine even with baking on, which leaves nothing baked.
  EXPECT_EQ(Fonts::get().baked.bytes, 0u);
}

// The pictures are let go together once they would hold more than their limit.
TEST_F(FontsTest, TextPicturesStayWithinTheirLimit) {
  Fonts::get().bake = true;
  // Sixty distinct labels would need more than this, so the pictures are dropped together at least
  // once.
  Fonts::get().baked.byte_limit = 60000;
  TTF_Font* font = Fonts::get().font("ui", 14.0f);
  size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    ui::draw_text(font, "word " + std::to_string(i), 10.0f, 10.0f, SDL_FColor{1, 1, 1, 1}, ui::kAlignLeft);
    most = std::max(most, Fonts::get().baked.bytes);
  }
  // Bytes above 30000 show that pictures pile up between drops, and the peak at or below 60000
  // shows the limit holds.
  EXPECT_GT(most, 30000u);
  EXPECT_LE(most, 60000u);
  // 64 << 20 is 64 MiB, put back because Fonts is shared with every later test.
  Fonts::get().baked.byte_limit = size_t{64} << 20;
}

}  // namespace
