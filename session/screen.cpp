// Which screen the player is on: one function of where the session stands and what
// just happened, so every way between screens can be read in one place.
#include "session/screen.h"

#include "common/json_read.h"
#include "common/protocol.h"

#include <string>

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

Screen screen_named(const std::string& name) {
  if (name == "choose") return Screen::Choose;
  if (name == "create") return Screen::Create;
  if (name == "signin") return Screen::SignIn;
  if (name == "connecting") return Screen::Connecting;
  if (name == "level_up") return Screen::LevelUp;
  return Screen::Play;
}

// An error moves the player only when it refuses a build or a level-up; a refused
// level-up this client never opened is told in the story beside the play screen.
Screen screen_after_error(const Session& s, const Json& message) {
  const std::string code = text_or(message, key::code, "");
  if (code == wire::code::bad_build) return Screen::Create;
  if (code == wire::code::bad_level_up) return s.level_up_opened ? Screen::LevelUp : Screen::Play;
  return s.model.screen;
}

}  // namespace

Json cue_message(std::string_view type) { return Json{{key::t, type}}; }

Screen screen_after(Session& s, const Json& happening) {
  const Model& model = s.model;
  const std::string type = text_or(happening, key::t, "");
  if (type == msg::need_character) return model.can_create ? Screen::Create : Screen::Choose;
  if (type == msg::state) return model.has_character ? Screen::Play : model.screen;
  if (type == msg::error) return screen_after_error(s, happening);
  if (type == msg::welcome) return needs_browser_sign_in(s) ? Screen::SignIn : model.screen;
  // Only a refusal the session took to heart comes here: the kept sign-in is gone.
  if (type == msg::auth_fail && s.remote && is_text(member(happening, key::method), wire::method::firebase)) {
    return Screen::SignIn;
  }
  if (type == msg::choose_character || type == msg::create_character) return Screen::Connecting;
  if (type == cue::ready_made) return Screen::Choose;
  // Without rules a character cannot be built here, so only ready-made ones are offered.
  if (type == cue::own_creation) return model.can_create && s.rules ? Screen::Create : model.screen;
  if (type == cue::level_up_opened) return Screen::LevelUp;
  if (type == cue::level_up_closed) return Screen::Play;
  if (type == cue::sign_in_failed) return Screen::SignIn;
  if (type == cue::sign_in_sent) return Screen::Connecting;
  if (type == cue::scenario) return screen_named(text_or(happening, "screen", "play"));
  return model.screen;
}

void move_screen(Session& s, const Json& happening) { s.model.screen = screen_after(s, happening); }

}  // namespace vaun::client
