// Which game server a run plays on: the player's setting (a URL or the local world),
// what the build starts with, and the command line that overrides both for one run.
#include "app/server_choice.h"

#include "common/text.h"
#include "net/ws_url.h"

#ifndef VAUN_DEFAULT_SERVER
#define VAUN_DEFAULT_SERVER "Local world"
#endif

namespace vaun::client {

namespace {

bool named_local_world(std::string_view text) { return to_lower(trim(text)) == to_lower(kLocalWorld); }

}  // namespace

std::string_view default_server_choice() {
  // A build that names something unusable would leave every new player waiting on
  // nothing; the local world at least plays.
  static const std::string choice = read_server_choice(VAUN_DEFAULT_SERVER).value_or(std::string(kLocalWorld));
  return choice;
}

std::optional<std::string> read_server_choice(std::string_view text, std::string* why) {
  const std::string trimmed = trim(text);
  auto refuse = [&](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (trimmed.empty()) return refuse("No server given: type an address, or choose Local world.");
  if (named_local_world(trimmed)) return std::string(kLocalWorld);
  if (trimmed.find("://") == std::string::npos) return refuse("An address starts with ws:// or wss://.");
  const std::string scheme = to_lower(trimmed.substr(0, trimmed.find("://")));
  if (scheme != "ws" && scheme != "wss") return refuse("Only ws:// and wss:// addresses can be played on.");
  if (url_has_credentials(trimmed)) return refuse("A name and password do not belong in the address.");
  if (!parse_ws_url(trimmed)) return refuse("This address has no usable host or port.");
  return trimmed;
}

bool is_local_world(std::string_view choice) { return named_local_world(choice); }

RunServer server_for_choice(std::string_view choice, const std::string& local_url) {
  if (is_local_world(choice)) return RunServer{local_url, true};
  return RunServer{std::string(choice), false};
}

bool command_line_names_server(const Options& options) { return options.server_given || options.launch; }

RunServer server_for_run(const Options& options, std::string_view choice, const std::string& local_url) {
  if (command_line_names_server(options)) return RunServer{options.server, options.launch};
  RunServer run = server_for_choice(choice, local_url);
  if (options.launch_given) run.launch = false;  // only --no-launch is left to say so
  return run;
}

}  // namespace vaun::client
