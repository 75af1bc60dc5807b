#pragma once

#include "common/json.h"
#include "session/session.h"

#include <string>

namespace vaun::client {

// The parts of the session's message handling, each in the file of its concern.

// The server's answers to a login; false when the message answers a login no longer
// in use and is not to be shown.
bool follow_auth(Session& s, const Json& message, const Json& answered_login);
// A welcome's sign-in page and status line.
void follow_welcome(Session& s, const Json& message);

// What a server message means for the waiting actions and the thinking indicator.
void follow_acts(Session& s, const std::string& type, const Json& message, float now);
// Once a frame: a lost connection and an answer that never comes free the input box.
void watch_acts(Session& s, float now);

// Once a frame: the bundled server started when asked for and nothing answers, and
// started again after it ended.
void start_local_server(Session& s, float now);

}  // namespace vaun::client
