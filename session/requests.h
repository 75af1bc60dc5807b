#pragma once

#include "common/json.h"
#include "session/session.h"

#include <string>

namespace vaun::client {

// What the player asks for; each becomes a message to the server or a move between
// screens.
void send_act(Session& s, const std::string& words, float now);
// The oldest waiting action, when the server may take it now.
void send_pending_act(Session& s, float now);
void choose_character(Session& s, const std::string& pregen);
void create_character(Session& s, const Json& build);
void roll_abilities(Session& s);
void level_up(Session& s, const Json& picks);
// The creation screen's way to the ready-made characters, and the gate's way back.
void show_ready_made(Session& s);
void show_own_creation(Session& s);
// The level-up screen, opened on the server's stored build (the caller opened it), and left.
void level_up_opened(Session& s);
void level_up_closed(Session& s);

// Browser sign-in: the gate's sign-in button, and the browser's result once a frame.
void start_sign_in(Session& s);
void poll_sign_in(Session& s);

}  // namespace vaun::client
