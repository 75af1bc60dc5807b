// The game tests play the world the server ships.
#include "server/world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ShippedWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    std::vector<std::string> problems;
    vaun::client::World w =
        vaun::client::load_world(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "world" / "world.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    vaun::client::use_world(std::move(w));
  }
};

[[maybe_unused]] ::testing::Environment* const kShippedWorld = ::testing::AddGlobalTestEnvironment(new ShippedWorld);

}  // namespace
