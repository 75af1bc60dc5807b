// Browser sign-in: which login a connection uses, the server's answers to it, and
// turning what the browser delivered into a login. Tokens pass through here; none is
// ever logged or shown.
#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "net/ws_url.h"
#include "session/requests.h"
#include "session/screen.h"
#include "session/session_parts.h"

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

Json refresh_login(const std::string& token) {
  return Json{{key::t, msg::login}, {key::method, wire::method::firebase}, {key::refresh_token, token}};
}

std::string kept_token(Session& s) { return load_refresh_token(player_folder(s), s.server); }

void keep_token(Session& s, const std::string& token) { store_refresh_token(player_folder(s), s.server, token); }

// The server may take a refresh token only once, and an ID token lasts an hour:
// later connections log in with the freshest refresh token there is.
void login_accepted(Session& s, const Json& message) {
  std::string freshest;
  const auto it = message.find(key::refresh_token);
  if (it != message.end() && it->is_string()) {
    freshest = it->get<std::string>();
    keep_token(s, freshest);
  } else {
    freshest = kept_token(s);
  }
  if (!freshest.empty()) s.link.set_reconnect_login(refresh_login(freshest));
}

// Only a refusal of the token kept now forgets it. A login sent before a fresher
// token came (a reconnection racing the last "auth_ok"), or an ID token gone stale,
// says nothing about the kept token, which is tried instead.
bool login_refused(Session& s, const Json& refused) {
  const std::string kept = kept_token(s);
  if (!kept.empty() && text_or(refused, key::refresh_token, "") != kept) {
    log_line("sign-in: an older login was refused; logging in with the kept sign-in");
    s.link.set_login(refresh_login(kept));
    return false;
  }
  keep_token(s, "");
  s.link.set_login(Json());
  return true;
}

}  // namespace

void prepare_login(Session& s, const std::string& account) {
  s.remote = is_remote_url(s.server);
  if (s.remote) {
    const std::string token = kept_token(s);
    // Without a token nothing follows "hello"; the welcome leads to the sign-in screen.
    s.link.set_login(token.empty() ? Json() : refresh_login(token));
    return;
  }
  s.link.set_login(Json{{key::t, msg::login}, {key::method, wire::method::dev}, {key::name, account}});
}

bool needs_browser_sign_in(Session& s) {
  return s.remote && kept_token(s).empty() && !s.sign_in.listening();
}

bool follow_auth(Session& s, const Json& message, const Json& answered_login) {
  if (!s.remote) return true;
  const std::string type = text_or(message, key::t, "");
  if (type == msg::auth_ok) {
    login_accepted(s, message);
  } else if (type == msg::auth_fail && is_text(member(message, key::method), wire::method::firebase)) {
    return login_refused(s, answered_login);
  }
  return true;
}

void follow_welcome(Session& s, const Json& message) {
  if (s.remote) {
    // Kept from every welcome: a kept token the server later refuses sends the player
    // to this page too.
    s.model.signin_url = text_or(message, key::signin_url, "");
    if (needs_browser_sign_in(s)) {
      s.model.status = "Sign in to wake in the world.";
      return;
    }
  }
  // The sign-in screen keeps its own words: nothing is signed in until the player
  // presses its button.
  if (s.model.screen != Screen::SignIn) s.model.status = "Signing in...";
}

void start_sign_in(Session& s) {
  Model& model = s.model;
  if (model.signin_url.empty()) {
    model.status = "This server has no sign-in page.";
  } else if (web_origin(model.signin_url).empty()) {
    // Neither opened nor listened for: the browser's answer could not be told from
    // another site's.
    model.status = "This server's sign-in page is not a web address.";
  } else if (s.sign_in.start(model.signin_url, true)) {
    model.status = "Finish signing in in your browser, then come back here.";
  } else {
    model.status = "Could not start sign-in on this computer.";
  }
}

void poll_sign_in(Session& s) {
  std::optional<SignInResult> result = s.sign_in.take_result();
  if (!result) return;
  // The page answered but signed nobody in (the player turned it down, or it failed):
  // the listener has ended, and the player presses sign in again.
  if (result->id_token.empty()) {
    log_line("sign-in: the sign-in page answered without a sign-in");
    s.model.status = "Could not sign in: the sign-in page did not finish. Press sign in to try again.";
    move_screen(s, cue_message(cue::sign_in_failed));
    return;
  }
  if (!result->refresh_token.empty()) keep_token(s, result->refresh_token);
  s.link.set_login(Json{{key::t, msg::login}, {key::method, wire::method::firebase}, {key::id_token, result->id_token}});
  move_screen(s, cue_message(cue::sign_in_sent));
  s.model.status = "Signing in...";
}

}  // namespace vaun::client
