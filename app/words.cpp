// The player's words on their way to the server: kept until the server has them,
// sent one action at a time with an id that stays the same on every resend, and
// the narrator shown thinking only while an action is really out.
#include "app/app.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"

#include <utility>

namespace vaun::client {

namespace {

namespace key = wire::key;
namespace msg = wire::msg;

// An action unanswered this long on a live connection frees the input box; its
// words stay kept and go out again with the next connection.
constexpr float kLongestThought = 180.0f;

// The last `count` player entries of the story wait to be sent, the others not.
void mark_waiting(Model& model, std::size_t count) {
  bool changed = false;
  for (auto it = model.story.rbegin(); it != model.story.rend(); ++it) {
    if (it->kind != wire::kind::player) continue;
    const bool waiting = count > 0;
    if (waiting) --count;
    changed = changed || it->pending != waiting;
    it->pending = waiting;
  }
  if (changed) ++model.story_version;
}

Json player_entry(const std::string& words) { return Json{{key::kind, wire::kind::player}, {key::text, words}}; }

// Refused words come back into the input box one action to a line, in the order they
// were typed, ahead of anything written since, whose caret stays where it was.
void give_back(ui::InputBox& input, const std::vector<WaitingWords>& refused) {
  std::string words;
  for (const WaitingWords& w : refused) words += (words.empty() ? "" : "\n") + w.text;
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

// An error that answers an action, not a build or a level-up.
bool answers_action(const Json& message) {
  const std::string code = text_or(message, key::code, "");
  return code != wire::code::bad_build && code != wire::code::bad_level_up;
}

}  // namespace

void App::send_words(const std::string& words, float now) {
  model.apply(Json{{key::t, msg::entry}, {key::entry, player_entry(words)}}, now);
  keep_history();
  add_waiting_words(outbox, words);
  send_waiting_words(now);
  mark_waiting(model, words_unsent(outbox));
}

void App::send_waiting_words(float now) {
  if (!link.connected || !authenticated) return;
  const WaitingWords* next = words_to_send(outbox);
  if (!next) return;
  link.send(Json{{key::t, msg::act}, {key::text, next->text}, {key::action_id, next->id}});
  last_sent_text = next->text;
  words_sent(outbox);
  model.thinking = true;
  model.thinking_since = now;
  mark_waiting(model, words_unsent(outbox));
}

void App::follow_words(const std::string& type, const Json& message, float now) {
  if (type == msg::auth_ok) {
    // A fresh login: nothing is out on this connection and nobody is thinking yet.
    const std::string account = model.account.empty() ? link.account() : model.account;
    open_outbox(outbox, keep_words ? sign_in_folder() : std::filesystem::path(), link.url(), account);
    outbox_reconnected(outbox);
    model.thinking = false;
  } else if (type == msg::story) {
    // The replayed story replaces everything shown; the waiting words stay in view.
    model.thinking = false;
    for (const WaitingWords& w : outbox.words) model.add_entry(player_entry(w.text), kLongAgo);
    mark_waiting(model, words_unsent(outbox));
  } else if (type == msg::state || type == msg::need_character) {
    // The first after a login says where the game stands; any later one answers the action out.
    if (!words_answered(outbox)) outbox_ready(outbox);
    model.thinking = false;
    send_waiting_words(now);
  } else if (type == msg::error) {
    follow_error(message, now);
  }
}

void App::follow_error(const Json& message, float now) {
  if (!answers_action(message)) {
    if (!last_sent_text.empty() && play.input.text.empty()) play.input.set_text(std::exchange(last_sent_text, {}));
    return;
  }
  if (!outbox.in_flight) return;
  // Not played: what was out and everything typed after it go back to the player,
  // rather than on into the same refusal or into the story out of order.
  const std::vector<WaitingWords> refused = words_refused(outbox);
  if (!refused.empty()) {
    log_line("the server refused an action; %zu back in the input box", refused.size());
    last_sent_text.clear();
  }
  give_back(play.input, refused);
  mark_waiting(model, words_unsent(outbox));
  send_waiting_words(now);
}

void App::watch_words(float now) {
  if (!link.connected) {
    // Whatever was out may never have arrived; it goes out again after the next login.
    authenticated = false;
    model.thinking = false;
    outbox_reconnected(outbox);
    mark_waiting(model, words_unsent(outbox));
  } else if (model.thinking && now - model.thinking_since > kLongestThought) {
    log_line("no answer from the narrator for %.0f s; the input box is open again", kLongestThought);
    model.thinking = false;
  }
}

void App::request_quit() {
  if (outbox.words.empty() || quit_asked) {
    quit = true;
    keep_unsent_line();
    return;
  }
  log_line("%zu actions wait to be sent; asking before closing", outbox.words.size());
  quit_asked = true;
}

}  // namespace vaun::client
