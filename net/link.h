#pragma once

#include "common/json.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <limits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vaun::client {

class LinkSocket;

// How a Link connects beyond its URL; the defaults are what the client ships with.
struct LinkSettings {
  // PEM certificates trusted for "wss://" on top of the system's roots, so a test
  // server can present its own self-signed certificate. Certificate and host-name
  // checks stay on whatever is trusted.
  std::string extra_ca_pem;
  // A connection that brings no frame for this long is dead (sleep, network change);
  // a ping goes out half-way, so a quiet but live server is never dropped. At least 1 s.
  double idle_timeout_seconds = 20.0;
  // The wait before each new attempt after a failed or lost connection is drawn
  // between these bounds, so clients that lost one server do not all return at once.
  double min_retry_seconds = 0.5;
  double max_retry_seconds = 3.0;
};

// The client's one connection to the game server. Keeps itself connected on its own
// network thread, greets the server and logs in on every connection, and hands the
// parsed messages to the main thread. Every public function is for the main thread.
//
// Clock values ("now") are seconds on the caller's clock; the link only subtracts
// them, so any clock that does not go backwards will do.
class Link {
 public:
  Link();
  explicit Link(LinkSettings settings);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // (Re)starts the connection: drops any previous one, and from now on connects and
  // reconnects with a random wait between attempts (0.5 to 3 s unless the settings
  // say otherwise). When no login was ever set, the development login for `account`
  // is used.
  void start(const std::string& url, const std::string& account, double now);

  // How the next `start` connects; a running connection keeps what it started with.
  void set_settings(LinkSettings settings) { settings_ = std::move(settings); }

  // Replaces the login sent after "hello" on every connection (null: none). Sent at
  // once when connected.
  void set_login(Json login);
  // Replaces it for later connections only: the open one has logged in already, and
  // a second login would spend the new credential there.
  void set_reconnect_login(Json login);
  // The login the next connection sends.
  Json login() const;

  // Called on the network thread after a message arrived or the connection opened or
  // closed, so a main loop asleep until its next frame looks at once. Set it before
  // `start`; it must be safe to call from any thread.
  void set_wake(std::function<void()> wake);

  // One text frame when connected; otherwise the message is dropped.
  void send(const Json& message);

  // A message from the server; an answer to a login ("auth_ok", "auth_fail") comes
  // with the login it answers: the oldest sent on its connection and not yet
  // answered, which may be older than the login the link holds now (null: none was
  // waiting).
  struct Incoming {
    Json message;
    Json answered_login;
  };

  // The messages received since the last call, in arrival order, at most `most` of
  // them; when some are left, the wake is called again so the next frame takes more.
  std::vector<Incoming> take_incoming(std::size_t most = std::numeric_limits<std::size_t>::max());
  // The same without the logins answered.
  std::vector<Json> take_messages(std::size_t most = std::numeric_limits<std::size_t>::max());

  // 0 while connected; otherwise the time since start(), not since the last drop.
  double seconds_unconnected(double now) const;

  // Closes with code 1000 "Normal closure" and waits for the network thread to end.
  void stop();

  const std::string& url() const { return url_; }
  const std::string& account() const { return account_; }

  // The WebSocket is open; written on the network thread.
  std::atomic<bool> connected{false};

 private:
  void on_open();
  void on_text(std::string_view text);
  void on_closed();
  bool has_room();
  bool inbox_has_room() const;  // under lock_

  LinkSettings settings_;
  std::unique_ptr<LinkSocket> socket_;
  // guards inbox_, inbox_bytes_, inbox_values_, held_back_, unanswered_, login_ and login_set_
  mutable std::mutex lock_;
  struct Received {
    Incoming incoming;
    std::size_t bytes = 0;   // its frame's size, a measure of what its texts hold
    std::size_t values = 0;  // the values parsed, a measure of what the rest costs
  };
  std::deque<Received> inbox_;
  std::size_t inbox_bytes_ = 0;
  std::size_t inbox_values_ = 0;
  // While the inbox is full the socket reads nothing more: a server that sends
  // faster than the client takes is slowed down, nothing it sent is dropped, and the
  // network thread stays free for pings and timers. Taking messages resumes it.
  bool held_back_ = false;
  // The logins sent on the open connection that the server has not answered yet.
  std::deque<Json> unanswered_;
  double started_at_ = 0.0;
  std::string account_;
  std::string url_;
  Json login_;
  bool login_set_ = false;
  std::function<void()> wake_;
};

}  // namespace vaun::client
