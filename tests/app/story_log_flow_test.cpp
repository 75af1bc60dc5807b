// The story log kept by a client playing on the real local server: two sessions of
// one character, each starting with the story the server replays, make one file
// holding every entry once, in the order the client showed them.
#include "app/app.h"
#include "session/requests.h"
#include "common/files.h"
#include "tests/support/story_log_prints.h"
#include "tests/app/app_on_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vaun::client;

namespace {

class StoryLogOnServer : public vaun::test::AppOnServer {
 protected:
  // One run of the client with the log in the test's own documents folder.
  void play(App& a, const std::vector<std::string>& actions) {
    a.story_log.folder = dir / "Documents";
    a.session.link.start(url, "mira", clock_seconds());
    ASSERT_TRUE(vaun::test::pump_until(a, [&] { return !a.session.model.pregens.empty() || a.session.model.has_character; }));
    if (!a.session.model.has_character) choose_character(a.session, "fighter");
    ASSERT_TRUE(vaun::test::pump_until(a, [&] { return a.session.model.screen == Screen::Play && !a.session.model.story.empty(); }));
    for (const std::string& words : actions) {
      a.send_act(words, clock_seconds());
      ASSERT_TRUE(vaun::test::pump_until(a, [&] { return a.session.outbox.acts.empty() && !a.session.model.thinking; }));
    }
  }
};

using vaun::test::prints_in;

TEST_F(StoryLogOnServer, TwoSessionsWriteEveryEntryOnceAndInOrder) {
  play(app, {"I look around.", "I rest."});
  app.shutdown();
  App again;
  again.session.player_folder = dir / "prefs";
  play(again, {"I rest."});
  // The second session's story is the server's whole story: the first session's
  // and its own.
  std::vector<uint64_t> shown;
  for (const StoryEntry& e : again.session.model.story) shown.push_back(entry_fingerprint(e));
  ASSERT_FALSE(again.story_log.path.empty());
  EXPECT_EQ(again.story_log.path.parent_path(), dir / "Documents");
  EXPECT_EQ(prints_in(again.story_log.path), shown) << read_file(again.story_log.path).value_or("");
  EXPECT_GT(shown.size(), 6u) << "both sessions' actions were answered";
  again.request_quit();
}

}  // namespace
