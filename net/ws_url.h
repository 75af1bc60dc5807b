#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// A WebSocket server address taken apart for connecting.
struct WsUrl {
  bool secure = false;   // "wss://": TLS with certificate and host-name checks
  std::string host;      // name or address literal, without IPv6 brackets
  std::string port;      // decimal; 80 or 443 when the URL names none
  std::string target;    // path and query sent in the handshake; "/" at least
};

// "ws://host[:port][/path][?query]" or "wss://...", scheme case-insensitive.
// Nothing for any other scheme, an empty host, user information (credentials do
// not belong in a URL that may be shown) or a port outside 1..65535.
std::optional<WsUrl> parse_ws_url(std::string_view url);

// A server outside this machine, which signs players in through the browser: every
// URL but a WebSocket address whose host is one of the three loopback spellings
// (127.0.0.1, localhost, [::1]). Only the host decides; the same words in a path, a
// query or user information make no address local, so the development login with
// the player's name never goes elsewhere.
bool is_remote_url(std::string_view url);

// True when the URL's authority carries user information ("user:password@host").
bool url_has_credentials(std::string_view url);

// The URL as it may be written down: scheme, host, port and path, without user
// information, query or fragment, which may carry a secret.
std::string url_without_secrets(std::string_view url);

// "host:port" for log lines: never the path or query, which may carry a token.
std::string describe_endpoint(const WsUrl& url);

}  // namespace vaun::client
