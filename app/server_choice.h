#pragma once

#include "app/options.h"

#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// The server setting's value for the bundled game server on this computer, started
// as --launch-server starts it. Written as shown, so settings.json reads plainly.
inline constexpr std::string_view kLocalWorld = "Local world";

// What a player plays on until they choose: fixed at build time (VAUN_DEFAULT_SERVER),
// the local world unless the build names a public server.
std::string_view default_server_choice();

// The server field's text as a setting: "Local world" (any case, blanks around it
// ignored) or a ws:// or wss:// URL the link can connect to, as typed but without
// the blanks around it. Nothing for anything else (empty text, another scheme, no
// host, credentials, a bad port); `why` then says what is wrong, without the text.
std::optional<std::string> read_server_choice(std::string_view text, std::string* why = nullptr);

bool is_local_world(std::string_view choice);

// Where a run connects and whether it starts the bundled server.
struct RunServer {
  std::string url;
  bool launch = false;
  bool operator==(const RunServer&) const = default;
};

// The server a setting stands for: the local world at `local_url`, started when
// nothing answers there, or the URL itself.
RunServer server_for_choice(std::string_view choice, const std::string& local_url);

// The server of an interactive run. The command line wins for that run: --server,
// or --launch-server and --server-args (which mean the local world). Otherwise the
// setting decides; a --no-launch on the command line still keeps the bundled server
// from being started.
RunServer server_for_run(const Options& options, std::string_view choice, const std::string& local_url);

// The command line named the run's server, so the setting waits for the next start.
bool command_line_names_server(const Options& options);

}  // namespace vaun::client
