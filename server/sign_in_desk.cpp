/*
 * Runs an in-process sign-in for local play. Tokens are dot-joined claims (kind, account, expiry,
 * sign-in id, nonce) followed by an HMAC-SHA256 of those claims, keyed with random text made in
 * the constructor. page issues a matching ID and refresh token for a fresh account. login checks a
 * token and turns a refresh token into a new one that keeps the same sign-in id. used_ and ended_
 * live only in memory, alongside the key.
 */
#include "server/sign_in_desk.h"

#include "common/form.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace vaun::server {

using client::form_field;

namespace {

constexpr std::time_t kIdTokenSeconds = 60 * 60;
constexpr std::time_t kRefreshTokenSeconds = 30 * 24 * 60 * 60;
constexpr std::string_view kIdKind = "id";
constexpr std::string_view kRefreshKind = "refresh";

std::string random_text(size_t count) {
  static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  std::array<unsigned char, 32> bytes{};
  while (out.size() < count) {
    // A failed RAND_bytes call is retried instead of using the buffer.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) continue;
    for (unsigned char b : bytes) {
      // Rejection sampling drops bytes of 252 and above, so that each of the 36 characters is
      // equally likely from b % 36.
      if (b < 252 && out.size() < count) out += alphabet[b % alphabet.size()];  // 252 = 7 * 36
    }
  }
  return out;
}

std::vector<std::string> split(const std::string& text, char at) {
  // Starts with one part, so n separators give n + 1 parts and empty text gives one empty part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool all_of_set(std::string_view text, std::string_view allowed) {
  // Empty text fails, so a missing form field never passes as valid.
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// The page that hands the tokens to the client's listener. Everything placed in it
// is checked or made here: digits, letters and ".", "-" only.
std::string page_html(const std::string& port, const std::string& state, const std::string& id_token,
                      const std::string& refresh_token, bool submit_at_once) {
  std::string html =
      "<!doctype html><meta charset=utf-8><title>Sign in to The Vaun</title>"
      "<body style=\"background:#17130f;color:#ece3d3;font:18px Georgia,serif;text-align:center;padding-top:20vh\">"
      "<p>Welcome, traveller. Press the button to return to The Vaun signed in.</p>"
      "<form id=f method=post action=\"http://127.0.0.1:" + port + "/callback\">"
      "<input type=hidden name=state value=\"" + state + "\">"
      "<input type=hidden name=id_token value=\"" + id_token + "\">"
      "<input type=hidden name=refresh_token value=\"" + refresh_token + "\">"
      "<button type=submit>Sign in</button></form>";
  // With auto=1 the page submits itself to the loopback listener. Without it, the player presses
  // the button.
  if (submit_at_once) html += "<script>document.getElementById('f').submit()</script>";
  return html;
}

}  // namespace

// The key is 48 random characters, so tokens issued before a restart no longer verify.
SignInDesk::SignInDesk(std::string page_url) : page_url_(std::move(page_url)), key_(random_text(48)) {}

std::string SignInDesk::sign(std::string_view text) const {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), mac.data(), &length);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // SHA-256 gives 32 bytes, which become 64 lowercase hex characters.
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[mac[i] >> 4];
    out += hex[mac[i] & 15];
  }
  return out;
}

std::string SignInDesk::issue(std::string_view kind, const std::string& account, std::time_t now,
                              const std::string& signin) {
  // Any kind other than refresh gets the one-hour lifetime. For example, an ID token issued at now
  // = 1000 expires at 4600.
  const std::time_t life = kind == kRefreshKind ? kRefreshTokenSeconds : kIdTokenSeconds;
  const std::string claims = std::string(kind) + "." + account + "." + std::to_string(now + life) + "." +
                             (signin.empty() ? random_text(16) : signin) + "." + random_text(16);
  return claims + "." + sign(claims);
}

bool SignInDesk::verify(const std::string& token, std::string_view kind, Claims& out) const {
  const std::vector<std::string> parts = split(token, '.');
  // A well-formed token has six parts: five claims and the MAC.
  if (parts.size() != 6) return false;
  const std::string claims = parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3] + "." + parts[4];
  const std::string mac = sign(claims);
  // The length check must come first because CRYPTO_memcmp compares a fixed length. The comparison
  // takes the same time whatever the bytes.
  if (parts[5].size() != mac.size() || CRYPTO_memcmp(parts[5].data(), mac.data(), mac.size()) != 0) return false;
  out = Claims{parts[0], parts[1], static_cast<std::time_t>(std::strtoll(parts[2].c_str(), nullptr, 10)), parts[3],
               parts[4]};
  // The kind must match, so an ID token cannot be used as a refresh token or the reverse. The
  // token must also expire strictly after the current time.
  return out.kind == kind && out.expires > std::time(nullptr);
}

bool SignInDesk::revoke(const std::string& refresh_token) {
  Claims claims;
  if (!verify(refresh_token, kRefreshKind, claims)) return false;
  // Ending the sign-in id rejects every token that carries it, both the ID token and each refresh
  // token issued from it.
  ended_.insert(claims.signin);
  return true;
}

TokenLogin SignInDesk::login(const std::string& id_token, const std::string& refresh_token, const AdmitAccount& admit) {
  TokenLogin result;
  Claims claims;
  const bool by_id = !id_token.empty();
  if (!by_id) {
    // A refresh token fails if its nonce has already signed in once or its sign-in has been
    // revoked. An ID token is checked only for validity and revocation, so it can be used again
    // until it expires.
    if (!verify(refresh_token, kRefreshKind, claims) || used_.contains(claims.nonce) ||
        ended_.contains(claims.signin)) {
      result.reason = "the saved sign-in is no longer valid";
      return result;
    }
  } else if (!verify(id_token, kIdKind, claims)) {
    result.reason = "the sign-in has expired or is not this server's";
    return result;
  } else if (ended_.contains(claims.signin)) {
    result.reason = "the sign-in has been revoked";
    return result;
  }
  // Asked only after the token is known to be good and before the nonce is recorded, so a refused
  // login uses nothing up.
  if (admit && !admit(claims.account)) {
    result.too_fast = true;
    result.reason = "too many sign-ins at once";
    return result;
  }
  if (!by_id) {
    // Each refresh token is good for one login; the next one replaces it.
    used_.insert(claims.nonce);
    // The replacement keeps the sign-in id, so a later revoke still covers it, and it gets a new
    // thirty-day expiry from now.
    result.refresh_token = issue(kRefreshKind, claims.account, std::time(nullptr), claims.signin);
  }
  result.ok = true;
  result.account = claims.account;
  return result;
}

HttpPage SignInDesk::page(std::string_view query) {
  const std::string port = form_field(query, "port");
  const std::string state = form_field(query, "state");
  // At most five digits keeps strtol in range. Anything rejected becomes 0, which fails the
  // 1–65535 check.
  const long port_number = all_of_set(port, "0123456789") && port.size() <= 5 ? std::strtol(port.c_str(), nullptr, 10) : 0;
  if (port_number < 1 || port_number > 65535 ||
      !all_of_set(state, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") || state.size() > 64) {
    return HttpPage{400, "text/plain; charset=utf-8", "This page is opened by The Vaun when you sign in."};
  }
  // Every page load creates a new account and sign-in id, and both of its tokens share them.
  const std::string account = "reader-" + random_text(10);
  const std::string signin = random_text(16);
  const std::time_t now = std::time(nullptr);
  return HttpPage{200, "text/html; charset=utf-8",
                  page_html(port, state, issue(kIdKind, account, now, signin),
                            issue(kRefreshKind, account, now, signin), form_field(query, "auto") == "1")};
}

HttpPage SignInDesk::answer(std::string_view method, std::string_view target, std::string_view body) {
  // Everything before '?' is the path and everything after it is the query. Without a '?' the
  // whole target is the path and the query is empty.
  const size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  if (method == "GET" && path == "/signin") return page(query);
  if (method == "POST" && path == "/revoke") {
    return revoke(form_field(body, "token")) ? HttpPage{200, "text/plain; charset=utf-8", "revoked"}
                                              : HttpPage{400, "text/plain; charset=utf-8", "not a token of this server"};
  }
  // Other methods and paths get a default-constructed HttpPage.
  return HttpPage{};
}

}  // namespace vaun::server
