// A game server whose narrator never answers: everything up to play works as in
// vaun_server, but an action gets no reply, so no turn ever finishes.
//   stalled_server PORT STATE_DIR PREGENS_FILE
// Prints "listening on ADDR:PORT" as vaun_server does, so PORT may be 0.
#include "common/files.h"
#include "common/json_read.h"
#include "server/game_handler.h"

#include <cstdio>
#include <cstdlib>

using namespace vaun::client;
using namespace vaun::server;

namespace {

class Stalled : public GameHandler {
 public:
  using GameHandler::GameHandler;
  void on_message(SessionId s, const Json& m) override {
    if (text_or(m, "t", "") != "act") GameHandler::on_message(s, m);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  AccountStore store(argv[2]);
  const auto pregens = read_file(argv[3]);
  WsServer* server_ptr = nullptr;
  Game game(ready_mades_from_json(pregens ? parse_json(*pregens) : Json()), store, {},
            [&server_ptr](Game::SessionId s, const Json& m) { server_ptr->send(s, m); }, 1);
  Stalled handler(game);
  WsServer server(handler);
  server_ptr = &server;
  std::string error;
  if (!server.listen(static_cast<uint16_t>(std::atoi(argv[1])), error)) return 1;
  server.stop_on_signals();
  std::printf("listening on %s\n", server.host().c_str());
  std::fflush(stdout);
  server.run();
  return 0;
}
