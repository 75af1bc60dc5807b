#include "net/ws_url.h"

#include <gtest/gtest.h>

using vaun::client::parse_ws_url;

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
  for (const char* bad : {"http://x", "ws://", "ws://:80", "ws://user:pw@h", "ws://h:0", "ws://h:65536",
                          "ws://h:x", "ws://h:", "ws://h/a b", "ws://h/a\r\nX: y", "ws://[::1", "ws://[::1]x",
                          "wss//x", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_ws_url(bad).has_value());
  }
}

// What may be written down of a URL: never user information, a query or a fragment.
TEST(WsUrl, WhatAReportMayKeep) {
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
