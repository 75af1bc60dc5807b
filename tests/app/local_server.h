// The real local game server with its state in a temporary folder, for tests that
// drive the client against it. The first start lets the server pick its port; a
// start after a stop comes back on the same one, as a restarted server would, so a
// client keeps its address.
#pragma once

#include "tests/support/eventually.h"
#include "tests/support/ports.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::test {

inline const std::filesystem::path kBin = std::filesystem::path(VAUN_BINARY_DIR) / "bin";

// The server under test: the one built beside the tests, or the program that
// VAUN_TEST_SERVER names (CI points it at the Windows build run under Wine).
inline std::filesystem::path server_program() {
  const char* other = std::getenv("VAUN_TEST_SERVER");
  return other && *other ? std::filesystem::path(other) : built_server();
}

class LocalServer : public ::testing::Test {
 protected:
  void TearDown() override { server.stop(); }

  // For a test whose client starts the server itself, or finds nothing there: an
  // address where nothing listens now. The client's own start names its port, so
  // this one is chosen before any server runs.
  void use_closed_port() { use_port(free_port()); }

  // The server's command line as the client's own start takes it, on `port`.
  std::string server_args() const {
    std::string args;
    for (const std::string& word : server_words(dir, port)) args += (args.empty() ? "'" : " '") + word + "'";
    return args;
  }
  // Starts the server with `extra` words on its command line and waits for its port.
  void start_server(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> words = server_words(dir, port);
    words.insert(words.end(), extra.begin(), extra.end());
    ASSERT_TRUE(server.start(server_program(), words, dir / "server.log"))
        << "the server did not start; it said:\n" << server.said();
    use_port(server.port);
  }
  // Ends the server and waits until its port is closed.
  void stop_server() {
    server.stop();
    ASSERT_TRUE(eventually([&] { return !port_open(port); }));
  }

  TempDir dir;
  std::uint16_t port = 0;
  std::string url;
  ServerChild server;

 private:
  void use_port(std::uint16_t chosen) {
    port = chosen;
    url = "ws://127.0.0.1:" + std::to_string(port);
  }
};

}  // namespace vaun::test
