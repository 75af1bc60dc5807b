// The story's transcript: markup as Markdown, every kind of entry, a file name
// no outside text can steer, and a write that is whole or nothing.
#include "play/transcript.h"

#include "common/files.h"
#include "entries.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;

const Stamp kSaved{2026, 12, 13, 9, 5};

using test::said;

Model story_model() {
  Model model;
  model.place_name = "Greywater Ford";
  model.region = "The Marches";
  model.day = 2;
  model.phase = "Evening";
  model.story = {
      said("chronicle", "The mist lifts.", "Second Dawn"),
      said("narration", "The *river* runs **cold**.\nA heron waits."),
      said("player", "I wade in.\nSlowly."),
      said("roll", "1d20+5: [4, 14] = 19", "Perception", "success"),
      said("system", "The day turns."),
      said("reward", "+50 XP\nA silver key"),
  };
  return model;
}

TEST(Transcript, MarkupBecomesMarkdown) {
  struct Case {
    const char* markup;
    const char* markdown;
  };
  const std::vector<Case> cases = {
      {"The *river* runs **cold**.", "The *river* runs **cold**."},
      {"a *spaced * word", "a *spaced* word"},
      {"one\ntwo", "one\n\ntwo"},
      {"use # and _ and [links](x) and <b>", "use \\# and \\_ and \\[links\\](x) and \\<b\\>"},
      {"- not a list", "\\- not a list"},
      {"\"quoted\" -- said", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 said"},
      {"  \n  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(markup_to_markdown(c.markup), c.markdown) << c.markup;
}

TEST(Transcript, EveryKindOfEntryHasItsShape) {
  const std::string md = transcript_markdown(story_model(), kSaved);
  const std::string expected =
      "# Greywater Ford\n\n"
      "*The Marches \xC2\xB7 Day 2 \xC2\xB7 Evening*  \nSaved 2026-12-13 09:05\n\n---\n"
      "\n## Second Dawn\n\nThe mist lifts.\n"
      "\nThe *river* runs **cold**.\n\nA heron waits.\n"
      "\n> I wade in.\n>\n> Slowly.\n"
      "\n**Perception** \xE2\x80\x94 19, *success* (1d20+5 \\[4, 14\\])\n"
      "\n*The day turns.*\n"
      "\n- *\\+50 XP*\n- *A silver key*\n";
  EXPECT_EQ(md, expected);
}

TEST(Transcript, TheFileNameKeepsOnlyWhatIsSafeInAName) {
  struct Case {
    const char* place;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"Greywater Ford", "The Vaun - Greywater Ford - 2026-12-13 09-05.md"},
      {"", "The Vaun - Somewhere - 2026-12-13 09-05.md"},
      {"../../etc/passwd", "The Vaun - etc passwd - 2026-12-13 09-05.md"},
      {"C:\\Windows\\x", "The Vaun - C Windows x - 2026-12-13 09-05.md"},
      {"\xC3\x9E\xC3\xB3rsm\xC3\xB6rk", "The Vaun - \xC3\x9E\xC3\xB3rsm\xC3\xB6rk - 2026-12-13 09-05.md"},
      {"evil\xE2\x80\xAEgpj.exe", "The Vaun - evil gpj exe - 2026-12-13 09-05.md"},
      {"bad\xC0\xAF" "bytes\xFF", "The Vaun - bad bytes - 2026-12-13 09-05.md"},
      {"...", "The Vaun - Somewhere - 2026-12-13 09-05.md"},
  };
  for (const Case& c : cases) EXPECT_EQ(transcript_file_name(c.place, kSaved), c.name) << c.place;
  const std::string long_name = transcript_file_name(std::string(300, 'a'), kSaved);
  EXPECT_LT(long_name.size(), 100u);
}

// A server's texts reach the file without their control characters: a place name
// cannot ring a bell or colour the terminal that shows the file, nor break the
// heading to start lines of its own; nor can any other text, in any kind of entry.
TEST(Transcript, ControlCharactersOfTheServersTextsStayOutOfTheFile) {
  using namespace std::string_literals;
  Model model;
  model.place_name = "Ash\0ford\a \x1b[31mred\x1b[0m\r\n# Owned\n- item\xC2\x9B" "2J\x7f"s;
  model.region = "Marches\n\nInjected paragraph";
  model.phase = "Dusk\x07";
  model.story = {
      said("chronicle", "Text\x1b[2J here", "Dawn\n## Fake"),
      said("roll", "1d20: [4] = 4\x07", "Per\x1b" "ception\r\n", "fail\0ure"s),
      said("narration", "A \x1b]0;title\x07" "bell.\x0b- listed"),
      said("player", "I \x1b[1mshout\x1b[0m."),
      said("narration", "\x0b- starts a list"),
  };
  const std::string md = transcript_markdown(model, kSaved);
  for (size_t i = 0; i < md.size(); ++i) {
    const auto c = static_cast<unsigned char>(md[i]);
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << "byte " << int(c) << " at " << i << " in:\n" << md;
    if (c == 0xC2 && i + 1 < md.size()) {
      EXPECT_GE(static_cast<unsigned char>(md[i + 1]), 0xA0) << md;
    }
  }
  EXPECT_EQ(md.substr(0, md.find('\n')), "# Ashford \\[31mred\\[0m \\# Owned - item2J");
  for (const char* line : {"\n# Owned", "\n## Fake", "\nInjected", "\n- listed", "\nception", "\n- starts"}) {
    EXPECT_EQ(md.find(line), std::string::npos) << line;
  }
  const std::string name = transcript_file_name(model.place_name, kSaved);
  EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; }))
      << name;
}

TEST(Transcript, SavingWritesTheWholeDocumentOrNothing) {
  test::TempDir dir;
  const Model model = story_model();
  const auto path = save_transcript(model, dir.path() / "Documents", kSaved);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->parent_path(), dir.path() / "Documents");
  EXPECT_EQ(read_file(*path), transcript_markdown(model, kSaved));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "Documents"), fs::directory_iterator()), 1)
      << "no temporary file left beside it";

  // A folder that cannot hold files: nothing is written and nothing is claimed.
  const fs::path blocked = dir.path() / "not-a-folder";
  ASSERT_TRUE(write_file_atomic(blocked, "x"));
  EXPECT_FALSE(save_transcript(model, blocked, kSaved).has_value());
  EXPECT_EQ(read_file(blocked), "x");
}

}  // namespace
}  // namespace vaun::client
