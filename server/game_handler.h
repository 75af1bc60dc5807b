#pragma once

#include "server/game.h"
#include "server/ws_server.h"

namespace vaun::server {

using client::Json;

// Bridges the transport's callbacks to the game logic, on the transport's thread.
class GameHandler : public ServerHandler {
 public:
  explicit GameHandler(Game& game) : game_(game) {}
  void on_open(SessionId s) override { game_.on_open(s); }
  void on_message(SessionId s, const Json& m) override { game_.on_message(s, m); }
  void on_bad_frame(SessionId s, std::string_view) override { game_.on_bad_frame(s); }
  void on_close(SessionId s) override { game_.on_close(s); }

 private:
  Game& game_;
};

}  // namespace vaun::server
