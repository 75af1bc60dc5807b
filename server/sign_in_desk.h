#pragma once

#include "server/http_page.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace vaun::server {

// What a token login gives: the account, a fresh refresh token to hand back (may be
// empty), or the reason it was refused. `too_fast`: the tokens are good but the account
// may not sign in just now; nothing was used up.
struct TokenLogin {
  bool ok = false;
  std::string account;
  std::string refresh_token;
  std::string reason;
  bool too_fast = false;
};

// Whether an account may sign in now; asked once its tokens are known to be good and
// before anything is used up.
using AdmitAccount = std::function<bool(const std::string& account)>;

// The server's own browser sign-in for remote-style play on this machine: a small
// page that signs a new player in and posts the tokens to the client's loopback
// listener, tokens signed with a key made at start-up (so they end with the
// process), ID tokens good for an hour and refresh tokens for thirty days, and
// revocation of refresh tokens. The page itself is the identity provider: whoever
// can open it gets a new account, which is why it serves loopback addresses only.
// Called on the server's one thread.
class SignInDesk {
 public:
  explicit SignInDesk(std::string page_url);

  // GET /signin?port=N&state=S[&auto=1] and POST /revoke (form field "token").
  HttpPage answer(std::string_view method, std::string_view target, std::string_view body);

  // A "firebase" login message's tokens: an ID token, or a refresh token (answered
  // with a new refresh token; the old one is used up). `admit`, when given, may hold
  // a good login back.
  TokenLogin login(const std::string& id_token, const std::string& refresh_token, const AdmitAccount& admit = {});

  const std::string& page_url() const { return page_url_; }

  // A token for an account, of the sign-in `signin` (a new one when empty), for
  // tests; `now` is seconds since the epoch.
  std::string issue(std::string_view kind, const std::string& account, std::time_t now, const std::string& signin = {});
  // Ends the sign-in the refresh token belongs to.
  bool revoke(const std::string& refresh_token);

 private:
  struct Claims {
    std::string kind;
    std::string account;
    std::time_t expires = 0;
    std::string signin;
    std::string nonce;
  };
  bool verify(const std::string& token, std::string_view kind, Claims& out) const;
  std::string sign(std::string_view text) const;
  HttpPage page(std::string_view query);

  std::string page_url_;
  std::string key_;
  std::set<std::string> used_;   // nonces of refresh tokens that signed in once
  std::set<std::string> ended_;  // sign-ins revoked
};

}  // namespace vaun::server
