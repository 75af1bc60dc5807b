// The player's own log: every entry once and in order across sessions and replays,
// nothing with the setting off, another file left as it is, and names that stay in
// their folder.
#include "play/story_log.h"

#include "common/files.h"
#include "tests/support/story_log_prints.h"
#include "entries.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;

using test::said;

const Stamp kArrived{2026, 12, 14, 8, 5};
const std::string kServer = "ws://127.0.0.1:7341";

Json entry_json(const StoryEntry& e) {
  return Json{{"kind", e.kind}, {"text", e.text}, {"label", e.label}, {"outcome", e.outcome}};
}

std::vector<StoryEntry> numbered(int first, int last) {
  std::vector<StoryEntry> out;
  for (int i = first; i <= last; ++i) out.push_back(said("narration", "Entry " + std::to_string(i) + "."));
  return out;
}

// One run of the client: a model fed messages, the log brought up after each.
struct Session {
  explicit Session(const fs::path& folder) {
    log.folder = folder;
    model.has_character = true;
    model.character.name = "Mira";
  }
  void apply(const Json& message) {
    model.apply(message, 0.0f);
    sync_story_log(log, model, kServer, kArrived);
  }
  void replay(const std::vector<StoryEntry>& story) {
    Json list = Json::array();
    for (const StoryEntry& e : story) list.push_back(entry_json(e));
    apply(Json{{"t", "story"}, {"entries", list}});
  }
  void arrive(const StoryEntry& e) { apply(Json{{"t", "entry"}, {"entry", entry_json(e)}}); }
  Model model;
  StoryLog log;
};

std::vector<uint64_t> prints_of(const std::vector<StoryEntry>& story) {
  std::vector<uint64_t> out;
  for (const StoryEntry& e : story) out.push_back(entry_fingerprint(e));
  return out;
}

using vaun::test::prints_in;

size_t files_in(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(StoryLog, EveryEntryIsWrittenOnceAndInOrderAcrossSessionsAndReplays) {
  test::TempDir dir;
  const fs::path folder = dir / "Documents";
  const std::vector<StoryEntry> all = numbered(1, 8);
  {
    Session first(folder);
    first.replay({all.begin(), all.begin() + 3});
    first.arrive(all[3]);
    first.arrive(all[4]);
    // A reconnection replays the story the server keeps, which may have let its oldest go.
    first.replay({all.begin() + 2, all.begin() + 5});
    first.arrive(all[5]);
    EXPECT_EQ(prints_in(first.log.path), prints_of({all.begin(), all.begin() + 6}));
  }
  Session second(folder);
  second.replay({all.begin(), all.begin() + 6});
  second.arrive(all[6]);
  second.arrive(all[7]);

  ASSERT_FALSE(second.log.path.empty());
  EXPECT_EQ(second.log.path.parent_path(), folder);
  EXPECT_EQ(files_in(folder), 1u) << "one file per character and server";
  EXPECT_EQ(prints_in(second.log.path), prints_of(all));
  const std::string text = read_file(second.log.path).value_or("");
  EXPECT_EQ(text.rfind("<!-- The Vaun story log -->\n# Mira\n\n*127.0.0.1 7341*\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n###### 2026-12-14 08:05\n\nEntry 7.\n<!-- "), std::string::npos) << text;
}

// The player's words are written once the server has them, in the place they took;
// the client's own notices, which a replay lacks, do not make it write again.
TEST(StoryLog, WaitingWordsAndTheClientsOwnNoticesAreNotWrittenTwice) {
  test::TempDir dir;
  Session s(dir.path());
  const std::vector<StoryEntry> server = {said("narration", "A door."), said("player", "I knock."),
                                          said("narration", "It opens.")};
  s.replay({server[0]});
  StoryEntry waiting = server[1];
  waiting.pending = true;
  s.model.story.push_back(waiting);
  sync_story_log(s.log, s.model, kServer, kArrived);
  EXPECT_EQ(prints_in(s.log.path), prints_of({server[0]})) << "words still waiting are not written";
  s.model.story.back().pending = false;
  s.arrive(server[2]);
  s.apply(Json{{"t", "error"}, {"msg", "The narrator stumbled."}});
  s.replay(server);
  s.arrive(said("narration", "A hall."));
  EXPECT_EQ(prints_in(s.log.path), prints_of({server[0], server[1], server[2], said("system", "The narrator stumbled."),
                                              said("narration", "A hall.")}));
}

TEST(StoryLog, AReplayIsLaidAgainstTheNewestEntriesOfTheLog) {
  struct Case {
    const char* what;
    std::vector<int> kept;
    std::vector<int> story;
    size_t already;
  };
  const std::vector<Case> cases = {
      {"a new log", {}, {1, 2, 3}, 0},
      {"the same story", {1, 2, 3}, {1, 2, 3}, 3},
      {"new entries after the log's", {1, 2, 3}, {1, 2, 3, 4, 5}, 3},
      {"the server keeps fewer than the log", {1, 2, 3, 4, 5}, {3, 4, 5, 6}, 3},
      {"a notice of the client's own in the log", {1, 2, 9, 3}, {1, 2, 3, 4}, 3},
      {"a new entry repeating the last", {1, 2, 3, 7}, {1, 2, 3, 7, 7}, 4},
      {"one word in common is no match", {1, 2, 3, 7}, {5, 6, 7, 8}, 0},
      {"a story all newer than the log", {1, 2, 3}, {4, 5, 6}, 0},
      {"a single entry, already kept", {1, 2, 3}, {3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint64_t> kept(c.kept.begin(), c.kept.end());
    const std::vector<uint64_t> story(c.story.begin(), c.story.end());
    EXPECT_EQ(entries_already_kept(kept, story), c.already);
  }
}

// The log is flushed entry by entry; an entry cut off by a crash is written again whole.
TEST(StoryLog, AnEntryCutOffByACrashIsWrittenAgain) {
  test::TempDir dir;
  const std::vector<StoryEntry> all = numbered(1, 3);
  fs::path path;
  {
    Session first(dir.path());
    first.replay({all[0], all[1]});
    path = first.log.path;
  }
  {
    std::string text = read_file(path).value_or("");
    text.resize(text.rfind("Entry 2") + 5);
    ASSERT_TRUE(write_file_atomic(path, text));
  }
  Session second(dir.path());
  second.replay(all);
  EXPECT_EQ(prints_in(path), prints_of(all));
  EXPECT_NE(read_file(path).value_or("").find("\n\nEntry 2.\n<!-- "), std::string::npos) << "written whole";
}

// A session longer than the story the client keeps in memory loses nothing from the log.
TEST(StoryLog, EntriesLetGoFromMemoryAreAlreadyWritten) {
  test::TempDir dir;
  Session s(dir.path());
  const std::vector<StoryEntry> all = numbered(1, 1400);
  s.replay({});
  for (const StoryEntry& e : all) s.arrive(e);
  ASSERT_GT(s.model.story_dropped, 0u);
  EXPECT_EQ(prints_in(s.log.path), prints_of(all));
}

// A documents folder that cannot hold the log: said once in the client's log, and
// the story goes on without it.
TEST(StoryLog, NoFileToBeHadIsSaidOnce) {
  test::TempDir dir;
  const fs::path not_a_folder = dir / "Documents";
  ASSERT_TRUE(write_file_atomic(not_a_folder, "x"));
  test::LogCapture log;
  Session s(not_a_folder);
  s.replay(numbered(1, 2));
  s.arrive(said("narration", "More."));
  EXPECT_TRUE(s.log.path.empty());
  EXPECT_EQ(read_file(not_a_folder), "x");
  size_t said_so = 0;
  for (const std::string& line : log.lines()) said_so += line.find("no file for the story") != std::string::npos;
  EXPECT_EQ(said_so, 1u) << testing::PrintToString(log.lines());
}

TEST(StoryLog, TurnedOffItWritesNothing) {
  test::TempDir dir;
  Session s(dir / "Documents");
  s.log.enabled = false;
  s.replay(numbered(1, 3));
  s.arrive(said("narration", "More."));
  EXPECT_TRUE(s.log.path.empty());
  EXPECT_FALSE(fs::exists(dir / "Documents"));

  // Turned on again, the log takes the story as it stands, once.
  s.log.enabled = true;
  s.arrive(said("narration", "Later."));
  s.arrive(said("narration", "Later still."));
  std::vector<StoryEntry> all = numbered(1, 3);
  for (const char* text : {"More.", "Later.", "Later still."}) all.push_back(said("narration", text));
  EXPECT_EQ(prints_in(s.log.path), prints_of(all));
}

// Whatever else stands at the log's name is kept as it is; the log goes beside it,
// and the next session finds it there.
TEST(StoryLog, AnotherFileAtItsNameIsKeptAndANewOneStarted) {
  test::TempDir dir;
  const std::string name = story_log_file_name("Mira", kServer);
  ASSERT_TRUE(write_file_atomic(dir / path_from_utf8(name), "my own notes\n"));
  const std::vector<StoryEntry> all = numbered(1, 3);
  fs::path first_path;
  {
    Session first(dir.path());
    first.replay({all[0], all[1]});
    first_path = first.log.path;
  }
  Session second(dir.path());
  second.replay(all);
  EXPECT_EQ(read_file(dir / path_from_utf8(name)), "my own notes\n");
  EXPECT_EQ(second.log.path, first_path);
  EXPECT_EQ(path_utf8(first_path.filename()), "The Vaun - Mira - 127.0.0.1 7341 (2).md");
  EXPECT_EQ(prints_in(first_path), prints_of(all));

  // A folder at the name is left alone too.
  test::TempDir other;
  fs::create_directories(other / path_from_utf8(name));
  Session third(other.path());
  third.replay({all[0]});
  EXPECT_EQ(path_utf8(third.log.path.filename()), "The Vaun - Mira - 127.0.0.1 7341 (2).md");
}

TEST(StoryLog, NamesFromOutsideStayInsideTheFolder) {
  struct Case {
    const char* character;
    const char* server;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"Mira", "ws://127.0.0.1:7341", "The Vaun - Mira - 127.0.0.1 7341.md"},
      {"../../etc/passwd", "wss://play.example.com/game", "The Vaun - etc passwd - play.example.com 443.md"},
      {"..", "ws://..:7341", "The Vaun - Someone - server 7341.md"},
      {"C:\\Windows\\x", "ws://a..b/:1", "The Vaun - C Windows x - a.b 80.md"},
      {"evil\xE2\x80\xAEgpj.exe", "not a url/../..", "The Vaun - evil gpj exe - not a url.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(story_log_file_name(c.character, c.server), c.name);
  }
  const std::string long_name = story_log_file_name(std::string(300, 'a'), "ws://" + std::string(300, 'b') + ":1");
  EXPECT_LT(long_name.size(), 180u);

  test::TempDir dir;
  const fs::path folder = dir / "Documents";
  StoryLog log;
  log.folder = folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    ASSERT_TRUE(open_story_log(log, c.character, c.server));
    EXPECT_EQ(log.path.parent_path(), folder);
  }
}

}  // namespace
}  // namespace vaun::client
