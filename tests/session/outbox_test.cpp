// The player's words between the input box and the server, kept on disk until the
// server has them.
#include "session/outbox.h"

#include "common/files.h"
#include "common/json.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;
using vaun::test::LogCapture;
using vaun::test::TempDir;

namespace {

const std::string kUrl = "ws://127.0.0.1:7341";

std::vector<std::string> texts(const Outbox& box) {
  std::vector<std::string> out;
  for (const PendingAct& w : box.acts) out.push_back(w.text);
  return out;
}

TEST(OutboxFile, IsNamedByAHashSoNoOutsideTextFormsAPath) {
  TempDir dir;
  const struct { const char* url; const char* account; } cases[] = {
      {"ws://127.0.0.1:7341", "wren"},
      {"ws://127.0.0.1:7341", "../../etc/passwd"},
      {"wss://a/b/../../c", "con"},
      {"ws://x\\y:1", "a/b\\c:d"},
      {"", ""},
  };
  // "words-" then 16 lowercase hex digits then ".json": nothing of the URL or account.
  auto hashed_name = [](const std::string& name) {
    if (name.size() != 27 || name.rfind("words-", 0) != 0 || !name.ends_with(".json")) return false;
    return std::all_of(name.begin() + 6, name.begin() + 22,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  };
  std::set<fs::path> seen;
  for (const auto& c : cases) {
    const fs::path file = outbox_file(dir.path(), c.url, c.account);
    EXPECT_EQ(file.parent_path(), dir.path()) << c.account;
    EXPECT_TRUE(hashed_name(file.filename().string())) << file;
    EXPECT_EQ(file, outbox_file(dir.path(), c.url, c.account));  // stable
    seen.insert(file);
  }
  EXPECT_EQ(seen.size(), std::size(cases));
  // Server and account are not simply run together.
  EXPECT_NE(outbox_file(dir.path(), "ws://a", "bc"), outbox_file(dir.path(), "ws://ab", "c"));
  EXPECT_TRUE(outbox_file("", kUrl, "wren").empty());
}

TEST(Outbox, WordsOutliveTheRunUntilTheServerHasThem) {
  TempDir dir;
  std::string first_id;
  {
    Outbox box;
    open_outbox(box, dir.path(), kUrl, "wren");
    first_id = add_act(box, "I knock.");
    add_act(box, "I wait.");
    add_act(box, "I leave.");
    act_sent(box);  // out when the window closed: still kept
  }
  Outbox box;
  open_outbox(box, dir.path(), kUrl, "wren");
  ASSERT_EQ(texts(box), (std::vector<std::string>{"I knock.", "I wait.", "I leave."}));
  EXPECT_EQ(box.acts.front().id, first_id);  // a resend is known for what it is
  EXPECT_FALSE(box.in_flight);
  EXPECT_EQ(acts_unsent(box), 3u);
  EXPECT_EQ(act_to_send(box), nullptr);  // not before the server said where the game stands

  // One action at a time, in order.
  outbox_ready(box);
  ASSERT_NE(act_to_send(box), nullptr);
  EXPECT_EQ(act_to_send(box)->text, "I knock.");
  act_sent(box);
  EXPECT_EQ(act_to_send(box), nullptr);
  EXPECT_EQ(acts_unsent(box), 2u);
  // The echo drops them; the answer after it drops nothing more.
  act_heard(box);
  EXPECT_EQ(texts(box), (std::vector<std::string>{"I wait.", "I leave."}));
  EXPECT_TRUE(act_answered(box));
  EXPECT_EQ(box.acts.size(), 2u);
  // An answer without an echo (a server that only says its state) drops them too.
  act_sent(box);
  EXPECT_TRUE(act_answered(box));
  EXPECT_FALSE(act_answered(box));  // nothing out any more
  // A lost connection: what was out goes again, under the same id.
  const std::string id = act_to_send(box)->id;
  act_sent(box);
  outbox_reconnected(box);
  EXPECT_EQ(act_to_send(box), nullptr);
  outbox_ready(box);
  ASSERT_NE(act_to_send(box), nullptr);
  EXPECT_EQ(act_to_send(box)->id, id);
  act_sent(box);
  act_heard(box);
  act_heard(box);  // a second echo takes nothing else
  EXPECT_TRUE(box.acts.empty());
  EXPECT_FALSE(fs::exists(box.file));  // nothing waits, nothing is kept
}

// A refusal of the action out hands it back with every action behind it, and only
// then do they leave the file; an echo before the refusal says the server has it.
TEST(Outbox, ARefusedActionComesBackWithEveryActionBehindIt) {
  TempDir dir;
  Outbox box;
  open_outbox(box, dir.path(), kUrl, "wren");
  EXPECT_TRUE(acts_refused(box).empty()) << "nothing out, nothing refused";
  for (const char* words : {"I knock.", "I wait.", "I leave."}) add_act(box, words);
  outbox_ready(box);
  EXPECT_TRUE(acts_refused(box).empty()) << "nothing out yet";
  EXPECT_EQ(box.acts.size(), 3u);

  act_sent(box);
  {
    Outbox reread;  // what a crash now would leave: all three, the one out included
    open_outbox(reread, dir.path(), kUrl, "wren");
    EXPECT_EQ(texts(reread), (std::vector<std::string>{"I knock.", "I wait.", "I leave."}));
  }
  const std::vector<PendingAct> refused = acts_refused(box);
  std::vector<std::string> back;
  for (const PendingAct& w : refused) back.push_back(w.text);
  EXPECT_EQ(back, (std::vector<std::string>{"I knock.", "I wait.", "I leave."}));
  EXPECT_TRUE(box.acts.empty());
  EXPECT_FALSE(box.in_flight);
  EXPECT_FALSE(fs::exists(box.file)) << "handed back: no longer kept for sending";
  EXPECT_TRUE(acts_refused(box).empty()) << "a second refusal finds nothing out";

  // Echoed, then refused: the server has the words, and those behind them go on.
  add_act(box, "I sit.");
  add_act(box, "I rest.");
  act_sent(box);
  act_heard(box);
  EXPECT_TRUE(acts_refused(box).empty());
  EXPECT_EQ(texts(box), std::vector<std::string>{"I rest."});
  ASSERT_NE(act_to_send(box), nullptr);
  EXPECT_EQ(act_to_send(box)->text, "I rest.");
}

TEST(Outbox, WordsInMemoryOnlyOutliveReconnections) {
  Outbox box;
  add_act(box, "typed before any login");
  open_outbox(box, "", kUrl, "wren");  // no preferences folder: nothing on disk
  add_act(box, "typed after");
  open_outbox(box, "", kUrl, "wren");  // the next login
  EXPECT_EQ(texts(box), (std::vector<std::string>{"typed before any login", "typed after"}));
}

TEST(Outbox, ServersAndAccountsKeepTheirOwnWords) {
  TempDir dir;
  Outbox box;
  open_outbox(box, dir.path(), kUrl, "wren");
  add_act(box, "mine");
  Outbox other;
  open_outbox(other, dir.path(), kUrl, "ash");
  EXPECT_TRUE(other.acts.empty());
  open_outbox(other, dir.path(), "ws://elsewhere:1", "wren");
  EXPECT_TRUE(other.acts.empty());
}

TEST(Outbox, AFileOfTheWrongShapeIsIgnoredAndLogged) {
  TempDir dir;
  const fs::path file = outbox_file(dir.path(), kUrl, "wren");
  const std::string own = R"("server":"ws://127.0.0.1:7341","account":"wren")";
  const struct { const char* what; std::string bytes; std::vector<std::string> kept; } cases[] = {
      {"not JSON", "{\"words\": [", {}},
      {"an array", "[1,2]", {}},
      {"another account's (a hash that met)", R"({"server":"ws://127.0.0.1:7341","account":"ash","words":[{"text":"x"}]})", {}},
      {"words not a list", "{" + own + R"(,"words":{"text":"x"}})", {}},
      {"entries of every type", "{" + own + R"(,"words":[1,"x",null,{"text":7},{"id":3,"text":"kept"},{"text":""}]})",
       {"kept"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(write_file_atomic(file, c.bytes));
    LogCapture log;
    Outbox box;
    open_outbox(box, dir.path(), kUrl, "wren");
    EXPECT_EQ(texts(box), c.kept) << c.what;
    for (const PendingAct& w : box.acts) EXPECT_FALSE(w.id.empty()) << c.what;
    if (c.kept.empty()) {
      EXPECT_TRUE(log.saw("ignored")) << c.what;
    }
  }
  // A folder where the file should be: nothing read, and new words still go out.
  fs::remove(file);
  fs::create_directory(file);
  Outbox box;
  open_outbox(box, dir.path(), kUrl, "wren");
  EXPECT_TRUE(box.acts.empty());
  add_act(box, "still here");
  outbox_ready(box);
  EXPECT_EQ(act_to_send(box)->text, "still here");
}

TEST(ActionId, FreshEveryTime) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(make_action_id());
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_EQ(ids.begin()->size(), 32u);
}

}  // namespace
