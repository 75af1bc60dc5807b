// A game server that tells the story without being asked: the player's character is
// already playing a long story, and more entries come whenever the test asks for them
// (a file named "drip" in the state folder, holding how many), so a script can read
// the client back through the accessibility bus while new words arrive and the player
// does nothing.
// usage: vaun_drip_server --port 0 --state-dir DIR [anything else is ignored]
#include "common/json.h"
#include "tests/net/ws_test_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;
using vaun::client::Json;

namespace {

constexpr int kTold = 40;

Json narration(int i) {
  return Json{{"kind", "narration"},
              {"text", "Entry " + std::to_string(i) + ". The river runs on."}};
}

void answer(vaun::test::TestWsServer& server, std::size_t c, const Json& frame) {
  const std::string type = frame.value("t", "");
  if (type == "hello") server.send(c, vaun::client::dump_json({{"t", "welcome"}, {"server", "drip"}, {"v", 1}}));
  if (type != "login") return;
  server.send(c, R"({"t":"auth_ok","account":"ann"})");
  Json entries = Json::array();
  for (int i = 0; i < kTold; ++i) entries.push_back(narration(i));
  server.send(c, vaun::client::dump_json({{"t", "story"}, {"entries", entries}}));
  server.send(c, R"({"t":"state","character":{"name":"Wren","level":3},"place":{"name":"Ashford"}})");
}

// How many entries the test asked for since the last look; the request is used up.
int asked(const fs::path& drip) {
  std::ifstream in(drip);
  int count = 0;
  if (!(in >> count)) return 0;
  in.close();
  std::error_code ec;
  fs::remove(drip, ec);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path state = ".";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--state-dir") state = argv[i + 1];
  }
  fs::create_directories(state);
  vaun::test::TestWsServer server;
  std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;
  std::size_t seen = 0;  // connections; a reconnection is answered afresh
  std::size_t read = 0;
  int next = kTold;
  for (;;) {
    const auto connections = server.connections();
    if (connections.size() != seen) {
      seen = connections.size();
      read = 0;
    }
    if (!connections.empty()) {
      const auto& frames = connections.back().frames;
      for (; read < frames.size(); ++read) answer(server, connections.size() - 1, vaun::client::parse_json(frames[read]));
      for (int n = asked(state / "drip"); n > 0; --n) {
        server.send(connections.size() - 1, vaun::client::dump_json({{"t", "entry"}, {"entry", narration(next++)}}));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
