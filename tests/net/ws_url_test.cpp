/*
 * Table-driven tests for the WebSocket URL helpers: parse_ws_url splits a URL into security, host,
 * port and request target, is_remote_url decides whether a server counts as local, and
 * url_has_credentials and url_without_secrets decide what of a URL may be logged. Each table row
 * is checked in turn, and its URL appears in the failure trace.
 */
#include "net/ws_url.h"

#include <gtest/gtest.h>

using vaun::client::is_remote_url;
using vaun::client::parse_ws_url;

// The rows show the defaults: port 80 for ws and 443 for wss when none is given, the scheme
// matched in any case while the host keeps its case, IPv6 brackets dropped, a missing path
// becoming "/" even before a query, and the fragment left out of the target.
TEST(WsUrl, TakesApartWhatTheLinkConnectsTo) {
  const struct {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
  } cases[] = {
      {"ws://127.0.0.1:7341", false, "127.0.0.1", "7341", "/"},
      {"wss://play.example/ws?room=1", true, "play.example", "443", "/ws?room=1"},
      {"WS://Host.Example", false, "Host.Example", "80", "/"},
      {"ws://[::1]:9000/a/b", false, "::1", "9000", "/a/b"},
      {"ws://h?q=1", false, "h", "80", "/?q=1"},
      {"wss://h:65535/p#part", true, "h", "65535", "/p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = parse_ws_url(c.url);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->secure, c.secure);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
  }
}

TEST(WsUrl, RefusesWhatIsNotAWebSocketAddress) {
  // Refused: another or malformed scheme, an empty host, user information, ports that are zero,
  // above 65535, empty or not numeric, a space or CR/LF in the target, and an unclosed or trailing
  // bracket.
  for (const char* bad : {"http://x", "ws://", "ws://:80", "ws://user:pw@h", "ws://h:0", "ws://h:65536",
                          "ws://h:x", "ws://h:", "ws://h/a b", "ws://h/a\r\nX: y", "ws://[::1", "ws://[::1]x",
                          "wss//x", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_ws_url(bad).has_value());
  }
}

// Local, and so sent the development login with the player's name, is only a
// WebSocket address whose host is one of the three loopback spellings. The same
// words anywhere else in a URL make nothing local.
TEST(WsUrl, OnlyTheHostMakesAServerLocal) {
  const struct {
    const char* url;
    bool remote;
  } cases[] = {
      {"ws://127.0.0.1:7341", false},
      {"wss://localhost/game", false},
      {"ws://[::1]:80", false},
      {"WS://127.0.0.1", false},
      {"ws://127.0.0.3:7480/?x=://localhost", true},
      {"wss://play.example.org/://127.0.0.1", true},
      {"wss://play.example.org/#://[::1]", true},
      {"ws://localhost.play.example.org", true},
      {"ws://127.0.0.1.play.example.org:7341", true},
      {"ws://localhost@play.example.org", true},
      {"ws://localhost:7341@play.example.org", true},
      {"http://example.org/?next=ws://127.0.0.1", true},
      {"http://127.0.0.1:7341", true},
      {"ws://127.0.0.2:7341", true},
      {"ws://127.0.0.10:7341", true},
      {"ws://[::1]x", true},
      {"ws://LOCALHOST:7341", true},
      {"wss://play.example.org", true},
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_remote_url(c.url), c.remote) << c.url;
}

// What may be written down of a URL: never user information, a query or a fragment.
TEST(WsUrl, WhatAReportMayKeep) {
  // User information counts only before the host: an "@" in the path or after "#" is not
  // credentials, and with several "@" everything up to the last one is dropped. A URL without a
  // scheme is still stripped, and a query or fragment is always cut.
  const struct {
    const char* url;
    bool credentials;
    const char* kept;
  } cases[] = {
      {"ws://127.0.0.1:7341", false, "ws://127.0.0.1:7341"},
      {"wss://user:pw@play.example:8443/ws?token=abc#frag", true, "wss://play.example:8443/ws"},
      {"wss://a@b@play.example/ws", true, "wss://play.example/ws"},
      {"wss://play.example/path@with-at?x=1", false, "wss://play.example/path@with-at"},
      {"wss://play.example?secret=1", false, "wss://play.example"},
      {"ws://h#user:pw@x", false, "ws://h"},
      {"user:pw@host/x", true, "host/x"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(vaun::client::url_has_credentials(c.url), c.credentials);
    EXPECT_EQ(vaun::client::url_without_secrets(c.url), c.kept);
  }
}
