// What the screens ask of the game: characters, rolls and level-ups become messages
// to the server, and the ways between the creation, gate and level-up screens.
#include "session/requests.h"

#include "common/protocol.h"
#include "session/screen.h"

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

// A character was asked for: the world wakes, and what the player types meanwhile
// belongs to the story.
void send_wake(Session& s, const Json& message) {
  s.link.send(message);
  s.model.status = "Waking...";
  move_screen(s, message);
  s.waking = true;
}

}  // namespace

void choose_character(Session& s, const std::string& pregen) {
  send_wake(s, Json{{key::t, msg::choose_character}, {key::pregen, pregen}});
}

void create_character(Session& s, const Json& build) {
  s.model.build_problems.clear();
  send_wake(s, Json{{key::t, msg::create_character}, {key::build, build}});
}

void roll_abilities(Session& s) { s.link.send(Json{{key::t, msg::roll_abilities}}); }

void level_up(Session& s, const Json& picks) {
  s.model.level_problems.clear();
  s.link.send(Json{{key::t, msg::level_up}, {key::picks, picks}});
}

void show_ready_made(Session& s) { move_screen(s, cue_message(cue::ready_made)); }

void show_own_creation(Session& s) { move_screen(s, cue_message(cue::own_creation)); }

void level_up_opened(Session& s) {
  s.level_up_opened = true;
  s.model.level_problems.clear();
  move_screen(s, cue_message(cue::level_up_opened));
}

void level_up_closed(Session& s) { move_screen(s, cue_message(cue::level_up_closed)); }

}  // namespace vaun::client
