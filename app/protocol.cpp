// The client's side of the conversation with the game server: what the screens
// ask for becomes messages, and what the server says is applied to the model.
#include "app/app.h"

#include "common/files.h"
#include "common/json_read.h"
#include "common/protocol.h"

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

// A story entry of the player's own words.
Json player_entry(const std::string& words) { return Json{{key::kind, wire::kind::player}, {key::text, words}}; }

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
  gate.on_create_own = [this] {
    if (model.can_create && rules) model.screen = Screen::Create;
  };
}

void App::send_words(const std::string& words, float now) {
  model.apply(Json{{key::t, msg::entry}, {key::entry, player_entry(words)}}, now);
  model.thinking = true;
  model.thinking_since = now;
  keep_history();
  send_act(words);
}

void App::send_act(const std::string& words) {
  last_sent_text = words;
  const bool sent = link.connected && authenticated;
  if (sent) {
    link.send(Json{{key::t, msg::act}, {key::text, words}});
  } else {
    pending_text = words;  // only the latest waits; an earlier one is replaced
  }
  for (StoryEntry& e : model.story) {
    if (e.kind == wire::kind::player) e.pending = false;
  }
  if (!sent && !model.story.empty() && model.story.back().kind == wire::kind::player) {
    model.story.back().pending = true;
  }
  ++model.story_version;
}

void App::choose_character(const std::string& pregen) {
  link.send(Json{{key::t, msg::choose_character}, {key::pregen, pregen}});
  model.status = "Waking...";
  model.screen = Screen::Connecting;
}

void App::create_character(const Json& build) {
  model.build_problems.clear();
  link.send(Json{{key::t, msg::create_character}, {key::build, build}});
  model.status = "Waking...";
  model.screen = Screen::Connecting;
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

void App::handle_message(const Json& message, float now) {
  const std::string type = type_of(message);
  // The client already shows the player's own words.
  if (type == msg::entry && is_player_echo(message)) return;
  handle_auth(message);
  if (type == msg::auth_ok) authenticated = true;
  model.apply(message, now);
  flash_for(message);
  if (type == msg::error && model.screen == Screen::LevelUp) tell_refused_level_up(now);
  if (type == msg::error) {
    if (!last_sent_text.empty() && play.input.text.empty()) {
      play.input.set_text(std::exchange(last_sent_text, {}));
    }
  } else if (type == msg::entry) {
    last_sent_text.clear();
  } else if (type == msg::story && !pending_text.empty()) {
    // A replayed story replaces everything shown, the waiting words included; keep
    // them in view until they go out with the next state.
    Json waiting = player_entry(pending_text);
    waiting[key::pending] = true;
    model.add_entry(waiting, kLongAgo);
  } else if (type == msg::state && authenticated && !pending_text.empty()) {
    send_act(std::exchange(pending_text, {}));
  }
}

void App::pump(float now) {
  for (const Json& message : link.take_messages()) handle_message(message, now);
  if (!link.connected) authenticated = false;
  model.offline = model.screen == Screen::Play && !link.connected;
  poll_sign_in();
  start_local_server(now);
}

// Only when asked to, and only when nothing has answered for a second, so a
// server that is already running is simply used. Retried every frame.
void App::start_local_server(float now) {
  if (!options.launch || server.started() || link.seconds_unconnected(now) <= 1.0) return;
  const char* base = SDL_GetBasePath();
  std::error_code ec;
  const std::filesystem::path folder = base ? std::filesystem::path(base) : std::filesystem::current_path(ec);
  if (server.start(folder / server_executable_name(), folder, options.server_args)) {
    model.status = "Waking the world...";
  }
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
  link.start(options.server, "check", started);
  Json report = {{"server", options.server}, {"connected", false}};
  while (clock_seconds() - started < check_connect_seconds) {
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
  if (!write_file_atomic(file, dump_json(report, 2))) SDL_Log("could not save %s: %s", file.c_str(), "write failed");
  return report["connected"] == true ? 0 : 6;
}

}  // namespace vaun::client
