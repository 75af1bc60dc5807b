#pragma once

#include "common/json.h"
#include "server/accounts.h"
#include "server/action_rate.h"
#include "server/dice.h"
#include "server/sign_in_desk.h"
#include "server/world.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {
struct Rules;
}  // namespace vaun::client

namespace vaun::server {

using client::Json;
using client::Rules;

// What checking a build (or a level-up) with the rules gives: the character, or
// the problems that stop it.
struct BuildOutcome {
  Json character;
  Json build;
  std::vector<std::string> problems;
};

// Checks a new character's build, or a level-up of a live character: (build,
// picks or null, live character or null, the scores this server last rolled for
// the player, possibly none). Empty when the server has no rules.
using BuildChecker = std::function<BuildOutcome(const Json& build, const Json& picks,
                                                const Json& live,
                                                const std::vector<int>& rolled)>;

struct ReadyMade {
  std::string id;
  std::string name;
  std::string summary;
  Json build;
  Json character;
};

// Reads the ready-made characters file; entries of the wrong shape are skipped.
std::vector<ReadyMade> ready_mades_from_json(const Json& list);

// Gives each ready-made character the sheet the rules derive from its build, as
// for a new character, so what a player is sent is what the rules give. One
// whose build the rules refuse keeps the character written beside it; the
// result names each of those with its first problem, for the log.
std::vector<std::string> derive_ready_mades(const Rules& rules,
                                            std::vector<ReadyMade>& ready_mades);

// The game logic of the local server: one object for all connections, called on
// one thread. Every answer goes out through `send`.
class Game {
 public:
  using SessionId = uint64_t;
  using Send = std::function<void(SessionId, const Json&)>;

  Game(std::vector<ReadyMade> ready_mades, AccountStore& store, BuildChecker checker, Send send,
       uint32_t seed);

  // From now on players sign in through the browser: "welcome" names the sign-in
  // page, "firebase" logins go to `check` (ID token, refresh token, and whether the
  // account may sign in now), and every other login is refused.
  using TokenCheck = std::function<TokenLogin(const std::string& id_token, const std::string& refresh_token,
                                              const AdmitAccount& admit)>;
  void use_browser_sign_in(std::string signin_url, TokenCheck check);

  // How the game ends a connection: after a login held back for speed, so that the
  // client's reconnection signs in again once it may. Without it the connection stays.
  using Close = std::function<void(SessionId)>;
  void close_with(Close close);

  // Where the message rate reads the time: the steady clock, unless a test drives it.
  using Now = std::function<ActionRate::Clock::time_point()>;
  void tell_time_by(Now now);

  // From now on every action is answered with this one narration instead of the
  // narrator's: a known, long answer for measuring how the client shows it.
  void answer_every_action_with(std::string narration);

  void on_open(SessionId session);
  void on_message(SessionId session, const Json& message);
  void on_bad_frame(SessionId session);
  void on_close(SessionId session);

  // The most story entries kept per account and replayed on reconnection.
  static constexpr size_t kStoryKept = 200;

 private:
  struct Session {
    std::string account;  // empty until signed in
    ActionRate rate;      // every message counts, signed in or not
  };

  void error(SessionId s, std::string_view error_code, const std::string& text,
             const std::vector<std::string>& problems = {});
  // An error whose one problem is its message.
  void refuse_all(SessionId s, std::string_view error_code, const std::string& why);
  // True, and the message counted, when the session (and its account, once signed
  // in) may send it now; otherwise it is refused as too fast.
  bool within_rate(SessionId s, std::string_view type);
  bool admit(const std::string& account);
  void login_too_fast(SessionId s);
  void login(SessionId s, const Json& m);
  void token_login(SessionId s, const Json& m);
  void signed_in(SessionId s, const std::string& method, const std::string& account,
                 const std::string& refresh_token);
  void resume(SessionId s);
  void choose(SessionId s, const Json& m);
  void create(SessionId s, const Json& m);
  void act(SessionId s, const Json& m);
  void level_up(SessionId s, const Json& m);
  void begin_journey(SessionId s, const Json& build, const Json& character);
  void record(Journey& j, const Json& entry);
  void send_entries(SessionId s, const std::vector<Json>& entries);
  bool save(const std::string& account);
  // Saves the session's account; when that fails, puts `before` back into j and
  // tells the player with a not_saved error.
  bool saved_or_undone(SessionId s, Journey& j, Journey&& before);
  Journey& journey_of(const std::string& account);

  std::vector<ReadyMade> ready_mades_;
  AccountStore& store_;
  BuildChecker checker_;
  Send send_;
  Dice dice_;
  std::map<SessionId, Session> sessions_;
  std::map<std::string, Journey> journeys_;
  std::map<std::string, std::vector<int>> rolled_;  // by account, until a character is made
  std::map<std::string, ActionRate> rates_;  // by account, so more sessions gain nothing
  std::string signin_url_;  // empty: development logins
  TokenCheck token_check_;
  Close close_;
  Now now_ = [] { return ActionRate::Clock::now(); };
  std::string narration_;  // empty: the narrator answers
};

}  // namespace vaun::server
