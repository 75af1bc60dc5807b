// The link against real loopback servers that record every frame and misbehave on cue.
#include "common/protocol.h"
#include "net/link.h"
#include "net/text_limits.h"
#include "tests/net/test_cert.h"
#include "tests/net/ws_test_server.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace vaun::client;
using namespace vaun::test;
using vaun::test::LogCapture;

namespace {

const char* const kHello = R"({"client":"vaun-pc","t":"hello","v":1})";
const char* const kAnnLogin = R"({"method":"dev","name":"ann","t":"login"})";

std::vector<std::string> frames(const TestWsServer& server, std::size_t connection) {
  const auto all = server.connections();
  return connection < all.size() ? all[connection].frames : std::vector<std::string>{};
}

bool has_frames(const TestWsServer& server, std::size_t connection, std::size_t count) {
  return frames(server, connection).size() >= count;
}

// A link that tries again within 50 to 100 ms, for tests about something other than
// the wait itself.
LinkSettings quick_retries() {
  LinkSettings settings;
  settings.min_retry_seconds = 0.05;
  settings.max_retry_seconds = 0.1;
  return settings;
}

// Collects messages from the link until `count` have come (or the deadline passed).
std::vector<Json> take(Link& link, std::size_t count) {
  std::vector<Json> got;
  eventually([&] {
    for (auto& m : link.take_messages()) got.push_back(std::move(m));
    return got.size() >= count;
  });
  return got;
}

}  // namespace

TEST(Link, GreetsAndLogsInOnOpenThenTradesFrames) {
  TestWsServer server;
  Link link;
  link.start(server.url(), "ann", 5.0);
  ASSERT_TRUE(eventually([&] { return link.connected.load(); }));
  EXPECT_EQ(link.seconds_unconnected(9.0), 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  const auto sent = frames(server, 0);
  EXPECT_EQ(sent[0], kHello);  // "v" is the integer 1, keys in order, compact
  EXPECT_EQ(sent[1], kAnnLogin);

  // A frame that is not JSON is dropped and the one after it still arrives.
  server.send(0, R"({"t":"welcome"})");
  server.send(0, "not json {");
  server.send(0, R"({"t":"next","n":2})");
  const auto got = take(link, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Json({{"t", "welcome"}}));
  EXPECT_EQ(got[1], Json({{"t", "next"}, {"n", 2}}));

  // Text goes out as it is; bytes that are not UTF-8 are replaced instead of throwing.
  link.send(Json{{"t", "act"}, {"text", "Héllo there"}});
  link.send(Json{{"t", "act"}, {"text", "bad \xff byte"}});
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 4); }));
  EXPECT_EQ(frames(server, 0)[2], R"({"t":"act","text":"Héllo there"})");
  EXPECT_EQ(frames(server, 0)[3], R"({"t":"act","text":"bad )" "\xEF\xBF\xBD" R"( byte"})");
}

TEST(Link, NullLoginIsNeverSentAndALaterLoginGoesOutAtOnceAndOnEveryReconnection) {
  TestWsServer server;
  Link link(quick_retries());
  link.set_login(nullptr);
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 1) && link.connected; }));
  link.send(Json{{"t", "marker"}});
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  EXPECT_EQ(frames(server, 0), (std::vector<std::string>{kHello, R"({"t":"marker"})"}));

  const Json login = {{"t", "login"}, {"method", "firebase"}, {"id_token", "token-1"}};
  link.set_login(login);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 3); }));
  EXPECT_EQ(frames(server, 0)[2], login.dump());

  server.close(0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 1, 2); }));
  EXPECT_EQ(frames(server, 1), (std::vector<std::string>{kHello, login.dump()}));
}

TEST(Link, RejoinsAServerThatClosesAfterHelloNoSoonerThanHalfASecondLater) {
  TestServerOptions options;
  options.close_first_after = 1;
  TestWsServer server(options);
  Link link;
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 1, 2); }));
  const auto conns = server.connections();
  EXPECT_EQ(conns[0].frames[0], kHello);
  EXPECT_EQ(conns[1].frames, (std::vector<std::string>{kHello, kAnnLogin}));
  EXPECT_GE(conns[1].opened_at - conns[0].ended_at, std::chrono::milliseconds(500));
  EXPECT_TRUE(eventually([&] { return link.connected.load(); }));
}

TEST(Link, WithNothingListeningStaysUnconnectedAndDropsWhatIsSent) {
  std::uint16_t port = 0;
  {
    TestWsServer probe;  // finds a free port, then frees it
    port = probe.port();
  }
  Link link(quick_retries());
  link.start("ws://127.0.0.1:" + std::to_string(port) + "/", "ann", 10.0);
  EXPECT_EQ(link.seconds_unconnected(10.0), 0.0);
  EXPECT_EQ(link.seconds_unconnected(12.5), 2.5);
  link.send(Json{{"t", "lost"}});
  std::this_thread::sleep_for(300ms);  // long enough for several attempts to fail
  link.send(Json{{"t", "lost"}});
  EXPECT_FALSE(link.connected);
  EXPECT_TRUE(link.take_messages().empty());

  TestServerOptions options;
  options.port = port;
  TestWsServer server(options);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2) && link.connected; }));
  EXPECT_EQ(link.seconds_unconnected(99.0), 0.0);
  link.send(Json{{"t", "marker"}});
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 3); }));
  EXPECT_EQ(frames(server, 0), (std::vector<std::string>{kHello, kAnnLogin, R"({"t":"marker"})"}));
}

TEST(Link, RefusesAMessageOverEightMebibytesAndRecovers) {
  TestWsServer server;
  Link link(quick_retries());
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));

  constexpr std::size_t kLimit = vaun::wire::kMaxMessageBytes;
  static_assert(kLimit == 8 * 1024 * 1024);
  const auto json_string_of = [](std::size_t bytes) { return '"' + std::string(bytes - 2, 'a') + '"'; };
  server.send(0, json_string_of(kLimit));  // exactly at the cap: delivered
  server.send(0, json_string_of(kLimit + 1));
  ASSERT_TRUE(eventually([&] { return has_frames(server, 1, 2); }));
  EXPECT_TRUE(server.connections()[0].ended);

  server.send(1, R"({"t":"after"})");
  const auto got = take(link, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].is_string());
  // Delivered, with its text cut to the longest kept.
  EXPECT_EQ(got[0].get_ref<const std::string&>().size(), kMaxStoryTextBytes);
  EXPECT_TRUE(got[0].get_ref<const std::string&>().ends_with(kCutMark));
  EXPECT_EQ(got[1], Json({{"t", "after"}}));
}

// Text of small values costs twenty times its size once parsed (20 frames of two
// million one-letter problems once took the client to 759 MB): a frame of more
// values than a message may hold is dropped whole, with a log line, and the link
// reads on. A frame of exactly the most is delivered.
TEST(Link, DropsAFrameOfTooManyValuesAndReadsOn) {
  TestWsServer server;
  Link link(quick_retries());
  LogCapture log;
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  const auto problems = [](std::size_t count) {
    std::string text = R"({"t":"error","code":"bad_build","problems":[)";
    for (std::size_t i = 0; i < count; ++i) text += i ? ",\"a\"" : "\"a\"";
    return text + "]}";
  };
  const std::size_t most = kMaxJsonValues - 7;  // the object, its three keys, two texts and the list
  server.send(0, problems(2'000'000));
  server.send(0, problems(most + 1));
  server.send(0, problems(most));
  server.send(0, R"({"t":"after"})");
  const auto got = take(link, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]["problems"].size(), most);
  EXPECT_EQ(got[1], Json({{"t", "after"}}));
  EXPECT_TRUE(link.connected);
  EXPECT_EQ(server.connections().size(), 1u);
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.starts_with("link: dropped")) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(log.lines());
  EXPECT_EQ(lines[0], "link: dropped a frame of 8000045 bytes: more than 100000 values");
  EXPECT_EQ(lines[1], "link: dropped a frame of " + std::to_string(problems(most + 1).size()) +
                          " bytes: more than 100000 values");
}

// The inbox holds two of the largest frames by their values too, however small
// their text (and the frame that filled it): frames of 90,000 values wait in the
// socket behind three of them.
TEST(Link, TheInboxHoldsTwoLargestFramesOfValues) {
  TestWsServer server;
  Link link(quick_retries());
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  std::string zeros;
  for (int i = 0; i < 90'000; ++i) zeros += ",0";
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) server.send(0, "[" + std::to_string(i) + zeros + "]");
  std::this_thread::sleep_for(500ms);  // nothing taken meanwhile
  std::vector<Json> got = link.take_messages();
  EXPECT_GE(got.size(), 1u);
  EXPECT_LE(got.size(), 3u);
  ASSERT_TRUE(eventually([&] {
    for (auto& m : link.take_messages()) got.push_back(std::move(m));
    return got.size() >= kFrames;
  }));
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)][0], i);
}

// A server that sends faster than the client takes: what the client has not taken
// waits in a bounded inbox and behind it in the socket, in order, none dropped, and
// the link can still be stopped.
TEST(Link, AFloodWaitsBehindABoundedInboxAndNothingIsLost) {
  TestWsServer server;
  Link link(quick_retries());
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  constexpr int kFlood = 5000;
  for (int i = 0; i < kFlood; ++i) server.send(0, "{\"n\":" + std::to_string(i) + "}");
  std::this_thread::sleep_for(500ms);  // nothing taken meanwhile

  std::vector<Json> got = link.take_messages();
  EXPECT_GT(got.size(), 0u);
  EXPECT_LE(got.size(), 1000u);
  // The rest in bounded shares, as the main loop takes them.
  std::size_t largest_share = 0;
  ASSERT_TRUE(eventually([&] {
    std::vector<Json> share = link.take_messages(100);
    largest_share = std::max(largest_share, share.size());
    for (auto& m : share) got.push_back(std::move(m));
    return got.size() >= kFlood;
  }));
  EXPECT_EQ(largest_share, 100u);
  ASSERT_EQ(got.size(), static_cast<size_t>(kFlood));
  for (int i = 0; i < kFlood; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], Json({{"n", i}}));
  EXPECT_TRUE(link.connected);

  for (int i = 0; i < kFlood; ++i) server.send(0, "{\"n\":" + std::to_string(i) + "}");
  std::this_thread::sleep_for(200ms);
  link.stop();  // returns while reading is held back
  EXPECT_FALSE(link.connected);
}

// While the main thread takes nothing for longer than either side's idle timeout,
// the link holds reading back instead of its network thread: it keeps pinging, so a
// server that drops silent clients keeps it, its own idle timeout does not count
// the time it chose not to read, and everything arrives once taking resumes.
TEST(Link, AFullInboxUntakenPastTheIdleTimeoutsKeepsTheConnection) {
  TestServerOptions options;
  options.idle_timeout_seconds = 2.0;
  TestWsServer server(options);
  LinkSettings settings = quick_retries();
  settings.idle_timeout_seconds = 1.0;
  Link link(settings);
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2) && link.connected; }));
  constexpr int kSent = 1500;  // more than the inbox holds
  for (int i = 0; i < kSent; ++i) server.send(0, "{\"n\":" + std::to_string(i) + "}");
  std::this_thread::sleep_for(3500ms);  // nothing taken meanwhile

  std::vector<Json> got;
  ASSERT_TRUE(eventually([&] {
    for (auto& m : link.take_messages(100)) got.push_back(std::move(m));
    return got.size() >= kSent;
  }));
  ASSERT_EQ(got.size(), static_cast<size_t>(kSent));
  for (int i = 0; i < kSent; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], Json({{"n", i}}));
  const auto conns = server.connections();
  EXPECT_EQ(conns.size(), 1u);
  EXPECT_FALSE(conns[0].ended);
  EXPECT_TRUE(link.connected);
  // Reading goes on as before: a later frame still arrives.
  server.send(0, R"({"t":"after"})");
  EXPECT_EQ(take(link, 1), std::vector<Json>{Json({{"t", "after"}})});
}

// Each answer to a login comes with the login it answers, in the order the logins
// went out on its connection, whatever the link's login has become since.
TEST(Link, AnAnswerToALoginComesWithTheLoginItAnswers) {
  TestWsServer server;
  Link link(quick_retries());
  const Json first = {{"t", "login"}, {"method", "firebase"}, {"refresh_token", "r1"}};
  const Json second = {{"t", "login"}, {"method", "firebase"}, {"id_token", "i2"}};
  const Json third = {{"t", "login"}, {"method", "firebase"}, {"refresh_token", "r3"}};
  link.set_login(first);
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2) && link.connected; }));
  link.set_login(second);  // sent at once
  link.set_reconnect_login(third);  // not on this connection
  link.send(Json{{"t", "marker"}});
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 4); }));
  EXPECT_EQ(frames(server, 0), (std::vector<std::string>{kHello, first.dump(), second.dump(), R"({"t":"marker"})"}));
  EXPECT_EQ(link.login(), third);

  for (const char* text : {R"({"t":"auth_fail","method":"firebase"})", R"({"t":"state"})", R"({"t":"auth_ok"})",
                           R"({"t":"auth_ok"})"}) {
    server.send(0, text);
  }
  std::vector<Link::Incoming> got;
  ASSERT_TRUE(eventually([&] {
    for (auto& in : link.take_incoming()) got.push_back(std::move(in));
    return got.size() >= 4;
  }));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].answered_login, first);
  EXPECT_TRUE(got[1].answered_login.is_null()) << "not an answer";
  EXPECT_EQ(got[2].answered_login, second);
  EXPECT_TRUE(got[3].answered_login.is_null()) << "no login was waiting";

  // A new connection starts afresh with the login the link holds.
  server.close(0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 1, 2); }));
  EXPECT_EQ(frames(server, 1), (std::vector<std::string>{kHello, third.dump()}));
  server.send(1, R"({"t":"auth_ok"})");
  got.clear();
  ASSERT_TRUE(eventually([&] {
    for (auto& in : link.take_incoming()) got.push_back(std::move(in));
    return !got.empty();
  }));
  EXPECT_EQ(got[0].answered_login, third);
}

TEST(Link, StopClosesNormallyAndStartConnectsAfreshWithTheSameLogin) {
  TestWsServer server;
  Link link;
  link.stop();  // harmless before any start
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 0, 2); }));
  link.stop();
  EXPECT_FALSE(link.connected);
  ASSERT_TRUE(eventually([&] { return server.connections()[0].ended; }));
  EXPECT_EQ(server.connections()[0].close_code, 1000);
  EXPECT_EQ(server.connections()[0].close_reason, "Normal closure");
  link.send(Json{{"t", "lost"}});

  link.start(server.url(), "ann", 1.0);
  ASSERT_TRUE(eventually([&] { return has_frames(server, 1, 2); }));
  EXPECT_EQ(frames(server, 1), (std::vector<std::string>{kHello, kAnnLogin}));
  EXPECT_EQ(frames(server, 0).size(), 2u);
}

TEST(Link, NoticesAServerThatStopsAnsweringAndReconnects) {
  TestServerOptions options;
  options.stall = true;  // pings go unanswered, as with a server behind a dead network
  TestWsServer server(options);
  LinkSettings settings = quick_retries();
  settings.idle_timeout_seconds = 1.0;
  Link link(settings);
  link.start(server.url(), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return link.connected.load(); }));
  EXPECT_TRUE(eventually([&] { return !link.connected; }));
  EXPECT_TRUE(eventually([&] { return server.connections().size() >= 2; }));
}

TEST(Link, AnInvalidUrlNeverConnects) {
  Link link;
  link.start("http://127.0.0.1:1/", "ann", 3.0);
  link.send(Json{{"t", "lost"}});
  EXPECT_FALSE(link.connected);
  EXPECT_EQ(link.seconds_unconnected(4.0), 1.0);
}

TEST(LinkTls, VerifiesTheCertificateAndTheHostName) {
  const struct {
    const char* name;
    const char* names_in_cert;
    bool trusted;
    bool connects;
  } cases[] = {
      {"self-signed, not trusted", "IP:127.0.0.1", false, false},
      {"trusted by the test", "IP:127.0.0.1", true, true},
      {"trusted but for another host", "DNS:other.test", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TestCert cert = make_self_signed_cert(c.names_in_cert);
    TestServerOptions options;
    options.cert_pem = cert.cert_pem;
    options.key_pem = cert.key_pem;
    TestWsServer server(options);
    LinkSettings settings;
    if (c.trusted) settings.extra_ca_pem = cert.cert_pem;
    Link link(settings);
    link.start(server.url(), "ann", 0.0);
    if (c.connects) {
      EXPECT_TRUE(eventually([&] { return has_frames(server, 0, 2) && link.connected; }));
      EXPECT_EQ(frames(server, 0)[0], kHello);
    } else {
      EXPECT_TRUE(eventually([&] { return server.failed_handshakes() >= 1; }));
      EXPECT_FALSE(link.connected);
      EXPECT_TRUE(server.connections().empty());
    }
  }
}
