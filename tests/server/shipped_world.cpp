// The game tests play the world the server ships.
#include "server/world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A gtest global environment: before any test runs it loads the shipped world.json and installs it
// with use_world. Any load problem fails the setup.
class ShippedWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    std::vector<std::string> problems;
    vaun::server::World w =
        vaun::server::load_world(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "world" / "world.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    vaun::server::use_world(std::move(w));
  }
};

// Registered during static initialisation; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const kShippedWorld = ::testing::AddGlobalTestEnvironment(new ShippedWorld);

}  // namespace
