#pragma once

#include "common/json.h"
#include "session/session.h"

#include <string_view>

namespace vaun::client {

// What moves the player between screens besides the server's messages: the player's
// requests and the browser sign-in, written as messages of the session's own.
namespace cue {
inline constexpr std::string_view ready_made = "ready_made";
inline constexpr std::string_view own_creation = "own_creation";
inline constexpr std::string_view level_up_opened = "level_up_opened";
inline constexpr std::string_view level_up_closed = "level_up_closed";
inline constexpr std::string_view sign_in_failed = "sign_in_failed";
inline constexpr std::string_view sign_in_sent = "sign_in_sent";
inline constexpr std::string_view scenario = "scenario";  // {"screen": name}
}  // namespace cue

// A message of the session's own, {"t": type}.
Json cue_message(std::string_view type);

// Whether the welcome of a remote server leads to the sign-in screen: no kept
// sign-in, and the browser is not being waited for.
bool needs_browser_sign_in(Session& s);

// The screen after `happening` (a server message after it was applied, a message
// sent to the server, or a cue), given where the session stands.
Screen screen_after(Session& s, const Json& happening);

// The one place the screen changes.
void move_screen(Session& s, const Json& happening);

}  // namespace vaun::client
