#pragma once

// A scripted WebSocket server for the link's tests: it records what each connection
// sends and can misbehave on request (stall, drop, send anything).

#include "tests/support/eventually.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vaun::test {

using namespace std::chrono_literals;

struct TestServerOptions {
  std::uint16_t port = 0;  // 0: a free port
  std::string cert_pem;    // with key_pem: TLS ("wss://")
  std::string key_pem;
  bool stall = false;      // never read after the handshake: pings go unanswered
  int close_first_after = 0;  // close the first connection after this many frames
  // Above 0: a client that sends nothing for this long is dropped; it is pinged half-way.
  double idle_timeout_seconds = 0.0;
};

struct TestConnection {
  std::vector<std::string> frames;  // text frames received, in order
  bool ended = false;
  int close_code = -1;              // the client's close frame, when it sent one
  std::string close_reason;
  std::chrono::steady_clock::time_point opened_at;
  std::chrono::steady_clock::time_point ended_at;
};

class TestWsServer {
 public:
  explicit TestWsServer(TestServerOptions options = {});
  ~TestWsServer();
  TestWsServer(const TestWsServer&) = delete;
  TestWsServer& operator=(const TestWsServer&) = delete;

  std::uint16_t port() const;
  std::string url() const;  // ws:// or wss:// on 127.0.0.1

  // Connections whose WebSocket handshake completed, in order.
  std::vector<TestConnection> connections() const;
  // Accepted sockets whose TLS or WebSocket handshake failed.
  int failed_handshakes() const;

  void send(std::size_t connection, std::string text);
  void close(std::size_t connection);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vaun::test
