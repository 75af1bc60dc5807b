#pragma once

#include "common/json.h"
#include "net/browser_sign_in.h"
#include "net/link.h"
#include "rules/rules.h"
#include "session/model.h"
#include "session/outbox.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vaun::client {

// The bundled game server as the session sees it; the client behind the window
// starts and watches the process.
class LocalServer {
 public:
  virtual ~LocalServer() = default;
  // False when it could not be started (or one already runs).
  virtual bool start() = 0;
  // One was started and has not been seen to end.
  virtual bool started() const = 0;
  // True once, when the started one has ended; then `start` may run again.
  virtual bool exited() = 0;
};

// When the bundled server is started again after it ended: the wait doubles with
// each end in a row, up to a cap, and starts over once a server has stayed up.
struct ServerRestart {
  float due = 0.0f;         // clock value before which no new start is tried
  float wait = 0.5f;        // seconds to wait after the next end
  float started_at = 0.0f;  // clock value of the last start
};

// One game on one server: the link, the picture of the game it fills, the player's
// words on their way, the sign-in and which screen the player is on. Driven by the
// server's messages, the player's requests and a clock passed in; it draws nothing
// and never sleeps. Main thread only.
struct Session {
  Session() = default;
  Session(BrowserSignInSettings sign_in_settings, std::function<std::filesystem::path()> find_folder)
      : sign_in(std::move(sign_in_settings)), find_player_folder(std::move(find_folder)) {}

  // The server played on; sign-ins are kept for it.
  std::string server;
  Model model;
  Link link;
  BrowserSignIn sign_in;
  Outbox outbox;
  // The game's rules; without them only ready-made characters are offered.
  const Rules* rules = nullptr;
  // The bundled server, started when `launch` is set and nothing answers.
  LocalServer* local_server = nullptr;
  ServerRestart restart;
  bool launch = false;
  // The server asks for a browser sign-in (any server but one on this computer).
  bool remote = false;
  bool authenticated = false;
  // A character was asked for and the world is waking: what the player types now
  // belongs to the story's input box, which is not on screen yet.
  bool waking = false;
  // The level-up screen was opened in this run: a refused level-up is shown there.
  bool level_up_opened = false;
  // Waiting actions are kept on disk for a later run; not the smoke test's.
  bool keep_acts = true;
  // The words of the last action sent, until the narrator answers: a refused build or
  // level-up gives them back to an empty input box.
  std::string last_sent_text;
  // What a refusal gives back to the player, for the input box to take up after the
  // message: refused actions, oldest first, and whether the last words sent may go
  // back to an empty box.
  std::vector<PendingAct> refused_acts;
  bool give_back_last_sent_text = false;
  // The per-user folder of the sign-in file, the settings, the typing history, the
  // unsent line and the waiting words: found on first use, set beforehand only by
  // tests. Empty: none, nothing is kept.
  std::optional<std::filesystem::path> player_folder;
  std::function<std::filesystem::path()> find_player_folder;
};

// The account name when none is given: the user's login name from the environment,
// reduced to a-z, 0-9 and "_", or "player".
std::string default_account_name();

// The player's own folder, looked for on first use (see Session::player_folder).
const std::filesystem::path& player_folder(Session& s);

// Connects to `url` as `account` (empty: the default name), with the login the server
// calls for: a kept browser sign-in for a remote server, the name otherwise.
void start_session(Session& s, const std::string& url, const std::string& account, float now);

// The login every connection to `s.server` sends: a kept browser sign-in for a remote
// server (none without one: the welcome then leads to the sign-in screen), the
// development login by `account` otherwise.
void prepare_login(Session& s, const std::string& account);

// A fresh picture of the game, before `start_session` on another server; the story's
// version moves on so nothing drawn from the old one is taken for the new.
void reset_session(Session& s);

// A bounded share of the server's messages, each applied and then handed to
// `after_each`; then what the clock says of the words out, the connection, the
// browser sign-in and the bundled server.
void pump_session(Session& s, float now, const std::function<void(const Json&)>& after_each);

// One server message; `answered_login` is the login an "auth_ok" or "auth_fail"
// answers. False when it is not to be shown (the echo of the player's own words, or
// the answer to a login no longer in use).
bool receive_message(Session& s, const Json& message, const Json& answered_login, float now);

// Where the character stands on the way to the next level.
void update_level_state(Session& s);

}  // namespace vaun::client
