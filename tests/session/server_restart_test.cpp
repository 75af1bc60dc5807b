// The bundled server through the session: started only when asked for and nothing
// has answered for a second, and started again after a wait that doubles with each
// end in a row, up to eight seconds, and starts over once a server stayed up.
#include "session/session.h"
#include "tests/session/session_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vaun::client;

namespace {

// A server that starts when asked and ends when the test says so.
struct FakeServer : LocalServer {
  bool start() override {
    starts.push_back(now);
    running = true;
    return true;
  }
  bool started() const override { return running; }
  bool exited() override { return std::exchange(ended, false); }
  void end() {
    running = false;
    ended = true;
  }
  float now = 0.0f;
  bool running = false;
  bool ended = false;
  std::vector<float> starts;
};

class BundledServer : public vaun::test::SessionTest {
 protected:
  BundledServer() {
    session.local_server = &server;
    session.launch = true;
  }
  void frame(float now) {
    server.now = now;
    pump_session(session, now, nullptr);
  }
  FakeServer server;
};

TEST_F(BundledServer, StartsOnlyWhenAskedForAndNothingAnswers) {
  session.launch = false;
  frame(5.0f);
  EXPECT_TRUE(server.starts.empty()) << "not asked for";
  session.launch = true;
  session.link.connected = true;
  frame(6.0f);
  EXPECT_TRUE(server.starts.empty()) << "a server answers";
  session.link.connected = false;
  frame(7.0f);
  EXPECT_EQ(server.starts, std::vector<float>{7.0f});
  EXPECT_EQ(session.model.status, "Waking the world...");
  frame(8.0f);
  EXPECT_EQ(server.starts.size(), 1u) << "one at a time";
}

TEST_F(BundledServer, AServerThatKeepsEndingWaitsLongerEachTime) {
  frame(2.0f);
  ASSERT_EQ(server.starts.size(), 1u);
  const struct { float wait; const char* status; } ends[] = {
      {0.5f, "The world stopped. Waking it again in 0.5 s..."},
      {1.0f, "The world stopped. Waking it again in 1 s..."},
      {2.0f, "The world stopped. Waking it again in 2 s..."},
      {4.0f, "The world stopped. Waking it again in 4 s..."},
      {8.0f, "The world stopped. Waking it again in 8 s..."},
      {8.0f, "The world stopped. Waking it again in 8 s..."},
  };
  float now = 2.0f;
  for (const auto& e : ends) {
    now += 1.0f;
    server.end();
    frame(now);
    EXPECT_EQ(session.model.status, e.status);
    frame(now + e.wait - 0.01f);
    EXPECT_FALSE(server.running) << "started before its wait of " << e.wait;
    now += e.wait;
    frame(now);
    EXPECT_TRUE(server.running) << "not started after its wait of " << e.wait;
  }
  // Up half a minute: the next end waits the first wait again.
  now += 30.0f;
  server.end();
  frame(now);
  EXPECT_EQ(session.model.status, "The world stopped. Waking it again in 0.5 s...");
}

}  // namespace
