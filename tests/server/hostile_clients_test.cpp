// The real local server against clients that misbehave: one that sends and never
// reads, and more connections than the server has descriptors for.
#include "common/json.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace vaun::client;
using vaun::test::eventually;
using vaun::test::ServerChild;
using vaun::test::start_built_server;
using vaun::test::TempDir;

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and its quarantine of freed blocks (256 MB) dwarf the server.
constexpr long kMemoryLimitKib = 1024 * 1024;
#else
// Upper bound, in KiB, on the server's peak memory in the flooding test: 64 × 1024 KiB is 64 MiB,
// while the sanitizer build allows 1024 × 1024 KiB.
constexpr long kMemoryLimitKib = 64 * 1024;
#endif

// A blocking WebSocket client whose reads give up after `patience`.
struct Player {
  // Connects, sets the receive timeout and only then does the handshake, so the read of the
  // handshake reply is bounded by `patience` too. Connect and handshake failures throw, which the
  // descriptor test relies on.
  Player(std::uint16_t port, std::chrono::seconds patience) {
    ws.next_layer().connect(tcp::endpoint(net::ip::address_v4::loopback(), port));
    timeval limit{static_cast<time_t>(patience.count()), 0};
    setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ws.handshake("127.0.0.1:" + std::to_string(port), "/");
    ws.text(true);
  }
  bool send(const Json& m) {
    beast::error_code ec;
    ws.write(net::buffer(m.dump()), ec);
    return !ec;
  }
  // A read error, including the timeout set by SO_RCVTIMEO, comes back as its message in
  // parentheses, so a failed comparison shows why; a message lacking "t" gives an empty string.
  std::string read_type() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws.read(buffer, ec);
    if (ec) return "(" + ec.message() + ")";
    return parse_json(beast::buffers_to_string(buffer.data())).value("t", "");
  }
  // Replies are left unread here: callers read welcome and auth_ok themselves or, for the flood,
  // never.
  void sign_in(const char* name) {
    send({{"t", "hello"}, {"client", "vaun-pc"}, {"v", 1}});
    send({{"t", "login"}, {"method", "dev"}, {"name", name}});
  }

  // Must stay declared before ws, which is built from it.
  net::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
};

TEST(HostileClients, OneThatNeverReadsIsDroppedWhileOthersAreServed) {
  TempDir dir;
  ServerChild server;
  ASSERT_TRUE(start_built_server(server, dir));

  std::atomic<long> sent{0};
  std::atomic<bool> dropped{false};
  // Writes actions as fast as it can and never reads, so the server's replies pile up toward it;
  // the 60-second cap ends the thread even if the server never drops it.
  std::thread flood([&] {
    Player p(server.port, std::chrono::seconds(20));
    p.sign_in("flood");
    p.send({{"t", "choose_character"}, {"pregen", "rogue"}});
    const Json act = {{"t", "act"}, {"text", "I search the mill."}};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
      if (!p.send(act)) {
        dropped = true;
        return;
      }
      ++sent;
    }
  });

  // Waits until the flood puts real pressure on the server, so the calm client below is served
  // while the flood is still going.
  ASSERT_TRUE(eventually([&] { return sent > 20000 || dropped; }));
  {
    Player calm(server.port, std::chrono::seconds(1));  // an answer within a second, or a failure
    calm.sign_in("calm");
    EXPECT_EQ(calm.read_type(), "welcome");
    EXPECT_EQ(calm.read_type(), "auth_ok");
  }
  flood.join();
  EXPECT_TRUE(dropped) << sent << " actions sent and still connected";
  // Exactly one log line, not one per refused write.
  EXPECT_EQ(server.log_lines_with("does not read what it is sent"), 1);
  const long peak = server.peak_kib();
  RecordProperty("server_peak_kib", std::to_string(peak));
  RecordProperty("actions_sent_before_the_drop", std::to_string(sent));
  // A positive peak shows the figure was measured at all.
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, kMemoryLimitKib);
}

TEST(HostileClients, RunningOutOfDescriptorsIsLoggedOnceAndOutlived) {
  TempDir dir;
  ServerChild server;
  ASSERT_TRUE(start_built_server(server, dir, {}, 32));
  // More connections than the server can take; those beyond wait in its backlog and
  // every accept fails.
  net::io_context ioc;
  std::vector<std::unique_ptr<tcp::socket>> hogs;
  // Bare TCP connections that never handshake, held open to use up what the server can accept.
  for (int i = 0; i < 48; ++i) {
    auto s = std::make_unique<tcp::socket>(ioc);
    s->connect(tcp::endpoint(net::ip::address_v4::loopback(), server.port));
    hogs.push_back(std::move(s));
  }
  ASSERT_TRUE(eventually([&] { return server.log_lines_with("accepting a connection failed") > 0; }));
  // Gives repeated accept failures time to log again, so the count of one below means the failure
  // is logged once, not once per attempt.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(server.log_lines_with("accepting a connection failed"), 1);

  // Destroying the sockets closes them, freeing the server's descriptors.
  hogs.clear();
  EXPECT_TRUE(eventually([&] {
    // A constructor that throws on a refused connection or a timed-out handshake counts as not
    // yet, and eventually tries again.
    try {
      Player p(server.port, std::chrono::seconds(2));
      p.sign_in("back");
      return p.read_type() == "welcome";
    } catch (const std::exception&) {
      return false;
    }
  }));
}

}  // namespace
