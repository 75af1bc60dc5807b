#pragma once

#include "common/json.h"
#include "server/http_page.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vaun::server {

using client::Json;

// Names one client connection for as long as the server runs; never reused.
using SessionId = std::uint64_t;

// What the game logic implements. Every call comes from inside WsServer::run, on
// that one thread, one at a time, so an implementation needs no locks.
class ServerHandler {
 public:
  virtual ~ServerHandler() = default;
  // The WebSocket handshake completed.
  virtual void on_open(SessionId session) = 0;
  // One text frame holding a JSON object.
  virtual void on_message(SessionId session, const Json& message) = 0;
  // A frame that is not a JSON object; `reason` says what it was instead. The
  // connection stays up.
  virtual void on_bad_frame(SessionId session, std::string_view reason) = 0;
  // The connection ended, for whatever reason; exactly once after on_open.
  virtual void on_close(SessionId session) = 0;
};

// The local server's WebSocket listener: loopback only, one session per connection,
// text frames of JSON objects up to 8 MiB (a larger message closes its connection).
// Requests from web pages of other sites are refused with 403: an upgrade may carry
// no Origin (native clients) or this server's own; a page request also needs this
// server's own Host.
class WsServer {
 public:
  explicit WsServer(ServerHandler& handler);
  ~WsServer();
  WsServer(const WsServer&) = delete;
  WsServer& operator=(const WsServer&) = delete;

  // Binds the loopback address (127.0.0.1 unless another of 127.0.0.0/8 or ::1 is
  // given) and port; 0 picks a free port. False, with the reason, when it cannot or
  // the address is not a loopback one.
  bool listen(std::uint16_t port, std::string& error, const std::string& address = "127.0.0.1");
  // Plain HTTP requests on the same port (anything but a WebSocket upgrade) go to
  // `pages`; without it they get 404. Call before run().
  void serve_pages(PageHandler pages);
  // The bound port, once listen() succeeded.
  std::uint16_t port() const;
  // Once listen() succeeded: the address and port as a browser names them
  // ("127.0.0.1:7341", "[::1]:7341"), and the origin of the pages served here.
  const std::string& host() const;
  std::string origin() const;
  // Makes SIGINT and SIGTERM stop the server as stop() does. Call before run().
  void stop_on_signals();

  // Serves until stop(), on the calling thread. Call once.
  void run();
  // Any thread, also before run(). Closes every connection (each gets on_close) and
  // makes run() return.
  void stop();

  // Any thread. One whole text frame, after the frames sent before it; nothing when
  // the session has ended.
  void send(SessionId session, const Json& message);
  // Any thread. Closes the connection normally; on_close follows.
  void close(SessionId session);

  struct Impl;  // defined beside the network code, the only place that uses it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vaun::server
