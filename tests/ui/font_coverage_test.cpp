// Glyph presence over each face's whole fallback chain: a code point the chain
// lacks would draw as a box.
#include "ui/font_fallback.h"

#include "canvas.h"
#include "common/files.h"
#include "common/json.h"
#include "common/utf8.h"
#include "tests/support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using vaun::test::Canvas;
using vaun::test::kShippedTheme;
using vaun::ui::Fonts;
using vaun::ui::Theme;
namespace ui = vaun::ui;

namespace {

// Both ends are inclusive.
struct Range {
  const char* name;
  uint32_t first;
  uint32_t last;
};

// Code points Unicode leaves unassigned inside the blocks below.
const std::set<uint32_t> kUnassigned = {0x378, 0x379, 0x380, 0x381, 0x382, 0x383, 0x38B, 0x38D, 0x3A2};

// Each range is walked from first to last inclusive, skipping the code points in kUnassigned.
const std::vector<Range> kRanges = {
    {"Basic Latin", 0x20, 0x7E},          {"Latin-1", 0xA0, 0xFF},
    {"Latin Extended-A", 0x100, 0x17F},   {"Greek", 0x370, 0x3FF},
    {"Cyrillic", 0x400, 0x4FF},           {"dashes and quotes", 0x2010, 0x2027},
    {"primes and guillemets", 0x2030, 0x203A},
};

// Every face the loaded theme names, in the order its fonts map iterates.
std::vector<std::string> face_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, files] : Theme::get().fonts) keys.push_back(key);
  return keys;
}

// Walks depth first and keeps only string values, each followed by a newline so neighbouring
// strings never join into one word; other scalars add nothing.
void collect_strings(const vaun::client::Json& j, std::string& out) {
  if (j.is_string()) {
    out += j.get<std::string>();
    out += '\n';
  } else if (j.is_structured()) {
    for (const auto& v : j) collect_strings(v, out);
  }
}

// Each test starts on a cleared canvas, which puts the scale back to 1, with no open fonts or
// fallbacks, and flushes again at the end so later tests open their own.
struct FontCoverageTest : ::testing::Test {
  void SetUp() override {
    Canvas::get().clear();
    Fonts::get().flush();
  }
  void TearDown() override { Fonts::get().flush(); }
};

TEST_F(FontCoverageTest, EveryFaceCoversTheEuropeanScriptsAndTypographicPunctuation) {
  const auto keys = face_keys();
  ASSERT_GE(keys.size(), 1u);
  for (const std::string& key : keys) {
    TTF_Font* font = Fonts::get().font(key, 16.0f);
    ASSERT_NE(font, nullptr) << key;
    for (const Range& r : kRanges) {
      for (uint32_t cp = r.first; cp <= r.last; ++cp) {
        if (kUnassigned.count(cp)) continue;
        EXPECT_TRUE(ui::has_glyph(font, cp)) << key << " lacks U+" << std::hex << cp << " (" << r.name << ")";
      }
    }
  }
}

TEST_F(FontCoverageTest, TheFallbacksFillWhatTheFaceLacksAndNothingElse) {
  TTF_Font* bold = Fonts::get().font("story_bold", 16.0f);
  ASSERT_NE(bold, nullptr);
  // Plain text opens no fallback; a character the face lacks opens them all.
  ui::measure(bold, "Tamsin Vey");
  EXPECT_TRUE(Fonts::get().fallbacks[bold].fonts.empty());
  // U+03E2 is a Coptic letter that the bold face lacks.
  ui::measure(bold, "\xCF\xA2");  // U+03E2
  ASSERT_FALSE(Fonts::get().fallbacks[bold].fonts.empty());
  // Coptic letters in the Greek block are beyond the bold face's own file.
  TTF_Font* alone = ui::open_face((Theme::get().fonts_dir / Theme::get().font_file("story_bold")).string(), 16);
  ASSERT_NE(alone, nullptr);
  EXPECT_FALSE(TTF_FontHasGlyph(alone, 0x3E2));
  TTF_CloseFont(alone);
  // Through Fonts the same code point is found, so it comes from a fallback.
  EXPECT_TRUE(ui::has_glyph(bold, 0x3E2));
  EXPECT_FALSE(ui::has_glyph(bold, 0x378));  // unassigned: no font may claim it
  // A null font has no glyphs.
  EXPECT_FALSE(ui::has_glyph(nullptr, 'a'));
  // The fallbacks are closed with their face.
  Fonts::get().flush();
  EXPECT_TRUE(Fonts::get().fallbacks.empty());
}

// A theme in a temporary directory gives "ui" no fallbacks and gives "story" a second file that
// does not exist.
TEST_F(FontCoverageTest, AFaceWithoutFallbacksInTheThemeStillGetsTheSystemOnes) {
  const vaun::test::TempDir dir;
  std::filesystem::create_directories(dir / "fonts");
  std::filesystem::copy_file(Theme::get().fonts_dir / Theme::get().font_file("ui"), dir / "fonts" / "Plain.otf");
  ASSERT_TRUE(vaun::client::write_file_atomic(dir / "ui" / "theme.json",
                                              R"({"fonts": {"ui": "Plain.otf", "story": ["Plain.otf", "gone.otf"]}})"));
  ASSERT_TRUE(Theme::get().load(dir / "ui" / "theme.json"));
  TTF_Font* ui_font = Fonts::get().font("ui", 16.0f);
  TTF_Font* story = Fonts::get().font("story", 16.0f);
  ASSERT_NE(ui_font, nullptr);
  ASSERT_NE(story, nullptr);  // a missing fallback costs its characters, not the face
  // cover_all opens every fallback at once, so each face's list reaches its full length.
  Fonts::get().cover_all(ui_font);
  Fonts::get().cover_all(story);
  // With nothing usable from the theme, each face gets exactly the system fallback files:
  // "gone.otf" adds no entry.
  EXPECT_EQ(Fonts::get().fallbacks[ui_font].fonts.size(), ui::system_fallback_files().size());
  EXPECT_EQ(Fonts::get().fallbacks[story].fonts.size(), ui::system_fallback_files().size());
  // The Theme singleton is shared with later tests and TearDown only flushes fonts, so the shipped
  // theme is loaded back here.
  Theme::get().load(kShippedTheme);
}

TEST_F(FontCoverageTest, TheManyScriptsScenarioDrawsWithoutABoxInAnyFace) {
  const auto path = std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "scenarios" / "play_many_scripts.json";
  const auto bytes = vaun::client::read_file(path);
  ASSERT_TRUE(bytes);
  const auto doc = vaun::client::parse_json(*bytes);
  ASSERT_FALSE(doc.is_discarded());
  std::string text;
  collect_strings(doc, text);
  const auto cps = vaun::client::decode_utf8(text);
  // A linear scan over all decoded code points, inclusive at both ends.
  auto holds = [&](uint32_t lo, uint32_t hi) {
    for (const auto& c : cps) {
      if (c.value >= lo && c.value <= hi) return true;
    }
    return false;
  };
  // The scenario is only a proof while it holds what it is meant to.
  EXPECT_TRUE(holds(0x1F00, 0x1FFF) && holds(0x391, 0x3C9)) << "polytonic and plain Greek";
  EXPECT_TRUE(holds(0x410, 0x44F)) << "Cyrillic";
  EXPECT_TRUE(holds(0x201C, 0x201D) && holds(0x2019, 0x2019)) << "curly quotes";
  // The bold markup before an accented name must be in the text, so the bold face is asked for a
  // non-ASCII letter.
  EXPECT_NE(text.find("**Zo\xC3\xAB"), std::string::npos) << "an accented bold name";
  for (const std::string& key : face_keys()) {
    TTF_Font* font = Fonts::get().font(key, 16.0f);
    ASSERT_NE(font, nullptr) << key;
    for (const auto& c : cps) {
      // Control characters, such as the newlines collect_strings adds, are never drawn and so are
      // not checked.
      if (c.value < 0x20) continue;
      EXPECT_TRUE(ui::has_glyph(font, c.value)) << key << " lacks U+" << std::hex << c.value;
    }
  }
}

}  // namespace
