// The real local game server on a free loopback port, with its state in a
// temporary folder, for tests that drive the client against it.
#pragma once

#include "app/server_process.h"
#include "tests/support/eventually.h"
#include "tests/support/ports.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vaun::test {

inline const std::filesystem::path kBin = std::filesystem::path(VAUN_BINARY_DIR) / "bin";

// The server under test: the one built beside the tests, or the program that
// VAUN_TEST_SERVER names (CI points it at the Windows build run under Wine).
inline std::filesystem::path server_program() {
  const char* other = std::getenv("VAUN_TEST_SERVER");
  return other && *other ? std::filesystem::path(other) : kBin / client::server_executable_name();
}

class LocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    port = free_port();
    url = "ws://127.0.0.1:" + std::to_string(port);
  }
  void TearDown() override { server.reset(); }

  std::string server_args() const {
    return "--port " + std::to_string(port) + " --state-dir '" + (dir / "state").string() + "' --data '" +
           (std::filesystem::path(VAUN_SOURCE_DIR) / "data").string() + "' --seed 5";
  }
  void start_server() {
    server = std::make_unique<client::ServerProcess>();
    ASSERT_TRUE(server->start(server_program(), kBin, server_args()));
    ASSERT_TRUE(eventually([&] { return port_open(port); }));
  }
  // Ends the server and waits until its port is closed.
  void stop_server() {
    server.reset();
    ASSERT_TRUE(eventually([&] { return !port_open(port); }));
  }

  TempDir dir;
  std::uint16_t port = 0;
  std::string url;
  std::unique_ptr<client::ServerProcess> server;
};

}  // namespace vaun::test
