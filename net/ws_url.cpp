/*
 * Takes WebSocket addresses apart for connecting and prepares them for display and logs.
 * parse_ws_url rejects control bytes, other schemes and user information, hands the authority to
 * split_authority, then fills in the default port and a target that starts with a slash;
 * is_remote_url is built on its result. url_has_credentials and url_without_secrets work on the
 * raw text instead and also accept input with no scheme. describe_endpoint rebuilds "host:port"
 * from a parsed WsUrl, putting IPv6 brackets back.
 */
#include "net/ws_url.h"

#include "common/text.h"

#include <algorithm>

namespace vaun::client {

namespace {

bool valid_port(std::string_view port) {
  // At most five digits keeps stoi inside int range, and the digit check before it means stoi
  // never sees a non-digit.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int value = std::stoi(std::string(port));
  return value >= 1 && value <= 65535;
}

// Splits "host[:port]" or "[v6]:port"; false when it is malformed.
bool split_authority(std::string_view authority, WsUrl& out) {
  std::string_view port;
  // Bracketed IPv6 literal: the host is what lies between the brackets, and anything after ']'
  // must be ':' followed by a port.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    out.host = std::string(authority.substr(1, close - 1));
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else {
    // Only the last colon separates the port.
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      authority = authority.substr(0, colon);
      if (port.empty()) return false;
    }
    out.host = std::string(authority);
  }
  // Rejects "[]", ":80" and an empty authority.
  if (out.host.empty()) return false;
  if (!port.empty()) {
    if (!valid_port(port)) return false;
    out.port = std::string(port);
  }
  return true;
}

}  // namespace

std::optional<WsUrl> parse_ws_url(std::string_view url) {
  // Spaces and control bytes would end up inside the handshake's request line.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return std::nullopt;
  }
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string scheme = to_lower(url.substr(0, scheme_end));
  WsUrl out;
  if (scheme == "wss") out.secure = true;
  else if (scheme != "ws") return std::nullopt;

  std::string_view rest = url.substr(scheme_end + 3);
  // The authority ends at the first '/', '?' or '#'.
  const auto path_start = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, path_start);
  std::string_view target = path_start == std::string_view::npos ? "" : rest.substr(path_start);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  if (!split_authority(authority, out)) return std::nullopt;
  if (out.port.empty()) out.port = out.secure ? "443" : "80";

  target = target.substr(0, target.find('#'));  // fragments never reach the server
  out.target = target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
  return out;
}

bool is_remote_url(std::string_view url) {
  const std::optional<WsUrl> parsed = parse_ws_url(url);
  // An unparseable URL counts as remote, so only a well-formed ws or wss URL with a loopback host
  // counts as local.
  if (!parsed) return true;
  const std::string& host = parsed->host;
  // The parsed host has no brackets, so "[::1]" is compared as "::1".
  return host != "127.0.0.1" && host != "localhost" && host != "::1";
}

namespace {

// Where the authority starts: after "scheme://", or at the start when there is none.
size_t authority_start(std::string_view url) {
  const auto scheme_end = url.find("://");
  return scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
}

}  // namespace

bool url_has_credentials(std::string_view url) {
  const size_t start = authority_start(url);
  const size_t end = url.find_first_of("/?#", start);
  // When there is no path, query or fragment, npos as the length takes the rest of the text.
  return url.substr(start, end == std::string_view::npos ? end : end - start).find('@') !=
         std::string_view::npos;
}

std::string url_without_secrets(std::string_view url) {
  // The query and fragment are dropped first, so an '@' inside them is never taken for user
  // information.
  url = url.substr(0, url.find_first_of("?#"));
  const size_t start = authority_start(url);
  const size_t path = url.find('/', start);
  std::string_view authority = url.substr(start, path == std::string_view::npos ? path : path - start);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string out(url.substr(0, start));
  out += authority;
  if (path != std::string_view::npos) out += url.substr(path);
  return out;
}

std::string describe_endpoint(const WsUrl& url) {
  // Only an IPv6 literal has a colon in its host, so it gets its brackets back: host "::1" and
  // port "9000" give "[::1]:9000".
  const bool v6 = url.host.find(':') != std::string::npos;
  return (v6 ? "[" + url.host + "]" : url.host) + ":" + url.port;
}

}  // namespace vaun::client
