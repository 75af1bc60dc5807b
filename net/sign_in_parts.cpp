// The pieces of the browser sign-in that need no socket: the state, the form the
// page posts, the page's origin, the judgement of a request, and the file of
// refresh tokens.
#include "net/browser_sign_in.h"

#include "common/files.h"
#include "common/form.h"
#include "common/json.h"
#include "common/json_file.h"
#include "common/log.h"
#include "common/text.h"
#include "net/ws_url.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <utility>

namespace vaun::client {

namespace {

constexpr std::string_view kStateAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// One refresh token per server: a few hundred bytes each, for the handful of
// servers a player plays on, with room for a thousand.
constexpr JsonFileBounds kSignInBounds{1024 * 1024, 10'000};

// The tokens by server URL; `refused` is set when the file was too large to read,
// so that nothing rewrites it from the empty object given instead.
Json read_sign_in_file(const std::filesystem::path& file, bool& refused) {
  JsonFile read = read_json_file(file, kSignInBounds);
  refused = read.state == JsonFileState::refused;
  return read.value.is_object() ? std::move(read.value) : Json::object();
}

}  // namespace

std::string random_state(std::size_t count) {
  std::string out;
  out.reserve(count);
  std::array<unsigned char, 64> bytes{};
  while (out.size() < count) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) continue;
    for (unsigned char b : bytes) {
      // 248 = 4 * 62: bytes above it are dropped so every character is equally likely.
      if (b < 248 && out.size() < count) out += kStateAlphabet[b % kStateAlphabet.size()];
    }
  }
  return out;
}

bool same_secret(std::string_view a, std::string_view b) {
  // The length is not the secret (every state has 32 characters); the content is.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string sign_in_page_url(const std::string& page_url, int32_t port, const std::string& state) {
  const char joiner = page_url.find('?') == std::string::npos ? '?' : '&';
  return page_url + joiner + "port=" + std::to_string(port) + "&state=" + state;
}

std::string web_origin(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const std::string scheme = to_lower(url.substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") return {};
  // The authority follows the game server's rules: no credentials, a port in 1..65535.
  const std::optional<WsUrl> parsed =
      parse_ws_url(std::string(scheme == "https" ? "wss" : "ws") + std::string(url.substr(scheme_end)));
  if (!parsed) return {};
  std::string host = to_lower(parsed->host);
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  const std::string port = std::to_string(parse_int32(parsed->port).value_or(0));
  const bool own_port = port == (scheme == "https" ? "443" : "80");
  return scheme + "://" + host + (own_port ? "" : ":" + port);
}

CallbackReply judge_callback(const CallbackRequest& request, const SignInGuard& guard) {
  CallbackReply reply;
  if (request.method != "POST" || !request.target.starts_with("/callback")) return reply;
  if (request.host != "127.0.0.1:" + std::to_string(guard.port)) return reply;
  // Only the sign-in page may hand tokens over: another site's page that learnt the
  // state would otherwise sign the player into an account of its choosing. Browsers
  // name the origin of every cross-site form post (the page's post to this listener
  // always is one), so a post that names none is refused rather than trusted.
  if (guard.page_origin.empty() || request.origin != guard.page_origin) return reply;
  if (guard.state.empty() || !same_secret(form_field(request.body, "state"), guard.state)) return reply;
  reply.accepted = true;
  reply.result = SignInResult{form_field(request.body, "id_token"), form_field(request.body, "refresh_token")};
  return reply;
}

namespace {

std::string themed_page(std::string_view sentence) {
  return std::string("<!doctype html><meta charset=utf-8><title>The Vaun</title><body style=") + '"' +
         "background:#17130f;color:#ece3d3;font:18px Georgia,serif;display:flex;align-items:center;"
         "justify-content:center;height:90vh" +
         '"' + "><p>" + std::string(sentence) + "</p>";
}

}  // namespace

std::string_view sign_in_success_page() {
  static const std::string page = themed_page("You're signed in. You can close this tab and return to The Vaun.");
  return page;
}

std::string_view sign_in_failed_page() {
  static const std::string page =
      themed_page("The sign-in did not finish. Return to The Vaun and press sign in to try again.");
  return page;
}

std::string load_refresh_token(const std::filesystem::path& folder, const std::string& url) {
  if (folder.empty()) return {};
  bool refused = false;
  const Json file = read_sign_in_file(folder / kSignInFile, refused);
  const auto it = file.find(url);
  return it != file.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void store_refresh_token(const std::filesystem::path& folder, const std::string& url,
                         const std::string& token) {
  if (folder.empty()) return;
  const std::filesystem::path file = folder / kSignInFile;
  bool refused = false;
  Json tokens = read_sign_in_file(file, refused);
  if (refused) {
    // Writing the one token over a file that was not read would lose every other
    // server's; the sign-in still holds until the client closes.
    log_line("the sign-in file %s is left as it is; this sign-in is not kept", path_utf8(file).c_str());
    return;
  }
  if (token.empty()) {
    tokens.erase(url);
  } else {
    tokens[url] = token;
  }
  // The message names the file, never what was in it.
  if (!write_file_atomic(file, dump_json(tokens, 1), true)) {
    log_line("could not save the sign-in file %s", path_utf8(file).c_str());
  }
}

}  // namespace vaun::client
