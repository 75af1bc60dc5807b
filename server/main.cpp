// vaun_server: the bundled local game server.
//   vaun_server [--port N] [--bind ADDR] [--data DIR] [--state-dir DIR] [--seed N]
//               [--signin] [--no-pregens] [--check-world]
// Prints "listening on ADDR:PORT" once it accepts connections (with --port 0 the
// port is picked by the system). --bind takes loopback addresses only; --signin
// signs players in through the server's own browser page instead of by name, as a
// remote server does; --no-pregens offers only characters of the player's own.
// --check-world reads the data folder's world, says what is wrong with it (roads
// to nowhere, found things with no use, quests that cannot be finished...) and
// exits: 0 when it can be played.
#include "common/arguments.h"
#include "common/exe_folder.h"
#include "common/version.h"
#include "common/files.h"
#include "common/log.h"
#include "server/game.h"
#include "server/game_handler.h"
#include "server/rules_checker.h"
#include "server/sign_in_desk.h"
#include "server/ws_server.h"
#include "rules/rules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vaun::server;
using vaun::client::executable_folder;
using vaun::client::find_data_home;
using vaun::client::Json;
using vaun::client::load_rules;
using vaun::client::log_line;
using vaun::client::parse_json;
using vaun::client::path_from_utf8;
using vaun::client::path_utf8;
using vaun::client::read_file;
using vaun::client::Rules;
using vaun::client::run_on_utf8_arguments;

namespace {

// Defaults when no flag is given: port 7341 on loopback, pregens offered, no sign-in page, and a
// new random seed on each run unless --seed fixes one.
struct ServerOptions {
  uint16_t port = 7341;
  fs::path data;
  fs::path state_dir;
  uint32_t seed = std::random_device{}();
  std::string bind = "127.0.0.1";
  bool signin = false;
  bool pregens = true;
  fs::path narration;  // a file whose text answers every action
  bool check_world = false;
};

// Where accounts are kept when --state-dir is not given: LOCALAPPDATA on Windows; elsewhere
// XDG_STATE_HOME, then HOME/.local/state. If none is set, a relative folder under the working
// directory is used.
fs::path default_state_dir() {
#ifdef _WIN32
  // The wide form: the narrow one is in the ANSI code page.
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) return fs::path(local) / "vaun" / "server";
#else
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
    return fs::path(state) / "vaun" / "server";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "state" / "vaun" / "server";
  }
#endif
  return fs::path("vaun-server-state");
}

// A flag that takes a value needs a following argument; without one it falls into the final else,
// as an unknown flag does, and the whole command line is refused.
bool parse(int argc, char** argv, ServerOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--port" && has_value) {
      long port = std::strtol(argv[++i], nullptr, 10);
      // Values outside 0 to 65535 are refused. Port 0 is let through so that the system picks a
      // port.
      if (port < 0 || port > 65535) return false;
      o.port = static_cast<uint16_t>(port);
    } else if (arg == "--data" && has_value) {
      o.data = path_from_utf8(argv[++i]);
    } else if (arg == "--state-dir" && has_value) {
      o.state_dir = path_from_utf8(argv[++i]);
    } else if (arg == "--bind" && has_value) {
      o.bind = argv[++i];
    } else if (arg == "--signin") {
      o.signin = true;
    } else if (arg == "--no-pregens") {
      o.pregens = false;
    } else if (arg == "--narration" && has_value) {
      o.narration = path_from_utf8(argv[++i]);
    } else if (arg == "--check-world") {
      o.check_world = true;
    } else if (arg == "--seed" && has_value) {
      // The value is cast to 32 bits, so the same number always gives the same dice.
      o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      return false;
    }
  }
  return true;
}

// The order matters: the world must pass its checks before anything is served, rules are needed to
// derive the ready-mades before Game takes them, and the sign-in page needs the address that
// exists only once listen succeeds.
int serve(int argc, char** argv) {
  if (vaun::client::asks_version(argc, argv)) {
    std::fputs(vaun::client::version_line("vaun_server").c_str(), stdout);
    return 0;
  }
  ServerOptions o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: vaun_server [--port N] [--bind ADDR] [--data DIR] [--state-dir DIR] [--seed N] "
                 "[--signin] [--no-pregens] [--check-world] [--narration FILE]\n");
    return 2;
  }
  if (o.data.empty()) {
    fs::path start = executable_folder(argc > 0 ? argv[0] : nullptr);
    // Looks for a folder holding data/server/pregens.json, starting at the executable's folder.
    // When none is found it uses that folder's own data directory.
    o.data = find_data_home(start, fs::path("data") / "server" / "pregens.json", 8)
                 .value_or(start) / "data";
  }
  if (o.state_dir.empty()) o.state_dir = default_state_dir();

  std::vector<std::string> world_problems;
  World w = load_world(o.data / "world" / "world.json", world_problems);
  // Problems go to the log in both modes, so --check-world prints its summary only when there are
  // none.
  for (const std::string& why : world_problems) log_line("world: %s", why.c_str());
  if (o.check_world) {
    if (world_problems.empty()) {
      const std::string counts = std::to_string(w.places.size()) + " places, " + std::to_string(w.items.size()) +
                                 " things, " + std::to_string(w.creatures.size()) + " creatures and " +
                                 std::to_string(w.quests.size()) + " quests";
      std::printf("the world has %s; every road leads somewhere, every place can be reached, every thing found "
                  "has a use and every quest can be finished\n",
                  counts.c_str());
    }
    return world_problems.empty() ? 0 : 1;
  }
  if (!world_problems.empty()) {
    std::fprintf(stderr, "vaun_server: the world under %s cannot be played; the log says why\n", path_utf8(o.data).c_str());
    return 1;
  }
  use_world(std::move(w));

  auto pregens = read_file(o.data / "server" / "pregens.json");
  std::vector<ReadyMade> ready_mades;
  // With --no-pregens the list stays empty even when the file exists, and the missing-characters
  // line is logged only when ready-mades were wanted.
  if (pregens && o.pregens) ready_mades = ready_mades_from_json(parse_json(*pregens));
  if (ready_mades.empty() && o.pregens) log_line("no ready-made characters under %s", path_utf8(o.data).c_str());

  std::string rules_error;
  const std::optional<Rules> rules = load_rules(o.data / "rules", rules_error);
  if (!rules) log_line("rules not loaded (%s); only ready-made characters", rules_error.c_str());
  // Without rules, ready-made characters are sent as written and Game gets an empty checker.
  if (rules) {
    for (const std::string& why : derive_ready_mades(*rules, ready_mades)) {
      log_line("ready-made character %s; sent as written", why.c_str());
    }
  }

  AccountStore store(o.state_dir);
  // Game needs its send callback before the WsServer exists, because the server is built on a
  // handler that wraps the game. The lambda captures this pointer by reference, and it is set once
  // the server has been made.
  WsServer* server_ptr = nullptr;
  Game game(std::move(ready_mades), store, rules ? rules_checker(*rules) : BuildChecker{},
            [&server_ptr](Game::SessionId s, const Json& m) { server_ptr->send(s, m); }, o.seed);
  if (!o.narration.empty()) {
    const std::optional<std::string> narration = read_file(o.narration);
    // An empty narration file is refused just like an unreadable one, and the server stops with
    // exit code 2.
    if (!narration || narration->empty()) {
      std::fprintf(stderr, "vaun_server: cannot read a narration from %s\n", path_utf8(o.narration).c_str());
      return 2;
    }
    game.answer_every_action_with(*narration);
  }
  GameHandler handler(game);
  WsServer server(handler);
  server_ptr = &server;

  std::string error;
  if (!server.listen(o.port, error, o.bind)) {
    std::fprintf(stderr, "vaun_server: cannot listen: %s\n", error.c_str());
    return 1;
  }
  game.close_with([&server](Game::SessionId s) { server.close(s); });
  // The desk lives in serve's scope, and the callbacks hold it by reference, so it stays valid for
  // as long as server.run keeps calling them.
  std::optional<SignInDesk> desk;
  if (o.signin) {
    desk.emplace(server.origin() + "/signin");
    game.use_browser_sign_in(desk->page_url(),
                             [&desk](const std::string& id, const std::string& refresh, const AdmitAccount& admit) {
                               return desk->login(id, refresh, admit);
                             });
    server.serve_pages([&desk](std::string_view method, std::string_view target, std::string_view body) {
      return desk->answer(method, target, body);
    });
  }
  server.stop_on_signals();
  // This is printed only after listen succeeds, so with --port 0 it shows the real port. The flush
  // lets a process reading the pipe see the line at once.
  std::printf("listening on %s\n", server.host().c_str());
  std::fflush(stdout);
  server.run();
  return 0;
}

}  // namespace

// Arguments reach serve as UTF-8, which path_from_utf8 then expects.
int main(int argc, char** argv) { return run_on_utf8_arguments(argc, argv, serve); }
