// The App's side of browser sign-in: which login a connection uses, how the
// server's answers move the player to and from the sign-in screen, and turning
// what the browser delivered into a login. Tokens pass through here; none is ever
// logged or shown.
#include "app/app.h"

#include "common/files.h"
#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "net/ws_url.h"

#include <SDL3/SDL.h>

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

Json refresh_login(const std::string& token) {
  return Json{{key::t, msg::login}, {key::method, wire::method::firebase}, {key::refresh_token, token}};
}

}  // namespace

BrowserSignInSettings browser_sign_in_settings() {
  BrowserSignInSettings settings;
  // Whether a browser came up cannot be known; the status line tells the player what to do.
  settings.open_url = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  return settings;
}

std::filesystem::path preferences_folder() {
  char* path = SDL_GetPrefPath("Brevant", "TheVaun");
  if (!path) {
    SDL_Log("no preferences folder (%s); sign-ins and settings are not kept", SDL_GetError());
    return {};
  }
  std::filesystem::path folder = path_from_utf8(path);
  SDL_free(path);
  return folder;
}

const std::filesystem::path& App::sign_in_folder() {
  if (!prefs_folder) prefs_folder = preferences_folder();
  return *prefs_folder;
}

void App::prepare_login() {
  remote = is_remote_url(options.server);
  if (remote) {
    const std::string token = load_refresh_token(sign_in_folder(), options.server);
    // Without a token nothing follows "hello"; the welcome leads to the sign-in screen.
    link.set_login(token.empty() ? Json() : refresh_login(token));
    return;
  }
  const std::string account = options.account.empty() ? default_account_name() : options.account;
  link.set_login(Json{{key::t, msg::login}, {key::method, wire::method::dev}, {key::name, account}});
}

bool App::handle_auth(const Json& message, const Json& answered_login) {
  if (!remote) return true;
  const std::string type = text_or(message, key::t, "");
  if (type == msg::welcome) {
    // Kept from every welcome: a kept token the server later refuses sends the player
    // to this page too.
    model.signin_url = text_or(message, key::signin_url, "");
    if (load_refresh_token(sign_in_folder(), options.server).empty() && !sign_in.listening()) {
      model.screen = Screen::SignIn;
      model.status = "Sign in to wake in the world.";
    }
  } else if (type == msg::auth_ok) {
    login_accepted(message);
  } else if (type == msg::auth_fail && is_text(member(message, key::method), wire::method::firebase)) {
    return login_refused(answered_login);
  }
  return true;
}

// The server may take a refresh token only once, and an ID token lasts an hour:
// later connections log in with the freshest refresh token there is.
void App::login_accepted(const Json& message) {
  std::string freshest;
  const auto it = message.find(key::refresh_token);
  if (it != message.end() && it->is_string()) {
    freshest = it->get<std::string>();
    store_refresh_token(sign_in_folder(), options.server, freshest);
  } else {
    freshest = load_refresh_token(sign_in_folder(), options.server);
  }
  if (!freshest.empty()) link.set_reconnect_login(refresh_login(freshest));
}

// Only a refusal of the token kept now forgets it. A login sent before a fresher
// token came (a reconnection racing the last "auth_ok"), or an ID token gone stale,
// says nothing about the kept token, which is tried instead.
bool App::login_refused(const Json& refused) {
  const std::string kept = load_refresh_token(sign_in_folder(), options.server);
  if (!kept.empty() && text_or(refused, key::refresh_token, "") != kept) {
    log_line("sign-in: an older login was refused; logging in with the kept sign-in");
    link.set_login(refresh_login(kept));
    return false;
  }
  store_refresh_token(sign_in_folder(), options.server, "");
  link.set_login(Json());
  model.screen = Screen::SignIn;
  return true;
}

void App::start_sign_in() {
  if (model.signin_url.empty()) {
    model.status = "This server has no sign-in page.";
  } else if (web_origin(model.signin_url).empty()) {
    // Neither opened nor listened for: the browser's answer could not be told from
    // another site's.
    model.status = "This server's sign-in page is not a web address.";
  } else if (sign_in.start(model.signin_url, true)) {
    model.status = "Finish signing in in your browser, then come back here.";
  } else {
    model.status = "Could not start sign-in on this computer.";
  }
}

void App::poll_sign_in() {
  std::optional<SignInResult> result = sign_in.take_result();
  if (!result) return;
  // The page answered but signed nobody in (the player turned it down, or it failed):
  // the listener has ended, and the player presses sign in again.
  if (result->id_token.empty()) {
    log_line("sign-in: the sign-in page answered without a sign-in");
    model.status = "Could not sign in: the sign-in page did not finish. Press sign in to try again.";
    model.screen = Screen::SignIn;
    return;
  }
  if (!result->refresh_token.empty()) store_refresh_token(sign_in_folder(), options.server, result->refresh_token);
  link.set_login(Json{{key::t, msg::login}, {key::method, wire::method::firebase}, {key::id_token, result->id_token}});
  model.screen = Screen::Connecting;
  model.status = "Signing in...";
}

}  // namespace vaun::client
