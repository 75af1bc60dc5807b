/*
 * Checks SpeechQueue's pacing, interruption and clearing, and the JSON-lines speech log written by
 * append_speech_log, including how it reports a failure.
 */
#include "a11y/speech.h"

#include "common/files.h"
#include "common/json.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vaun::client {
namespace {

// next(t) hands out an utterance only once t reaches due(); the first one comes at time 0.
TEST(Speech, EachUtteranceWaitsForTheOneBeforeAndAnInterruptionGoesFirst) {
  SpeechQueue queue;
  queue.push({"One two three four five six seven eight nine ten.", false});
  queue.push({"Then this.", false});
  ASSERT_TRUE(queue.next(0.0f).has_value());
  // Ten words take over two seconds at a brisk pace.
  EXPECT_FALSE(queue.next(1.0f).has_value());
  EXPECT_GT(queue.due(), 2.0f);
  const std::optional<Spoken> then = queue.next(queue.due());
  ASSERT_TRUE(then.has_value());
  EXPECT_EQ(then->text, "Then this.");

  // An interrupting utterance jumps ahead of one already waiting, leaves nothing waiting
  // afterwards and becomes last().
  queue.push({"Waiting.", false});
  queue.push({"Now!", true});
  const std::optional<Spoken> now = queue.next(0.0f);
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->text, "Now!");
  EXPECT_FALSE(queue.waiting());
  EXPECT_EQ(queue.last(), "Now!");

  // clear() drops what was queued, so even a far-off time yields nothing.
  queue.push({"Unwanted.", false});
  queue.clear();
  EXPECT_FALSE(queue.next(100.0f).has_value());
}

TEST(Speech, TheLogKeepsEachUtteranceAsAJsonLineAndSaysWhenItCannot) {
  test::TempDir dir;
  const auto path = dir.path() / "speech.jsonl";
  std::string error;
  ASSERT_TRUE(append_speech_log(path, {"A \"bell\" rings.", false}, error)) << error;
  ASSERT_TRUE(append_speech_log(path, {"Stop.", true}, error)) << error;
  std::istringstream lines(read_file(path).value_or(""));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  Json first = parse_json(line);
  EXPECT_EQ(first.value("text", ""), "A \"bell\" rings.");
  EXPECT_EQ(first.value("interrupt", true), false);
  EXPECT_EQ(first.value("time", "").size(), 20u);  // 2026-12-14T16:20:01Z
  // The line must begin with the interrupt field followed by the text field, fixing the key order
  // in the written JSON.
  EXPECT_EQ(line.rfind("{\"interrupt\":false,\"text\":", 0), 0u);
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(parse_json(line).value("interrupt", false), true);

  // A path inside a missing folder makes the append return false and fill `error`.
  EXPECT_FALSE(append_speech_log(dir.path() / "no such folder" / "speech.jsonl", {"Lost.", false}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vaun::client
