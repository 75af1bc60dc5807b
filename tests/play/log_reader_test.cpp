// Reading the player's log back: every kind of entry comes back as the story had it,
// a log cut off mid-line by a killed client is still read and continued, and a
// broken or foreign file is refused or read as far as it makes sense, never crashing.
#include "play/log_reader.h"

#include "common/files.h"
#include "entries.h"
#include "play/cards.h"
#include "play/story_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;

using test::said;

// Every entry is written with this one stamp, so each read-back arrived text can be checked
// against a single fixed string.
const Stamp kArrived{2026, 12, 14, 8, 5};

// A log of `entries`, written as the client writes one.
fs::path write_log(const fs::path& folder, const std::vector<StoryEntry>& entries) {
  // Opens a new log in the given folder for a player and server. Appends use EXPECT so one failed
  // write still lets the rest be written and reported.
  StoryLog log;
  log.folder = folder;
  EXPECT_TRUE(open_story_log(log, "Mira", "ws://127.0.0.1:7341"));
  for (const StoryEntry& e : entries) EXPECT_TRUE(append_log_entry(log, e, kArrived));
  return log.path;
}

// UINT64_MAX sets no length limit, so the whole file is indexed. The index's problem text is shown
// if indexing fails.
LogIndex indexed(const fs::path& path) {
  LogIndex index;
  index.path = path;
  EXPECT_TRUE(index_log(index, UINT64_MAX)) << index.problem;
  return index;
}

// Each text carries its own position, so a read-back entry shows where it came from.
std::vector<StoryEntry> numbered(int count) {
  std::vector<StoryEntry> out;
  for (int i = 0; i < count; ++i) out.push_back(said("narration", "Entry " + std::to_string(i) + "."));
  return out;
}

TEST(LogReader, EveryKindComesBackAsTheStoryHadIt) {
  // Kinds, labels, blank lines, emphasis and lines that look like list items, quotes or headings
  // must all round-trip unchanged.
  const std::vector<StoryEntry> cases = {
      said("narration", "The rain *thins* to a **mist**. The gate stands open."),
      said("narration", "First paragraph.\n\nSecond paragraph, after a blank line."),
      said("player", "I ask the ferryman his name.\n\nThen I pay him."),
      said("chronicle", "Dawn finds you at the river.", "The Second Day"),
      said("system", "The connection held."),
      said("reward", "+50 experience\nA silver key"),
      said("narration", "Signs read # and [brackets], a \\ backslash, <angles>, `ticks` and a | bar."),
      said("narration", "- not a list, > not a quote"),
  };
  test::TempDir dir;
  const fs::path path = write_log(dir.path(), cases);
  const LogIndex index = indexed(path);
  ASSERT_EQ(index.starts.size(), cases.size());
  const std::vector<LogEntry> back = read_log_entries(index, 0, cases.size());
  ASSERT_EQ(back.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(back[i].entry.kind, cases[i].kind);
    EXPECT_EQ(back[i].entry.text, cases[i].text);
    EXPECT_EQ(back[i].entry.label, cases[i].label);
    EXPECT_EQ(back[i].arrived, "2026-12-14 08:05");
    // Read-back entries appear long ago, so they are shown whole rather than revealed again.
    EXPECT_LT(back[i].entry.appeared, -1e8f) << "shown whole, read long ago";
  }
}

TEST(LogReader, RollsComeBackWithTheirDiceAndOutcome) {
  // The last case has no brackets and no outcome. The texts are compared through read_roll, so
  // what must survive is the parsed total and expression and the several and critical flags.
  const std::vector<StoryEntry> cases = {
      said("roll", "1d20+5: [14] = 19", "Perception", "success"),
      said("roll", "1d20+2: [20, 3] = 22", "Stealth (advantage)", "critical"),
      said("roll", "2d6 = 9", "Damage"),
  };
  test::TempDir dir;
  const LogIndex index = indexed(write_log(dir.path(), cases));
  const std::vector<LogEntry> back = read_log_entries(index, 0, cases.size());
  ASSERT_EQ(back.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(back[i].entry.kind, "roll");
    EXPECT_EQ(back[i].entry.label, cases[i].label);
    EXPECT_EQ(back[i].entry.outcome, cases[i].outcome);
    const RollFacts was = read_roll(cases[i]);
    const RollFacts is = read_roll(back[i].entry);
    EXPECT_EQ(is.text.total, was.text.total);
    EXPECT_EQ(is.text.expression, was.text.expression);
    EXPECT_EQ(is.several, was.several);
    EXPECT_EQ(is.critical, was.critical);
  }
}

TEST(LogReader, AStretchIsReadWithoutTheRestAndTheIndexFollowsAppends) {
  test::TempDir dir;
  // Long enough that headings fall across the chunks the index reads.
  const fs::path path = write_log(dir.path(), numbered(3000));
  LogIndex index;
  index.path = path;
  // Indexed only up to a length: entries written later are not counted yet.
  const uint64_t size = fs::file_size(path);
  ASSERT_TRUE(index_log(index, size / 2));
  const size_t half = index.starts.size();
  EXPECT_GT(half, 1400u);
  EXPECT_LT(half, 1600u);
  // Indexing again with no limit continues the same index to all 3000.
  ASSERT_TRUE(index_log(index, UINT64_MAX));
  ASSERT_EQ(index.starts.size(), 3000u);
  const std::vector<LogEntry> all = read_log_entries(index, 0, 3000);
  ASSERT_EQ(all.size(), 3000u);
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i].entry.text, "Entry " + std::to_string(i) + ".");
  // A range past the end gives nothing; one that overruns is cut to what exists, 2998 and 2999.
  EXPECT_TRUE(read_log_entries(index, 3000, 3100).empty());
  EXPECT_EQ(read_log_entries(index, 2998, 3100).size(), 2u);
}

// The bound is exclusive: with 20, entry 25 is not searched. Markup is stripped and case is
// folded, "Lanterns" matches as a substring, and a query of only spaces finds nothing.
TEST(LogReader, FindLooksOnlyBeforeWhereItIsToldAndFoldsCase) {
  std::vector<StoryEntry> story = numbered(30);
  story[4].text = "The *Lantern* swings.";
  story[17].text = "A lantern gutters out.";
  story[25].text = "Lanterns everywhere.";
  test::TempDir dir;
  const LogIndex index = indexed(write_log(dir.path(), story));
  EXPECT_EQ(find_in_log(index, "lantern", 30), (std::vector<size_t>{4, 17, 25}));
  EXPECT_EQ(find_in_log(index, "LANTERN", 20), (std::vector<size_t>{4, 17}));
  EXPECT_EQ(find_in_log(index, "lantern swings", 30), (std::vector<size_t>{4})) << "markup is not in the words";
  EXPECT_TRUE(find_in_log(index, "   ", 30).empty());
  EXPECT_TRUE(find_in_log(index, "dragon", 30).empty());
}

// A client killed while writing leaves its last entry cut off mid-line; the file
// is still read, and the next session continues it.
TEST(LogReader, ALogCutMidLineIsReadAndContinued) {
  test::TempDir dir;
  const std::vector<StoryEntry> story = {said("narration", "The first entry."),
                                         said("narration", "The second entry, which the crash cuts short.")};
  const fs::path path = write_log(dir.path(), story);
  const std::string whole = read_file(path).value_or("");
  const size_t cut = whole.find("which the crash");
  ASSERT_NE(cut, std::string::npos);
  // Keeps five bytes from the start of "which the crash", ending the second entry at "which".
  fs::resize_file(path, cut + 5);

  LogIndex index = indexed(path);
  ASSERT_EQ(index.starts.size(), 2u);
  std::vector<LogEntry> back = read_log_entries(index, 0, 2);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].entry.text, "The first entry.");
  EXPECT_EQ(back[1].entry.text, "The second entry, which");

  StoryLog again;
  again.folder = dir.path();
  // Opening again with the same player and server picks the same file, and the new entry lands
  // after the cut one.
  ASSERT_TRUE(open_story_log(again, "Mira", "ws://127.0.0.1:7341"));
  EXPECT_EQ(again.path, path) << "the same file is continued";
  ASSERT_TRUE(append_log_entry(again, said("narration", "After the crash."), kArrived));
  // Re-indexing the existing index after the append finds the third entry.
  ASSERT_TRUE(index_log(index, UINT64_MAX)) << index.problem;
  ASSERT_EQ(index.starts.size(), 3u);
  back = read_log_entries(index, 0, 3);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].entry.text, "The second entry, which");
  EXPECT_EQ(back[2].entry.text, "After the crash.");
  EXPECT_EQ(back[2].arrived, "2026-12-14 08:05");
}

TEST(LogReader, AFileThatIsNotALogOrWentAwayIsRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"another program's notes", "# Shopping\n\n###### eggs\n", "not a story log"},
      {"nothing at all", "", "gone"},
      {"the first line cut short", "<!-- The Vaun st", "not a story log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path path = dir / "log.md";
    // An empty bytes string means no file is created, which gives the "gone" case.
    if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
    LogIndex index;
    index.path = path;
    EXPECT_FALSE(index_log(index, UINT64_MAX));
    EXPECT_NE(index.problem.find(c.problem), std::string::npos) << index.problem;
    // A refused file leaves no starts, and reading from it gives nothing.
    EXPECT_TRUE(index.starts.empty());
    EXPECT_TRUE(read_log_entries(index, 0, 10).empty());
  }
}

TEST(LogReader, AFileThatShrankUnderTheReaderIsRefused) {
  test::TempDir dir;
  const fs::path path = write_log(dir.path(), numbered(20));
  LogIndex index = indexed(path);
  // Halving the file after indexing makes the old starts point past its end, so the next index
  // refuses and clears them.
  fs::resize_file(path, fs::file_size(path) / 2);
  EXPECT_FALSE(index_log(index, UINT64_MAX));
  EXPECT_NE(index.problem.find("shorter"), std::string::npos) << index.problem;
  EXPECT_TRUE(index.starts.empty()) << "nothing is read from where the old entries were";
}

// Damaged bytes inside one of our logs: what is there is read as narration, control
// characters go, an endless line is cut, and the entries around it are unharmed.
TEST(LogReader, DamageInsideALogIsReadAsFarAsItGoes) {
  test::TempDir dir;
  const fs::path path = write_log(dir.path(), numbered(2));
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // The length is given so the embedded NUL stays in the string, and the heading's text is not a
    // time.
    out << "\n###### not a time\n\n" << std::string("\x01\x1b[31m\0bell\x07", 12) << "\n";
    // Text with no heading of its own joins the entry before it.
    out << "\nstray text with no heading\n";
    // This 300 KiB line is longer than kLogEntryBytes, so it is cut to that length.
    out << "\n###### 2026-12-14 09:00\n\n" << std::string(300 * 1024, 'x') << "\n";
    out << "\n###### 2026-12-14 09:01\n\n## \n\n> \n";
  }
  // Opened after the first stream is closed, so its bytes follow everything above.
  std::ofstream(path, std::ios::binary | std::ios::app) << "\n###### 2026-12-14 09:02\n\nThe last entry.\n";
  const LogIndex index = indexed(path);
  // Two written entries plus four appended headings; the stray text adds no entry.
  ASSERT_EQ(index.starts.size(), 6u);
  const std::vector<LogEntry> back = read_log_entries(index, 0, 6);
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[1].entry.text, "Entry 1.");
  EXPECT_EQ(back[2].arrived, "not a time");
  // Every control character is dropped, the escape and NUL among them, leaving only "[31mbell".
  EXPECT_EQ(back[2].entry.text, "[31mbell\n\nstray text with no heading")
      << "control characters do not reach the page; text without a heading joins the entry before";
  EXPECT_EQ(back[3].entry.kind, "narration");
  EXPECT_LE(back[3].entry.text.size(), kLogEntryBytes);
  EXPECT_GT(back[3].entry.text.size(), 1000u);
  EXPECT_EQ(back[4].entry.kind, "chronicle");
  EXPECT_EQ(back[5].entry.text, "The last entry.");
}

}  // namespace
}  // namespace vaun::client
