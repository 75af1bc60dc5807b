// The server setting: what the field accepts, what the build starts with, and how
// the command line and the setting decide a run's server.
#include "app/server_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vaun::client::kLocalServerUrl;
using vaun::client::kLocalWorld;
using vaun::client::Options;
using vaun::client::parse_options;
using vaun::client::read_server_choice;
using vaun::client::RunServer;

TEST(ServerChoice, TheFieldTakesLocalWorldOrAnAddressTheLinkCanUse) {
  const struct {
    const char* typed;
    std::optional<std::string> kept;
  } cases[] = {
      {"ws://127.0.0.1:7341", "ws://127.0.0.1:7341"},
      {"wss://play.example.org/ws", "wss://play.example.org/ws"},
      {"WSS://Play.Example.org:8443/ws?room=1", "WSS://Play.Example.org:8443/ws?room=1"},
      {"ws://[::1]:7341", "ws://[::1]:7341"},
      {"  wss://play.example.org/ws \t", "wss://play.example.org/ws"},
      {"Local world", std::string(kLocalWorld)},
      {" local WORLD ", std::string(kLocalWorld)},
      {"http://play.example.org", std::nullopt},
      {"https://play.example.org/ws", std::nullopt},
      {"play.example.org", std::nullopt},
      {"!!garbage!!", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"ws://", std::nullopt},
      {"ws://:7341", std::nullopt},
      {"ws://host:0", std::nullopt},
      {"ws://host:99999", std::nullopt},
      {"wss://wren:hunter2@play.example.org/ws", std::nullopt},
      {"ws://exa mple.org", std::nullopt},
      {"Local worlds", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    std::string why;
    EXPECT_EQ(read_server_choice(c.typed, &why), c.kept);
    if (c.kept) {
      EXPECT_TRUE(why.empty()) << why;
    } else {
      EXPECT_FALSE(why.empty());
      EXPECT_EQ(why.find("hunter2"), std::string::npos) << "the reason never repeats a password";
    }
  }
}

// Our builds start in the local world until there is a public server; whatever the
// build names reaches both the setting's default and the command line's default.
TEST(ServerChoice, TheBuildsDefaultReachesTheSettingAndTheCommandLine) {
  const std::string built = VAUN_DEFAULT_SERVER_BUILT;
  const std::string_view choice = vaun::client::default_server_choice();
  if (built == kLocalWorld) {
    EXPECT_EQ(choice, kLocalWorld);
    EXPECT_EQ(Options{}.server, kLocalServerUrl);
  } else {
    EXPECT_EQ(choice, built);
    EXPECT_EQ(Options{}.server, built);
  }
  EXPECT_FALSE(Options{}.launch) << "the check and the smoke test never start a server unasked";
}

Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vaun");
  return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(ServerChoice, TheCommandLineWinsOverTheSettingForItsRun) {
  const std::string local = "ws://127.0.0.1:9000";
  const std::string remote = "wss://play.example.org/ws";
  const struct {
    const char* name;
    std::vector<const char*> args;
    std::string setting;
    RunServer run;
  } cases[] = {
      {"nothing given, local world", {}, std::string(kLocalWorld), {local, true}},
      {"nothing given, an address", {}, remote, {remote, false}},
      {"--server over the local world", {"--server", "ws://h:1"}, std::string(kLocalWorld), {"ws://h:1", false}},
      {"--server over an address", {"--server", "ws://h:1"}, remote, {"ws://h:1", false}},
      {"--launch-server over an address", {"--launch-server"}, remote, {kLocalServerUrl, true}},
      {"--server-args over an address", {"--server-args", "--port 9"}, remote, {kLocalServerUrl, true}},
      {"--server with --launch-server", {"--server", "ws://h:1", "--launch-server"}, remote, {"ws://h:1", true}},
      {"--no-launch keeps the local world unstarted", {"--no-launch"}, std::string(kLocalWorld), {local, false}},
      {"--no-launch with an address", {"--no-launch"}, remote, {remote, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Options o = parse(c.args);
    EXPECT_EQ(vaun::client::server_for_run(o, c.setting, local), c.run);
  }
}

}  // namespace
