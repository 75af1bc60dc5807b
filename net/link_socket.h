#pragma once

// The connection under Link, kept apart so only one source file pays for the
// network library's headers.

#include "net/link.h"
#include "net/ws_url.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vaun::client {

// Called on the network thread, one at a time.
struct LinkSocketEvents {
  std::function<void()> on_open;                   // the handshake completed
  std::function<void(std::string_view)> on_text;   // one whole text frame
  std::function<void()> on_closed;                 // an open connection ended
  // Asked before each read: false holds reading back until resume_reading().
  std::function<bool()> has_room;
};

class LinkSocket {
 public:
  LinkSocket(WsUrl url, const LinkSettings& settings, LinkSocketEvents events);
  ~LinkSocket();  // close()
  LinkSocket(const LinkSocket&) = delete;
  LinkSocket& operator=(const LinkSocket&) = delete;

  // Starts the network thread, which connects and reconnects until close().
  void begin();
  // Any thread. Queued behind earlier frames; dropped unless a connection is open.
  void send(std::string frame);
  // Any thread. Reading that was held back goes on; otherwise nothing happens.
  void resume_reading();
  // Sends close code 1000 when open, stops reconnecting, joins the thread. Idempotent.
  void close();

  struct Impl;  // defined beside the network code, the only place that uses it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vaun::client
