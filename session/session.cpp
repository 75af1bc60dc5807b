// The session's side of the conversation with the game server: what the server says
// is applied to the model, and the screen follows.
#include "session/session.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "session/requests.h"
#include "session/screen.h"
#include "session/session_parts.h"

#include <cstdlib>

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

bool is_player_echo(const Json& message) {
  auto it = message.find(key::entry);
  const Json& entry = it != message.end() ? *it : message;
  return is_text(member(entry, key::kind), wire::kind::player);
}

// A refusal of a level-up this client never opened has no screen to show its reasons
// on: the play screen keeps the stage and the story says why.
void tell_refused_level_up(Session& s, const Json& message, float now) {
  if (s.level_up_opened || text_or(message, key::code, "") != wire::code::bad_level_up) return;
  for (const std::string& problem : s.model.level_problems) {
    s.model.add_entry(Json{{key::kind, wire::kind::system}, {key::text, "The level-up was refused: " + problem}}, now);
  }
}

}  // namespace

std::string default_account_name() {
  const char* env = std::getenv("USERNAME");
  if (!env) env = std::getenv("USER");
  std::string name;
  for (const char* c = env ? env : "player"; *c; ++c) {
    char ch = *c;
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') name += ch;
  }
  return name.empty() ? "player" : name;
}

const std::filesystem::path& player_folder(Session& s) {
  if (!s.player_folder) s.player_folder = s.find_player_folder ? s.find_player_folder() : std::filesystem::path();
  return *s.player_folder;
}

void start_session(Session& s, const std::string& url, const std::string& account, float now) {
  const std::string name = account.empty() ? default_account_name() : account;
  s.server = url;
  prepare_login(s, name);
  s.link.start(url, name, now);
}

void reset_session(Session& s) {
  s.sign_in.stop();
  const int32_t version = s.model.story_version;
  s.model = Model{};
  s.model.story_version = version + 1;
  s.authenticated = false;
  s.waking = false;
  s.last_sent_text.clear();
}

bool receive_message(Session& s, const Json& message, const Json& answered_login, float now) {
  const std::string type = text_or(message, key::t, "");
  // The client already shows the player's own words; the echo says the server has them.
  if (type == msg::entry && is_player_echo(message)) {
    act_heard(s.outbox);
    return false;
  }
  if (!follow_auth(s, message, answered_login)) return false;
  if (type == msg::auth_ok) s.authenticated = true;
  s.model.apply(message, now);
  if (type == msg::welcome) follow_welcome(s, message);
  if (type == msg::error) tell_refused_level_up(s, message, now);
  move_screen(s, message);
  if (type == msg::entry) s.last_sent_text.clear();
  follow_acts(s, type, message, now);
  return true;
}

void pump_session(Session& s, float now, const std::function<void(const Json&)>& after_each) {
  // A bounded share per frame: a server that floods the client cannot hold up its
  // drawing or the player's keys; the link wakes the loop for the rest.
  constexpr std::size_t kMessagesPerFrame = 200;
  for (const Link::Incoming& in : s.link.take_incoming(kMessagesPerFrame)) {
    if (receive_message(s, in.message, in.answered_login, now) && after_each) after_each(in.message);
  }
  watch_acts(s, now);
  s.model.offline = s.model.screen == Screen::Play && !s.link.connected;
  poll_sign_in(s);
  start_local_server(s, now);
}

void update_level_state(Session& s) {
  Model& model = s.model;
  model.xp_floor = 0;
  model.xp_next = 0;
  model.can_level_up = false;
  if (!s.rules || !model.has_character) return;
  const int level = model.character.level;
  if (level >= 20) return;
  const int next = s.rules->xp_for_level(level + 1);
  if (next < 1 || next > 536870911) return;
  model.xp_floor = s.rules->xp_for_level(level);
  model.xp_next = static_cast<uint32_t>(next);
  if (model.build.is_object()) model.can_level_up = level < s.rules->level_for_xp(model.character.xp);
}

}  // namespace vaun::client
