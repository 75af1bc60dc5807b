// The real local game server on a free loopback port, with its state in a
// temporary folder, for tests that drive the client against it.
#pragma once

#include "app/server_process.h"
#include "tests/support/eventually.h"
#include "tests/support/ports.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vaun::test {

inline const std::filesystem::path kBin = std::filesystem::path(VAUN_BINARY_DIR) / "bin";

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
    ASSERT_TRUE(server->start(kBin / client::server_executable_name(), kBin, server_args()));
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
