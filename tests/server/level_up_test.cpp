// Earning and taking a level against the real local server, on a port it picks.
#include "net/link.h"
#include "rules/build.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "tests/support/eventually.h"
#include "tests/support/first_session.h"
#include "tests/support/game_rules.h"
#include "tests/support/level_picks.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::eventually;
using vaun::test::game_rules;

namespace {

class ServerLevelUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh server for each test, writing its log inside the test's temporary directory; url()
    // reads back the port it chose.
    ASSERT_TRUE(server.start(vaun::test::built_server(), vaun::test::server_words(dir, 0, "7"), dir / "server.log"));
  }

  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server.port); }

  // The messages up to and including the first of type `t` (none when it never comes).
  std::optional<Json> wait_for(Link& link, const std::string& t) {
    // Each poll drains the link, so messages before and after the match are thrown away; only the
    // first match is kept, even if later ones arrive in the same batch.
    std::optional<Json> found;
    const bool arrived = eventually([&] {
      for (Json& m : link.take_messages()) {
        if (!found && m.value("t", "") == t) found = std::move(m);
      }
      return found.has_value();
    });
    return arrived ? found : std::nullopt;
  }

  // Signs in on a fresh connection and takes the ready-made fighter; the first state.
  Json start_playing(Link& link, const std::string& account) {
    link.start(url(), account, 0.0);
    // A new account has no character yet, so the server asks for one before any state.
    EXPECT_TRUE(wait_for(link, "need_character"));
    link.send({{"t", "choose_character"}, {"pregen", "fighter"}});
    // An empty Json when no state comes, which callers check before relying on it.
    return wait_for(link, "state").value_or(Json());
  }

  // The character the server holds, as a new connection is told.
  Json held_character(const std::string& account) {
    // A second connection on the same account shows what the server saved, not what the first link
    // last saw.
    Link again;
    again.start(url(), account, 0.0);
    const Json state = wait_for(again, "state").value_or(Json());
    again.stop();
    return state.value("character", Json());
  }

  vaun::test::TempDir dir;
  vaun::test::ServerChild server;
};


TEST_F(ServerLevelUp, AShortSessionEarnsTheSecondLevelWhichTheServerThenGrants) {
  Link link;
  Json state = start_playing(link, "wren");
  ASSERT_EQ(state["character"]["level"], 1);
  int actions = 0;
  for (const char* words : vaun::test::kFirstSession) {
    // Stops as soon as the xp reaches the level-2 threshold; running out of kFirstSession words
    // also ends the loop, which the assertion below catches.
    if (state["character"].value("xp", 0) >= game_rules().xp_for_level(2)) break;
    link.send({{"t", "act"}, {"text", words}});
    state = wait_for(link, "state").value_or(Json());
    ASSERT_TRUE(state.is_object()) << "no state after " << words;
    ++actions;
  }
  ASSERT_GE(state["character"].value("xp", 0), 300) << "after " << actions << " actions";
  EXPECT_GE(actions, 8) << "the second level should take some playing";

  // Picks are built from the build and character in the last state, as a client would offer them.
  link.send({{"t", "level_up"}, {"picks", vaun::test::next_level_picks(state["build"], state["character"])}});
  const std::optional<Json> levelled = wait_for(link, "state");
  ASSERT_TRUE(levelled);
  const Json& character = (*levelled)["character"];
  EXPECT_EQ(character["level"], 2);
  // Taking the level raises hp_max and leaves xp untouched.
  EXPECT_GT(character["hp_max"].get<int>(), state["character"]["hp_max"].get<int>());
  EXPECT_EQ(character["xp"], state["character"]["xp"]);
  // Stopped first, so held_character sees the saved character through a fresh connection.
  link.stop();
  EXPECT_EQ(held_character("wren"), character) << "the new level is kept";
}

TEST_F(ServerLevelUp, ARefusedLevelUpSaysWhyAndKeepsTheCharacter) {
  // A level-1 character with no xp is refused for not having earned it, even with a well-formed
  // empty picks object; a number in place of the object is refused as missing picks.
  const struct {
    const char* name;
    Json picks;
    const char* why;
  } cases[] = {
      {"not yet earned", Json::object(), "You have not earned the next level yet."},
      {"no picks object", Json(5), "The level-up picks are missing."},
  };
  Link link;
  const Json before = start_playing(link, "hasty")["character"];
  ASSERT_TRUE(before.is_object());
  for (const auto& c : cases) {
    link.send({{"t", "level_up"}, {"picks", c.picks}});
    const std::optional<Json> error = wait_for(link, "error");
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ((*error)["code"], "bad_level_up") << c.name;
    EXPECT_EQ((*error)["msg"], c.why) << c.name;
    // The same reason is also the only entry of problems.
    EXPECT_EQ((*error)["problems"], Json::array({c.why})) << c.name;
  }
  link.stop();
  // Neither refusal changed the stored character.
  EXPECT_EQ(held_character("hasty"), before);
}

}  // namespace
