/*
 * Tests the theme: parsing of hex colour text, loading a JSON file whose colours, sizes and font
 * lists are read with fallbacks for missing or mistyped entries, named keys that log a missing
 * entry once, reloads that keep the last good theme when a file is broken, and the upward search
 * for the data folder. Each load test writes its file into its own temporary folder with an atomic
 * write and loads it into a fresh Theme, so no test sees another's values.
 */
#include "ui/theme.h"

#include "common/files.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vaun::client::write_file_atomic;
using vaun::test::TempDir;
using vaun::ui::find_data_root;
using vaun::ui::parse_color;
using vaun::ui::Theme;

namespace {

// Compares each of the four channels separately, so a failure names the channel that differs
// rather than only the whole colour.
void expect_color(SDL_FColor c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
  EXPECT_FLOAT_EQ(c.a, a);
}

TEST(ThemeColor, ParsesTheDocumentedForms) {
  // Expected channels are each hex pair over 255; for example 0x1a is 26, which gives about 0.102.
  const float r = 0x1a / 255.0f, g = 0x2b / 255.0f, b = 0x3c / 255.0f;
  // By the expected values: six digits read as opaque, eight add an alpha (7f is 127, so 127/255),
  // digits past eight are dropped, seven read as six, a non-hex pair reads as zero, and three,
  // five or no digits give opaque magenta.
  const struct { const char* text; float r, g, b, a; } cases[] = {
      {"#1a2b3c", r, g, b, 1.0f},
      {"1A2B3C", r, g, b, 1.0f},
      {"#1a2b3c7f", r, g, b, 127 / 255.0f},
      {"#1a2b3c7fff", r, g, b, 127 / 255.0f},  // beyond eight: ignored
      {"#1234567", 0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1.0f},
      {"#zz0000", 0.0f, 0.0f, 0.0f, 1.0f},
      {"#abc", 1, 0, 1, 1},
      {"#12345", 1, 0, 1, 1},
      {"", 1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    // Tags every failure with the input text, since the loop alone would not show which case
    // failed.
    SCOPED_TRACE(c.text);
    expect_color(parse_color(c.text), c.r, c.g, c.b, c.a);
  }
}

TEST(ThemeLoad, LooksUpColoursSizesAndFontsWithFallbacks) {
  // The file goes under ui/theme.json in a fresh folder, so fonts_dir below resolves to the fonts
  // folder beside ui.
  const TempDir dir;
  ASSERT_TRUE(write_file_atomic(dir / "ui" / "theme.json", R"({
    "colors": {"bg": "#102030", "bad": 7},
    "sizes": {"int": 40, "float": 40.0, "bad": "40"},
    "fonts": {"story": "Story.otf", "italic": ["Italic.otf", "Wide.otf", "Wider.otf"], "bad": 1,
              "empty": [], "mixed": ["A.otf", 2]},
    "extra": true})"));
  Theme t;
  ASSERT_TRUE(t.load(dir / "ui" / "theme.json"));
  // The revision counts successful loads, so the first one makes it 1.
  EXPECT_EQ(t.revision, 1);
  EXPECT_EQ(t.fonts_dir, dir / "fonts");
  expect_color(t.color("bg"), 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
  // A missing colour reads as magenta; a second argument replaces only its alpha.
  expect_color(t.color("absent"), 1, 0, 1, 1);
  expect_color(t.color("absent", 0.5f), 1, 0, 1, 0.5f);
  // Sizes accept both a JSON integer and a float; the string "40" under "bad" is skipped and its
  // fallback returned.
  EXPECT_FLOAT_EQ(t.size("int", 1), 40.0f);
  EXPECT_FLOAT_EQ(t.size("float", 1), 40.0f);
  EXPECT_FLOAT_EQ(t.size("absent", 12.5f), 12.5f);
  EXPECT_EQ(t.font_file("story"), "Story.otf");
  EXPECT_EQ(t.font_file("absent"), "");
  EXPECT_TRUE(t.font_fallbacks("story").empty());
  // A font given as an array uses its first element as the file and the rest, in order, as
  // fallbacks; a plain string has none.
  EXPECT_EQ(t.font_file("italic"), "Italic.otf");
  EXPECT_EQ(t.font_fallbacks("italic"), (std::vector<std::string>{"Wide.otf", "Wider.otf"}));
  // Entries of the wrong type are skipped, not stored.
  expect_color(t.color("bad"), 1, 0, 1, 1);
  EXPECT_FLOAT_EQ(t.size("bad", 3), 3.0f);
  // A number, an empty array and an array holding a non-string each leave no file and no
  // fallbacks.
  for (const char* bad : {"bad", "empty", "mixed"}) {
    EXPECT_EQ(t.font_file(bad), "") << bad;
    EXPECT_TRUE(t.font_fallbacks(bad).empty()) << bad;
  }
}

TEST(ThemeKeys, NamedKeysReadTheFileOrTheirFallbackAndLogAGapOnce) {
  const TempDir dir;
  ASSERT_TRUE(write_file_atomic(dir / "ui" / "theme.json", R"({
    "colors": {"gold": "#ff0000"},
    "sizes": {"gutter": 50}})"));
  Theme t;
  ASSERT_TRUE(t.load(dir / "ui" / "theme.json"));
  // Scale changes only px, which is size times scale: the gutter's 50 reads as 100.
  t.scale = 2.0f;
  expect_color(t.color(vaun::ui::key::gold), 1, 0, 0, 1);
  expect_color(t.color(vaun::ui::key::gold, 0.5f), 1, 0, 0, 0.5f);
  // A key the file lacks still honours the requested alpha on the magenta fallback.
  expect_color(t.color(vaun::ui::key::ink, 0.5f), 1, 0, 1, 0.5f);  // absent: magenta
  EXPECT_FLOAT_EQ(t.size(vaun::ui::key::gutter), 50.0f);
  EXPECT_FLOAT_EQ(t.px(vaun::ui::key::gutter), 100.0f);

  // Collects SDL log lines written while it lives, so only the reads below are counted.
  vaun::test::SdlLogCapture log;
  // Two readings of one absent key keep their own fallbacks; the gap is logged once.
  EXPECT_FLOAT_EQ(t.size(vaun::ui::key::story_edge_fade), 64.0f);
  EXPECT_FLOAT_EQ(t.px(vaun::ui::key::entry_edge_fade), 80.0f);
  EXPECT_FLOAT_EQ(t.size(vaun::ui::key::story_edge_fade), 64.0f);
  // Three reads of absent keys leave exactly one line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("\"story_edge_fade\" missing"), std::string::npos) << log.lines[0];
  // A different absent key adds its own line.
  EXPECT_FLOAT_EQ(t.size(vaun::ui::key::caps_min), 11.0f);
  EXPECT_EQ(log.lines.size(), 2u) << "another key, another line";
  // A key present in the file adds nothing to the log.
  EXPECT_FLOAT_EQ(t.size(vaun::ui::key::gutter), 50.0f);
  EXPECT_EQ(log.lines.size(), 2u) << "a key the file has logs nothing";
}

TEST(ThemeLoad, BrokenFilesKeepTheOldTheme) {
  const TempDir dir;
  fs::path file = dir / "ui" / "theme.json";
  ASSERT_TRUE(write_file_atomic(file, R"({"colors": {"bg": "#ffffff"}})"));
  Theme t;
  ASSERT_TRUE(t.load(file));
  // Inputs: truncated JSON, a top-level array, a top-level string, and an object whose colors
  // member is an array.
  for (const char* broken : {"{\"colors\": {", "[1, 2]", "\"text\"", R"({"colors": [1]})"}) {
    SCOPED_TRACE(broken);
    fs::path other = dir / "other.json";
    ASSERT_TRUE(write_file_atomic(other, broken));
    bool loaded = t.load(other);
    // Only the object loads, and with no usable colours; the good file is reloaded so the next
    // case starts from white again.
    if (loaded) {
      // A top level that is an object loads; its bad member is simply ignored.
      EXPECT_EQ(t.colors.size(), 0u);
      ASSERT_TRUE(t.load(file));
    } else {
      // A failed load keeps both the colours and the path of the last good load.
      expect_color(t.color("bg"), 1, 1, 1, 1);
      EXPECT_EQ(t.path, file);
    }
  }
  // A missing file fails the same way and keeps the old theme.
  EXPECT_FALSE(t.load(dir / "missing.json"));
  expect_color(t.color("bg"), 1, 1, 1, 1);
}

TEST(ThemeLoad, ReloadsWhenTheFileChangesAndRetriesWhileBroken) {
  const TempDir dir;
  fs::path file = dir / "ui" / "theme.json";
  ASSERT_TRUE(write_file_atomic(file, R"({"colors": {"bg": "#ffffff"}})"));
  Theme t;
  ASSERT_TRUE(t.load(file));
  // With the write time unchanged there is nothing to reload.
  EXPECT_FALSE(t.reload_if_changed());  // unchanged

  auto bump = [&] {
    // Moving the write time two seconds ahead makes it differ from the one seen at the last load,
    // even if the rewrite fell within the same timestamp.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
  };
  ASSERT_TRUE(write_file_atomic(file, R"({"colors": {"bg": "#)"));
  bump();
  // The broken file is not applied, so the call reports no reload and white stays.
  EXPECT_FALSE(t.reload_if_changed());
  expect_color(t.color("bg"), 1, 1, 1, 1);
  EXPECT_FALSE(t.reload_if_changed());  // still broken: tried again, still the old theme

  ASSERT_TRUE(write_file_atomic(file, R"({"colors": {"bg": "#000000"}})"));
  bump();
  // The revision goes from 1 to 2: the broken attempts did not raise it.
  EXPECT_TRUE(t.reload_if_changed());
  expect_color(t.color("bg"), 0, 0, 0, 1);
  EXPECT_EQ(t.revision, 2);
}

TEST(DataRoot, FoundUpToSevenLevelsUpButNotEight) {
  const TempDir temp;
  const fs::path root = temp;
  // The marker is data/ui/theme.json; find_data_root returns the folder that holds data, not data
  // itself.
  ASSERT_TRUE(write_file_atomic(root / "data" / "ui" / "theme.json", "{}"));
  fs::path deep = root;
  // Each pass adds one folder level, d1 to d8; up to seven levels down the search reaches root,
  // and at eight it gives back the folder it started from.
  for (int level = 1; level <= 8; ++level) {
    deep /= "d" + std::to_string(level);
    fs::create_directories(deep);
    fs::path expected = level <= 7 ? root : deep;
    EXPECT_EQ(find_data_root(deep), expected) << "levels up: " << level;
    // A trailing separator, as the executable folder is reported, changes nothing.
    EXPECT_EQ(find_data_root(deep.string() + "/"), level <= 7 ? root : fs::path(deep.string() + "/"));
  }
  // Starting at the root itself finds the root.
  EXPECT_EQ(find_data_root(root), root);
}

}  // namespace
