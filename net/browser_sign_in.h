#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// What the browser handed back: the tokens of a finished sign-in. Secrets: they go
// to the server and the sign-in file, never to a log, a report or the screen.
struct SignInResult {
  std::string id_token;
  std::string refresh_token;
};

struct BrowserSignInSettings {
  // Opens the page in the system browser; the client passes the windowing library's
  // URL opener. Empty: the page is not opened.
  std::function<void(const std::string& url)> open_url;
  // A connection must deliver its whole request within this time, or it is closed.
  double request_timeout_seconds = 30.0;
  // More connections than this at once close the oldest, so idle ones never keep
  // out the browser's post.
  std::size_t max_connections = 128;
};

// A one-shot HTTP listener on 127.0.0.1 that takes the tokens a sign-in page posts
// back, guarded by a fresh random state for every sign-in. The listener runs on its
// own thread; every public function is for the main thread.
class BrowserSignIn {
 public:
  BrowserSignIn();
  explicit BrowserSignIn(BrowserSignInSettings settings);
  ~BrowserSignIn();
  BrowserSignIn(const BrowserSignIn&) = delete;
  BrowserSignIn& operator=(const BrowserSignIn&) = delete;

  // Starts a new sign-in (ending any earlier one): a new state, a listener on a random
  // high port, and, when `open_browser` is set, the page opened with "port" and "state"
  // added. False when the page has no web origin (an http or https address), since no
  // post could then be told from another site's, or when no port could be bound in
  // ten tries.
  bool start(const std::string& page_url, bool open_browser);
  // Ends the listener, if one runs, and waits for its thread.
  void stop();
  // The delivered tokens, once; taking them also ends the listener.
  std::optional<SignInResult> take_result();

  bool listening() const { return listener_ != nullptr; }
  const std::string& state() const { return state_; }
  int32_t port() const { return port_; }
  // The origin of the page the current sign-in opened; only its posts are taken.
  const std::string& page_origin() const { return page_origin_; }

  struct Listener;  // defined beside the network code, the only place that uses it

 private:
  friend struct Listener;
  void deliver(SignInResult result);

  BrowserSignInSettings settings_;
  std::unique_ptr<Listener> listener_;
  std::mutex lock_;  // guards result_
  std::optional<SignInResult> result_;
  std::string state_;
  std::string page_origin_;
  int32_t port_ = 0;
};

// `count` characters drawn uniformly from A-Z, a-z and 0-9 by the system's secure
// random source.
std::string random_state(std::size_t count);

// Equal in time that does not depend on where the texts first differ.
bool same_secret(std::string_view a, std::string_view b);

// The page URL with "port" and "state" added as query fields.
std::string sign_in_page_url(const std::string& page_url, int32_t port, const std::string& state);

// "scheme://host[:port]" of an http or https URL, as a browser writes it in the
// Origin header of a page's requests: scheme and host in lower case, the port only
// when it is not the scheme's own. Empty for any other URL.
std::string web_origin(std::string_view url);

// One request to the listener, as far as judging it needs.
struct CallbackRequest {
  std::string_view method;
  std::string_view target;
  std::string_view host;    // the Host header
  std::string_view origin;  // the Origin header; empty when there is none
  std::string_view body;
};

// The sign-in a request must belong to.
struct SignInGuard {
  std::string_view state;
  int32_t port = 0;
  std::string_view page_origin;
};

// What the listener answers to one request.
struct CallbackReply {
  // The request is this sign-in's page answering: its result goes to the client even
  // when the page signed nobody in (no ID token), so the player is told.
  bool accepted = false;
  SignInResult result;
  bool signed_in() const { return accepted && !result.id_token.empty(); }
};

// Judges one request: a POST to "/callback..." for host 127.0.0.1:port, sent by the
// sign-in page's origin, whose "state" field is the current state.
CallbackReply judge_callback(const CallbackRequest& request, const SignInGuard& guard);

// The page the browser shows once the tokens arrived.
std::string_view sign_in_success_page();
// The page shown when the sign-in page answered without an ID token.
std::string_view sign_in_failed_page();
// The body of every refused request; it echoes nothing of the request.
inline constexpr std::string_view kSignInRefused = "This sign-in is not for this game.";

// The refresh tokens kept per server URL in "signin.json" inside `folder` (the
// per-user preferences folder). A missing, unreadable or malformed file reads as
// empty; so does one far larger than tokens can fill (logged), which is then never
// written over, since it may hold other servers' tokens.
inline constexpr std::string_view kSignInFile = "signin.json";
std::string load_refresh_token(const std::filesystem::path& folder, const std::string& url);
// Stores the token, or removes the URL's entry when it is empty; other entries stay.
// The file is owner-only from its first byte and replaced whole. Nothing happens
// when `folder` is empty (no preferences folder).
void store_refresh_token(const std::filesystem::path& folder, const std::string& url,
                         const std::string& token);

}  // namespace vaun::client
