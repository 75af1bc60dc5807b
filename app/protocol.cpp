// The client's side of the conversation with the game server: what the screens
// ask for becomes messages, and what the server says is applied to the model.
#include "app/app.h"

#include "common/files.h"
#include "common/json_read.h"
#include "common/protocol.h"
#include "net/ws_url.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <utility>

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

bool is_player_echo(const Json& message) {
  auto it = message.find(key::entry);
  const Json& entry = it != message.end() ? *it : message;
  return is_text(member(entry, key::kind), wire::kind::player);
}

std::string type_of(const Json& message) { return text_or(message, key::t, ""); }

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

void App::wire_callbacks() {
  play.on_send = [this](const std::string& words) { send_words(words, clock_seconds()); };
  gate.on_choose = [this](const std::string& pregen) { choose_character(pregen); };
  // Without rules a character cannot be built here, so only ready-made ones are offered.
  gate.on_sign_in = [this] { start_sign_in(); };
  gate.on_play_local = [this] { play_local_world(clock_seconds()); };
  gate.on_create_own = [this] {
    if (model.can_create && rules) model.screen = Screen::Create;
  };
}

void App::choose_character(const std::string& pregen) {
  link.send(Json{{key::t, msg::choose_character}, {key::pregen, pregen}});
  model.status = "Waking...";
  model.screen = Screen::Connecting;
  waking = true;
}

void App::create_character(const Json& build) {
  model.build_problems.clear();
  link.send(Json{{key::t, msg::create_character}, {key::build, build}});
  model.status = "Waking...";
  model.screen = Screen::Connecting;
  waking = true;
}

void App::roll_abilities() { link.send(Json{{key::t, msg::roll_abilities}}); }

void App::level_up(const Json& picks) {
  model.level_problems.clear();
  link.send(Json{{key::t, msg::level_up}, {key::picks, picks}});
}

void App::tell_refused_level_up(float now) {
  // A refusal of a level-up this client never opened has no screen to show its
  // reasons on: the play screen keeps the stage and the story says why.
  if (level_screen.state.rules) return;
  model.screen = Screen::Play;
  for (const std::string& problem : model.level_problems) {
    model.add_entry(Json{{key::kind, wire::kind::system}, {key::text, "The level-up was refused: " + problem}}, now);
  }
}

void App::handle_message(const Json& message, const Json& answered_login, float now) {
  const std::string type = type_of(message);
  // The client already shows the player's own words; the echo says the server has them.
  if (type == msg::entry && is_player_echo(message)) return words_heard(outbox);
  if (!handle_auth(message, answered_login)) return;
  if (type == msg::auth_ok) authenticated = true;
  model.apply(message, now);
  flash_for(message);
  if (type == msg::error && model.screen == Screen::LevelUp) tell_refused_level_up(now);
  if (type == msg::entry) last_sent_text.clear();
  follow_words(type, message, now);
  keep_story_log();
}

void App::keep_story_log() {
  if (!story_log.folder.empty()) sync_story_log(story_log, model, link.url(), stamp_now());
}

void App::pump(float now) {
  // A bounded share per frame: a server that floods the client cannot hold up its
  // drawing or the player's keys; the link wakes the loop for the rest.
  constexpr std::size_t kMessagesPerFrame = 200;
  for (const Link::Incoming& in : link.take_incoming(kMessagesPerFrame)) {
    handle_message(in.message, in.answered_login, now);
  }
  watch_words(now);
  keep_story_log();
  model.offline = model.screen == Screen::Play && !link.connected;
  poll_sign_in();
  offer_local_world(now);
  start_local_server(now);
}

void App::update_level_state() {
  model.xp_floor = 0;
  model.xp_next = 0;
  model.can_level_up = false;
  if (!rules || !model.has_character) return;
  const int level = model.character.level;
  if (level >= 20) return;
  const int next = rules->xp_for_level(level + 1);
  if (next < 1 || next > 536870911) return;
  model.xp_floor = rules->xp_for_level(level);
  model.xp_next = static_cast<uint32_t>(next);
  if (model.build.is_object()) model.can_level_up = level < rules->level_for_xp(model.character.xp);
}

int App::check_connect() {
  link.set_login(Json());
  const double started = clock_seconds();
  // The report may be shared: it names the server, never a password or a token.
  Json report = {{"server", url_without_secrets(options.server)}, {"connected", false}};
  const bool credentials = url_has_credentials(options.server);
  if (credentials) {
    report["error"] = "credentials in the URL are not supported";
    SDL_Log("check: credentials in the URL are not supported; give the server without user:password@");
  } else {
    link.start(options.server, "check", started);
  }
  while (!credentials && clock_seconds() - started < check_connect_seconds) {
    for (Json& message : link.take_messages()) {
      if (type_of(message) == msg::welcome) {
        report["connected"] = true;
        report["welcome"] = std::move(message);
      }
    }
    if (report["connected"] == true) break;
    SDL_Delay(50);
  }
  const std::string file = (options.shot.empty() ? std::string("check_connect") : options.shot) + ".json";
  if (!write_file_atomic(path_from_utf8(file), dump_json(report, 2), true)) SDL_Log("could not save %s: %s", file.c_str(), "write failed");
  return report["connected"] == true ? 0 : 6;
}

}  // namespace vaun::client
