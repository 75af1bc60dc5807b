// The window's side of the session: the screens' callbacks become the session's
// requests, and what the session takes from the server reaches the input box, the
// window's flash and the story log.
#include "app/app.h"

#include "app/quit_question.h"
#include "app/scenario.h"

#include "common/files.h"
#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "session/requests.h"
#include "session/screen.h"

#include <SDL3/SDL.h>

#include <utility>

namespace vaun::client {

namespace {

// Refused words come back into the input box one action to a line, in the order they
// were typed, ahead of anything written since, whose caret stays where it was.
void give_back(ui::InputBox& input, const std::vector<PendingAct>& refused) {
  std::string words;
  for (const PendingAct& w : refused) words += (words.empty() ? "" : "\n") + w.text;
  if (words.empty()) return;
  const bool browsing =
      input.history_index >= 0 && static_cast<std::size_t>(input.history_index) < input.history.size();
  if (browsing) {
    // Looking back through the history: what was being written waits in the draft.
    input.set_text(input.draft.empty() ? words : words + "\n" + input.draft);
    input.history_index = -1;
    input.draft.clear();
  } else if (input.text.empty()) {
    input.set_text(words);
  } else {
    input.text = words + "\n" + input.text;
    input.cursor += words.size() + 1;
  }
}

}  // namespace

void App::wire_callbacks() {
  play.on_send = [this](const std::string& words) { send_act(words, clock_seconds()); };
  play.story_log = &story_log;
  gate.on_choose = [this](const std::string& pregen) { choose_character(session, pregen); };
  gate.on_sign_in = [this] { start_sign_in(session); };
  gate.on_play_local = [this] { play_local_world(clock_seconds()); };
  gate.on_create_own = [this] { show_own_creation(session); };
}

void App::send_act(const std::string& words, float now) {
  vaun::client::send_act(session, words, now);
  keep_history();
}

void App::after_message(const Json& message) {
  give_back(play.input, std::exchange(session.refused_acts, {}));
  if (std::exchange(session.give_back_last_sent_text, false) && !session.last_sent_text.empty() &&
      play.input.text.empty()) {
    play.input.set_text(std::exchange(session.last_sent_text, {}));
  }
  flash_for(message);
  keep_story_log();
}

bool App::show_scenario(const std::string& name, float t) {
  if (!load_scenario(scenarios_folder(), name, session.model, t)) return false;
  move_screen(session, scenario_cue(read_scenario(scenarios_folder(), name, 0)));
  return true;
}

void App::keep_story_log() {
  if (!story_log.folder.empty()) sync_story_log(story_log, session.model, session.link.url(), stamp_now());
}

void App::pump(float now) {
  pump_session(session, now, [this](const Json& message) { after_message(message); });
  keep_story_log();
  offer_local_world(now);
}

void App::request_quit() {
  if (session.outbox.acts.empty() || quit_asked) {
    quit = true;
    keep_unsent_line();
    return;
  }
  log_line("%zu actions wait to be sent; asking before closing", session.outbox.acts.size());
  quit_asked = true;
  // The question holds the keyboard but has no control to focus: it is said.
  if (speaks()) utter(Spoken{quit_question_text(session.outbox.acts.size()) + " " + kQuitChoice, true});
}

bool BundledServer::start() {
  const char* base = SDL_GetBasePath();
  std::error_code ec;
  const std::filesystem::path folder = base ? path_from_utf8(base) : std::filesystem::current_path(ec);
  return process_.start(folder / server_executable_name(), folder, options_.server_args);
}

}  // namespace vaun::client
