// The bundled server's message handler: sessions open, sign in, send the
// client's messages with hostile fields and close, against a fresh state folder;
// every answer is written out as the transport would.
#include "fuzz_files.h"
#include "fuzz_json.h"

#include "common/files.h"
#include "common/protocol.h"
#include "rules/check.h"
#include "rules/rules.h"
#include "server/game.h"
#include "server/game_handler.h"

#include <array>
#include <cstdlib>

namespace {

using namespace vaun;
namespace fs = std::filesystem;

// "act" is listed twice, which weights it wherever picks go by entry, and "nonsense" is a type no
// handler expects.
constexpr std::array<std::string_view, 9> kClientMessages = {
    wire::msg::hello, wire::msg::login, wire::msg::act, wire::msg::act, wire::msg::choose_character,
    wire::msg::create_character, wire::msg::roll_abilities, wire::msg::level_up, "nonsense"};

struct Server {
  std::optional<client::Rules> rules;
  std::vector<server::ReadyMade> ready_mades;
};

// Built once per process and shared by every run. The fuzzer aborts without rules, since no input
// can do anything then. A missing pregens file parses as "[]", which gives no ready-mades.
const Server& server_setup() {
  static const Server made = [] {
    Server s;
    std::string error;
    s.rules = client::load_rules(fuzz::data_folder() / "rules", error);
    if (!s.rules) std::abort();
    const auto pregens = client::read_file(fuzz::data_folder() / "server" / "pregens.json");
    s.ready_mades = server::ready_mades_from_json(client::parse_json(pregens.value_or("[]")));
    (void)server::derive_ready_mades(*s.rules, s.ready_mades);
    return s;
  }();
  return made;
}

// The build check handed to Game: null picks mean a new build, otherwise a level-up checked
// against the live character.
server::BuildOutcome check(const client::Json& build, const client::Json& picks, const client::Json& live,
                           const std::vector<int>&) {
  const client::BuildCheck c = picks.is_null() ? client::check_new_build(*server_setup().rules, build)
                                               : client::check_level_up(*server_setup().rules, build, picks, live);
  return {c.character, c.build, c.problems};
}

// A login is the likeliest way in; most runs start with one.
client::Json login(FuzzedDataProvider& in) {
  // Includes an empty name and one with path steps, since accounts are kept in the state folder.
  constexpr std::array<std::string_view, 5> kNames = {"ann", "bo", "con", "", "a/../b"};
  return {{wire::key::t, wire::msg::login},
          {wire::key::method, wire::method::dev},
          {wire::key::name, std::string(kNames[in.ConsumeIntegralInRange<size_t>(0, kNames.size() - 1)])}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)server_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path state = fuzz::scratch_folder() / "state";
  std::error_code ec;
  // A fresh state folder per run keeps accounts from earlier inputs from changing this one; a
  // missing folder's error is ignored.
  fs::remove_all(state, ec);
  server::AccountStore store(state);
  // Answers are only serialized, so dumping every reply is still exercised.
  auto send = [](server::Game::SessionId, const client::Json& m) { (void)client::dump_json(m); };
  server::Game game(server_setup().ready_mades, store, check, send, 7);
  server::GameHandler handler(game);

  FuzzedDataProvider in(data, size);
  fuzz::JsonMaker maker{in};
  maker.max_text = 4096;
  // A JSON input runs as one session: a login (its byte is taken from the input's end), then the
  // whole text as one message.
  if (fuzz::looks_like_json(data, size)) {
    handler.on_open(1);
    handler.on_message(1, login(in));
    handler.on_message(1, client::parse_json({reinterpret_cast<const char*>(data), size}));
    handler.on_close(1);
    return 0;
  }
  // As the transport does: a session's messages come between its open and its close.
  std::array<bool, 4> open{};
  while (in.remaining_bytes() > 0) {
    // Sessions 1 to 3; slot 0 stays unused.
    const size_t s = in.ConsumeIntegralInRange<size_t>(1, open.size() - 1);
    const int what = in.ConsumeIntegralInRange(0, 9);
    // A closed session is opened first, and what 0 reopens an open one by closing it before
    // opening it again.
    if (!open[s] || what == 0) {
      if (open[s]) handler.on_close(s);
      handler.on_open(s);
      open[s] = true;
      continue;
    }
    switch (what) {
      case 1: handler.on_close(s); open[s] = false; break;
      case 2: handler.on_bad_frame(s, "bad"); break;
      case 3: handler.on_message(s, login(in)); break;
      default: handler.on_message(s, fuzz::make_message(maker, kClientMessages)); break;
    }
  }
  // Sessions still open at the input's end are closed, as the transport would on shutdown.
  for (size_t s = 1; s < open.size(); ++s) {
    if (open[s]) handler.on_close(s);
  }
  return 0;
}
