#pragma once

// The wire protocol between the client and a game server, named once for both ends:
// the client's link, model and App, and the bundled local server. docs/protocol.md
// says which side sends what and when.
//
// Every message is one JSON object in one WebSocket text frame; its type is the text
// under key::t. Names are string_views, so comparing them with a std::string compares
// the text, and a JSON value built from one is a JSON string.

#include <cstddef>
#include <string_view>

namespace vaun::wire {

// The largest frame either end accepts; a long story replayed on reconnection still
// fits. A larger one closes the connection.
inline constexpr std::size_t kMaxMessageBytes = 8 * 1024 * 1024;

// What the client says about itself in "hello", and the protocol version both ends speak.
inline constexpr std::string_view kClientName = "vaun-pc";
inline constexpr int kVersion = 1;

// Message types: the value under key::t.
namespace msg {
// Client to server.
inline constexpr std::string_view hello = "hello";
inline constexpr std::string_view login = "login";
inline constexpr std::string_view act = "act";
inline constexpr std::string_view choose_character = "choose_character";
inline constexpr std::string_view create_character = "create_character";
inline constexpr std::string_view roll_abilities = "roll_abilities";
inline constexpr std::string_view level_up = "level_up";
// Server to client.
inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view auth_ok = "auth_ok";
inline constexpr std::string_view auth_fail = "auth_fail";
inline constexpr std::string_view need_character = "need_character";
inline constexpr std::string_view rolled = "rolled";
inline constexpr std::string_view state = "state";
inline constexpr std::string_view story = "story";
inline constexpr std::string_view thinking = "thinking";
inline constexpr std::string_view entry = "entry";
inline constexpr std::string_view error = "error";
}  // namespace msg

// Field names that both ends write or read.
namespace key {
inline constexpr std::string_view t = "t";
// hello and welcome
inline constexpr std::string_view client = "client";
inline constexpr std::string_view server = "server";
inline constexpr std::string_view v = "v";
// login, auth_ok, auth_fail
inline constexpr std::string_view method = "method";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view account = "account";
inline constexpr std::string_view reason = "reason";
// browser sign-in (welcome, login, auth_ok)
inline constexpr std::string_view signin_url = "signin_url";
inline constexpr std::string_view id_token = "id_token";
inline constexpr std::string_view refresh_token = "refresh_token";
// requests
inline constexpr std::string_view text = "text";
inline constexpr std::string_view pregen = "pregen";
inline constexpr std::string_view build = "build";
inline constexpr std::string_view picks = "picks";
// act: an id the client makes for each action, so a resend after a reconnect is
// answered once; a server that does not know the field ignores it.
inline constexpr std::string_view action_id = "action_id";
// need_character and rolled
inline constexpr std::string_view pregens = "pregens";
inline constexpr std::string_view create = "create";
inline constexpr std::string_view rolled = "rolled";
inline constexpr std::string_view scores = "scores";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view summary = "summary";
// state
inline constexpr std::string_view character = "character";
inline constexpr std::string_view place = "place";
inline constexpr std::string_view region = "region";
inline constexpr std::string_view blurb = "blurb";
inline constexpr std::string_view time = "time";
inline constexpr std::string_view day = "day";
inline constexpr std::string_view minute = "minute";
inline constexpr std::string_view phase = "phase";
inline constexpr std::string_view clock = "clock";
inline constexpr std::string_view journal = "journal";
inline constexpr std::string_view status = "status";
inline constexpr std::string_view note = "note";
inline constexpr std::string_view companions = "companions";
inline constexpr std::string_view role = "role";
inline constexpr std::string_view attitude = "attitude";
inline constexpr std::string_view budget = "budget";
inline constexpr std::string_view fraction_left = "fraction_left";
// story and entry: an entry object is {kind, text, label, outcome, pending}
inline constexpr std::string_view entries = "entries";
inline constexpr std::string_view entry = "entry";
inline constexpr std::string_view kind = "kind";
inline constexpr std::string_view label = "label";
inline constexpr std::string_view outcome = "outcome";
inline constexpr std::string_view pending = "pending";
// error
inline constexpr std::string_view code = "code";
inline constexpr std::string_view msg = "msg";
inline constexpr std::string_view problems = "problems";
}  // namespace key

// The login methods.
namespace method {
inline constexpr std::string_view dev = "dev";
inline constexpr std::string_view firebase = "firebase";
}  // namespace method

// Story entry kinds. A kind not listed here still passes through as text.
namespace kind {
inline constexpr std::string_view narration = "narration";  // also an entry without a kind
inline constexpr std::string_view player = "player";
inline constexpr std::string_view roll = "roll";
inline constexpr std::string_view chronicle = "chronicle";
inline constexpr std::string_view reward = "reward";
inline constexpr std::string_view system = "system";
}  // namespace kind

// Error codes. The client acts on the first two; any other is shown as a system line.
namespace code {
inline constexpr std::string_view bad_build = "bad_build";
inline constexpr std::string_view bad_level_up = "bad_level_up";
inline constexpr std::string_view bad_message = "bad_message";
inline constexpr std::string_view not_signed_in = "not_signed_in";
inline constexpr std::string_view unknown_message = "unknown_message";
inline constexpr std::string_view has_character = "has_character";
inline constexpr std::string_view bad_pregen = "bad_pregen";
inline constexpr std::string_view no_character = "no_character";
inline constexpr std::string_view bad_action = "bad_action";
inline constexpr std::string_view not_saved = "not_saved";
inline constexpr std::string_view too_fast = "too_fast";
}  // namespace code

}  // namespace vaun::wire
