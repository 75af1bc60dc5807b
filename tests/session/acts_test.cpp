// The player's words through the session: kept while the link is down, sent one
// action at a time once the server says where the game stands, handed back when
// refused, and the narrator's thinking bounded by the clock passed in.
#include "session/requests.h"
#include "tests/session/session_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vaun::client;

namespace {

using SessionActs = vaun::test::SessionTest;

Json msg(const char* text) { return Json::parse(text); }

std::vector<bool> waiting_marks(const Model& model) {
  std::vector<bool> marks;
  for (const StoryEntry& e : model.story) {
    if (e.kind == "player") marks.push_back(e.pending);
  }
  return marks;
}

std::vector<std::string> texts(const std::vector<PendingAct>& words) {
  std::vector<std::string> out;
  for (const PendingAct& w : words) out.push_back(w.text);
  return out;
}

TEST_F(SessionActs, WordsWaitUntilTheServerSaysWhereTheGameStands) {
  send_act(session, "I look around.", 1.0f);
  EXPECT_EQ(waiting_marks(session.model), std::vector<bool>{true});
  EXPECT_FALSE(session.model.thinking) << "nothing is out while the link is down";

  sign_in_connected(2.0f);
  EXPECT_TRUE(session.authenticated);
  EXPECT_FALSE(session.outbox.in_flight) << "not before the server says where the game stands";
  receive(msg(R"({"t":"state","character":{"name":"Wren"}})"), 3.0f);
  EXPECT_TRUE(session.outbox.in_flight);
  EXPECT_TRUE(session.model.thinking);
  EXPECT_FLOAT_EQ(session.model.thinking_since, 3.0f);
  EXPECT_EQ(session.last_sent_text, "I look around.");
  EXPECT_EQ(waiting_marks(session.model), std::vector<bool>{false});

  // The echo is not shown again; the narration answers.
  EXPECT_FALSE(receive(msg(R"({"t":"entry","entry":{"kind":"player","text":"I look around."}})"), 4.0f));
  EXPECT_EQ(session.model.story.size(), 1u);
  EXPECT_TRUE(receive(msg(R"({"t":"entry","entry":{"kind":"narration","text":"Mist."}})"), 5.0f));
  EXPECT_FALSE(session.model.thinking);
  EXPECT_TRUE(session.last_sent_text.empty());
}

TEST_F(SessionActs, ARefusedActionGivesBackItAndEveryoneBehindIt) {
  sign_in_connected();
  receive(msg(R"({"t":"state","character":{"name":"Wren"}})"));
  send_act(session, "I wave.", 1.0f);
  send_act(session, "I wave again.", 1.5f);
  EXPECT_EQ(waiting_marks(session.model), (std::vector<bool>{false, true}));
  receive(msg(R"({"t":"error","code":"bad_act","msg":"No character."})"), 2.0f);
  EXPECT_EQ(texts(session.refused_acts), (std::vector<std::string>{"I wave.", "I wave again."}));
  EXPECT_TRUE(session.outbox.acts.empty());
  EXPECT_TRUE(session.last_sent_text.empty());
  EXPECT_FALSE(session.give_back_last_sent_text);
  EXPECT_EQ(session.model.story.back().kind, "system");
  EXPECT_FALSE(session.model.thinking);
}

// A refused build or level-up answers no action: the words behind it stay, and the
// last words sent may go back to an empty input box.
TEST_F(SessionActs, ARefusedBuildOffersTheLastWordsBack) {
  sign_in_connected();
  receive(msg(R"({"t":"need_character","create":true})"));
  send_act(session, "Make me a bard.", 1.0f);
  ASSERT_EQ(session.last_sent_text, "Make me a bard.");
  for (const char* code : {"bad_build", "bad_level_up"}) {
    session.give_back_last_sent_text = false;
    receive(Json{{"t", "error"}, {"code", code}, {"problems", {"No class."}}}, 2.0f);
    EXPECT_TRUE(session.give_back_last_sent_text) << code;
    EXPECT_TRUE(session.refused_acts.empty()) << code;
    EXPECT_EQ(session.last_sent_text, "Make me a bard.") << code;
  }
}

TEST_F(SessionActs, ALostLinkPutsWhatWasOutBackInWaiting) {
  sign_in_connected();
  receive(msg(R"({"t":"state","character":{"name":"Wren"}})"));
  send_act(session, "I run.", 1.0f);
  ASSERT_TRUE(session.model.thinking);
  ASSERT_EQ(session.model.screen, Screen::Play);

  session.link.connected = false;
  pump_session(session, 2.0f, nullptr);
  EXPECT_FALSE(session.authenticated);
  EXPECT_FALSE(session.model.thinking);
  EXPECT_TRUE(session.model.offline);
  EXPECT_FALSE(session.outbox.in_flight);
  EXPECT_EQ(waiting_marks(session.model), std::vector<bool>{true});
  EXPECT_EQ(texts(session.outbox.acts), std::vector<std::string>{"I run."});

  // Back, signed in and told where the game stands: the same words go out again.
  sign_in_connected(3.0f);
  receive(msg(R"({"t":"state","character":{"name":"Wren"}})"), 3.0f);
  EXPECT_TRUE(session.outbox.in_flight);
  EXPECT_EQ(waiting_marks(session.model), std::vector<bool>{false});
  pump_session(session, 4.0f, nullptr);
  EXPECT_FALSE(session.model.offline);
}

// An answer that never comes frees the input box after three minutes on the clock
// passed in; the words stay kept.
TEST_F(SessionActs, TheNarratorThinksAtMostThreeMinutes) {
  sign_in_connected();
  receive(msg(R"({"t":"state","character":{"name":"Wren"}})"));
  send_act(session, "I wait.", 10.0f);
  pump_session(session, 10.0f + 179.0f, nullptr);
  EXPECT_TRUE(session.model.thinking);
  pump_session(session, 10.0f + 181.0f, nullptr);
  EXPECT_FALSE(session.model.thinking);
  EXPECT_EQ(session.outbox.acts.size(), 1u);
}

// A replayed story replaces everything shown, and the words still waiting stay in view.
TEST_F(SessionActs, AReplayedStoryKeepsTheWaitingWordsInView) {
  send_act(session, "I hide.", 1.0f);
  receive(msg(R"({"t":"story","entries":[{"kind":"narration","text":"Earlier."}]})"), 2.0f);
  ASSERT_EQ(session.model.story.size(), 2u);
  EXPECT_EQ(session.model.story[0].text, "Earlier.");
  EXPECT_EQ(session.model.story[1].text, "I hide.");
  EXPECT_TRUE(session.model.story[1].pending);
}

}  // namespace
