// The local server's transport against plain WebSocket clients and the client's own link.
#include "common/protocol.h"
#include "net/link.h"
#include "server/ws_server.h"
#include "tests/net/ws_test_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vaun::client;
using namespace vaun::server;
using vaun::test::eventually;

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Records every call and answers: an echo for each message, an "error" for each bad
// frame, and a close for {"t":"close me"}.
class Recorder : public ServerHandler {
 public:
  void on_open(SessionId s) override { add("open " + std::to_string(s)); }
  void on_message(SessionId s, const Json& m) override {
    add("message " + std::to_string(s) + " " + m.dump());
    // "close me" ends the session from the server side. Any other message is answered with an echo
    // that carries the message.
    if (m.value("t", "") == "close me") server->close(s);
    else server->send(s, Json{{"t", "echo"}, {"of", m}});
  }
  void on_bad_frame(SessionId s, std::string_view why) override {
    add("bad " + std::to_string(s) + " " + std::string(why));
    // The reason text is sent back, so the client can check which kind of bad frame was seen.
    server->send(s, Json{{"t", "error"}, {"reason", std::string(why)}});
  }
  void on_close(SessionId s) override { add("close " + std::to_string(s)); }

  // Returns a copy taken under the lock, because the run thread may be appending at the same time.
  std::vector<std::string> events() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }
  bool saw(const std::string& event) const {
    const auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  std::set<std::thread::id> threads() const {
    std::lock_guard<std::mutex> guard(lock_);
    return threads_;
  }

  // Set by the fixture before listen, because each handler call answers through the server.
  WsServer* server = nullptr;

 private:
  void add(std::string event) {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back(std::move(event));
    // Records the calling thread, so TearDown can check that all calls came from one thread.
    threads_.insert(std::this_thread::get_id());
  }
  mutable std::mutex lock_;
  std::vector<std::string> events_;
  std::set<std::thread::id> threads_;
};

// A blocking client; reads give up after 20 s so a broken server fails the test
// instead of hanging it.
struct Client {
  explicit Client(std::uint16_t port) {
    ws.next_layer().connect(tcp::endpoint(net::ip::address_v4::loopback(), port));
    timeval limit{20, 0};
    // The 20 s receive timeout is set before the handshake, so the handshake's own read is bounded
    // too.
    setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ws.handshake("127.0.0.1:" + std::to_string(port), "/");
  }
  void send(const std::string& text, bool binary = false) {
    // The text/binary flag is set on each write, so one client can mix both kinds of frame.
    ws.binary(binary);
    ws.write(net::buffer(text));
  }
  std::string read() {
    beast::flat_buffer buffer;
    ws.read(buffer);
    return beast::buffers_to_string(buffer.data());
  }
  Json read_json() { return Json::parse(read()); }

  // Declared before ws because ws is built on it, and it must outlive the stream.
  net::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
};

class WsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler.server = &server;
    std::string error;
    // Port 0 lets the system choose a free port, which port() then reports.
    ASSERT_TRUE(server.listen(0, error)) << error;
    ASSERT_NE(server.port(), 0);
    runner = std::thread([this] {
      // Recorded inside the thread, so it is the id of the thread that runs server.run().
      run_thread = std::this_thread::get_id();
      server.run();
    });
  }
  void TearDown() override {
    // run() only returns after stop, so join would wait forever without it.
    server.stop();
    runner.join();
    // Every handler call came on the one thread inside run().
    EXPECT_EQ(handler.threads(), (std::set<std::thread::id>{run_thread}));
  }

  Recorder handler;
  WsServer server{handler};
  std::thread runner;
  std::thread::id run_thread;
};

}  // namespace

// Five frames in a row: two good objects around three bad frames. The replies come back in send
// order, and the bad frames leave the connection open for the last object.
TEST_F(WsServerTest, DeliversObjectsAndReportsBadFramesKeepingTheConnection) {
  Client client(server.port());
  ASSERT_TRUE(eventually([&] { return handler.saw("open 1"); }));
  client.send(R"({"t":"a"})");
  client.send("not json");
  client.send("[1,2]");
  client.send(R"({"t":"x"})", /*binary=*/true);
  client.send(R"({"t":"b"})");
  EXPECT_EQ(client.read_json(), Json::parse(R"({"t":"echo","of":{"t":"a"}})"));
  EXPECT_EQ(client.read_json(), Json::parse(R"({"t":"error","reason":"not JSON"})"));
  EXPECT_EQ(client.read_json(), Json::parse(R"({"t":"error","reason":"not a JSON object"})"));
  EXPECT_EQ(client.read_json(), Json::parse(R"({"t":"error","reason":"a binary frame"})"));
  EXPECT_EQ(client.read_json(), Json::parse(R"({"t":"echo","of":{"t":"b"}})"));
}

// Two threads send 300 frames each at the same time. Each frame must arrive whole and parse as an
// object, and each sender's "i" must count up from 0 without gaps. Frames from the two senders may
// interleave.
TEST_F(WsServerTest, SendsFromManyThreadsArriveAsWholeFramesInEachSendersOrder) {
  Client client(server.port());
  ASSERT_TRUE(eventually([&] { return handler.saw("open 1"); }));
  constexpr int kEach = 300;
  const std::string padding(3000, 'p');  // frames big enough to need several writes
  std::vector<std::thread> senders;
  for (int sender = 0; sender < 2; ++sender) {
    senders.emplace_back([&, sender] {
      for (int i = 0; i < kEach; ++i) server.send(1, Json{{"sender", sender}, {"i", i}, {"pad", padding}});
    });
  }
  for (auto& t : senders) t.join();
  // next[s] is the index the next frame from sender s must carry.
  int next[2] = {0, 0};
  for (int n = 0; n < 2 * kEach; ++n) {
    const Json frame = parse_json(client.read());
    ASSERT_TRUE(frame.is_object()) << "frame " << n;
    const int sender = frame.value("sender", -1);
    ASSERT_TRUE(sender == 0 || sender == 1);
    EXPECT_EQ(frame.value("i", -1), next[sender]++);
  }
}

TEST_F(WsServerTest, ClosingOrAnOversizedMessageEndsOnlyThatSession) {
  Client first(server.port());
  Client second(server.port());
  ASSERT_TRUE(eventually([&] { return handler.saw("open 1") && handler.saw("open 2"); }));

  first.send(R"({"t":"close me"})");
  beast::flat_buffer buffer;
  beast::error_code ec;
  // Reading after the server's close gives the closed error, with the normal close code checked
  // next.
  first.ws.read(buffer, ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(first.ws.reason().code, websocket::close_code::normal);
  EXPECT_TRUE(eventually([&] { return handler.saw("close 1"); }));

  // Over 8 MiB: refused and the connection closed, whatever the write itself sees.
  const std::string big = R"({"t":")" + std::string(vaun::wire::kMaxMessageBytes, 'a') + R"("})";
  // The write's outcome is ignored; the read that follows must fail, showing the connection is
  // gone.
  second.ws.write(net::buffer(big), ec);
  second.ws.read(buffer, ec);
  EXPECT_TRUE(ec);
  EXPECT_TRUE(eventually([&] { return handler.saw("close 2"); }));
  // rfind at position 0 tests for a prefix: no "message 2" event may appear, so the oversized
  // message was never delivered.
  for (const auto& event : handler.events()) EXPECT_NE(event.rfind("message 2", 0), 0u) << event;

  // Session 1 has ended; sending to it must not disturb the server.
  server.send(1, Json{{"t", "to nobody"}});  // a session that ended: nothing happens
  // A new client after both closures is still echoed.
  Client third(server.port());
  third.send(R"({"t":"still here"})");
  EXPECT_EQ(third.read_json(), Json::parse(R"({"t":"echo","of":{"t":"still here"}})"));
}

TEST_F(WsServerTest, AClientThatDoesNotReadIsDroppedWithAPolicyClose) {
  Client slow(server.port());
  Client other(server.port());
  ASSERT_TRUE(eventually([&] { return handler.saw("open 1") && handler.saw("open 2"); }));
  // Far more than the session may have waiting, sent before the client reads a byte.
  constexpr int kFrames = 64;
  const std::string mebibyte(1024 * 1024, 'm');
  // 64 frames of over 1 MiB each, queued for a client that has read nothing.
  for (int i = 0; i < kFrames; ++i) server.send(1, Json{{"i", i}, {"pad", mebibyte}});

  // The other session is still echoed while session 1 is backed up.
  other.send(R"({"t":"still served"})");
  EXPECT_EQ(other.read_json(), Json::parse(R"({"t":"echo","of":{"t":"still served"}})"));

  int frames = 0;
  beast::error_code ec;
  // Reads until the first error, counting the frames that got through before the close.
  for (;;) {
    beast::flat_buffer buffer;
    slow.ws.read(buffer, ec);
    if (ec) break;
    ++frames;
  }
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(slow.ws.reason().code, websocket::close_code::policy_error);
  // Fewer frames arrived than were sent, so the queue was dropped rather than delivered in full.
  EXPECT_LT(frames, kFrames);
  EXPECT_TRUE(eventually([&] { return handler.saw("close 1"); }));
}

TEST_F(WsServerTest, StopClosesEverySessionAndAPortInUseIsRefused) {
  Recorder other;
  WsServer second_server(other);
  std::string error;
  // The port is held by the running server, so a second listen fails, and its error names the
  // port.
  EXPECT_FALSE(second_server.listen(server.port(), error));
  EXPECT_NE(error.find(std::to_string(server.port())), std::string::npos) << error;

  Client client(server.port());
  ASSERT_TRUE(eventually([&] { return handler.saw("open 1"); }));
  // stop ends open sessions with a going-away close rather than dropping the socket.
  server.stop();
  beast::flat_buffer buffer;
  beast::error_code ec;
  client.ws.read(buffer, ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(client.ws.reason().code, websocket::close_code::going_away);
  runner.join();
  // The session's close is the last handler call, made before run() returned.
  EXPECT_EQ(handler.events().back(), "close 1");
  // A finished thread is put back so that TearDown's join has a joinable thread.
  runner = std::thread([] {});  // TearDown joins again
}

TEST_F(WsServerTest, TheClientLinkGreetsLogsInAndReceives) {
  Link link;
  // Starts the client link against the test server as "ann". It connects and speaks first.
  link.start("ws://127.0.0.1:" + std::to_string(server.port()), "ann", 0.0);
  ASSERT_TRUE(eventually([&] { return handler.events().size() >= 3; }));
  const auto events = handler.events();
  EXPECT_EQ(events[0], "open 1");
  // The link sends hello and then a dev login. The expected dumps list keys alphabetically.
  EXPECT_EQ(events[1], R"(message 1 {"client":"vaun-pc","t":"hello","v":1})");
  EXPECT_EQ(events[2], R"(message 1 {"method":"dev","name":"ann","t":"login"})");

  server.send(1, Json{{"t", "welcome"}});
  // Holds the recorder's echoes of hello and login plus the welcome, in any order.
  std::vector<Json> got;  // the recorder's echoes of hello and login, and the welcome
  EXPECT_TRUE(eventually([&] {
    for (auto& m : link.take_messages()) got.push_back(std::move(m));
    return got.size() >= 3;
  }));
  EXPECT_NE(std::find(got.begin(), got.end(), Json({{"t", "welcome"}})), got.end());
  // Stopping the link ends its session on the server side.
  link.stop();
  EXPECT_TRUE(eventually([&] { return handler.saw("close 1"); }));
}
