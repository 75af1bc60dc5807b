// A session with no connection and its kept files in a folder of the test's own,
// driven by messages and a clock the test passes in.
#pragma once

#include "session/session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace vaun::test {

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { session.player_folder = dir.path(); }

  // A server message, as the link hands it over; whether it was shown.
  bool receive(const client::Json& message, float now = 0.0f, const client::Json& answered = client::Json()) {
    return client::receive_message(session, message, answered, now);
  }
  // The link is up and the server answered the login, as a real connection would be.
  void sign_in_connected(float now = 0.0f) {
    session.link.connected = true;
    receive({{"t", "auth_ok"}, {"account", "wren"}}, now);
  }

  TempDir dir;
  client::Session session;
};

}  // namespace vaun::test
