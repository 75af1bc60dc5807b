// The player's words on their way to the server: kept until the server has them,
// sent one action at a time with an id that stays the same on every resend, and
// the narrator shown thinking only while an action is really out.
#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "session/requests.h"
#include "session/session_parts.h"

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

// An error that answers an action, not a build or a level-up.
bool answers_action(const Json& message) {
  const std::string code = text_or(message, key::code, "");
  return code != wire::code::bad_build && code != wire::code::bad_level_up;
}

// An error: a refused action comes back with every one behind it.
void follow_error(Session& s, const Json& message, float now) {
  if (!answers_action(message)) {
    s.give_back_last_sent_text = !s.last_sent_text.empty();
    return;
  }
  if (!s.outbox.in_flight) return;
  // Not played: what was out and everything typed after it go back to the player,
  // rather than on into the same refusal or into the story out of order.
  std::vector<PendingAct> refused = acts_refused(s.outbox);
  if (!refused.empty()) {
    log_line("the server refused an action; %zu back in the input box", refused.size());
    s.last_sent_text.clear();
  }
  s.refused_acts.insert(s.refused_acts.end(), refused.begin(), refused.end());
  mark_waiting(s.model, acts_unsent(s.outbox));
  send_pending_act(s, now);
}

}  // namespace

void send_act(Session& s, const std::string& words, float now) {
  s.model.apply(Json{{key::t, msg::entry}, {key::entry, player_entry(words)}}, now);
  add_act(s.outbox, words);
  send_pending_act(s, now);
  mark_waiting(s.model, acts_unsent(s.outbox));
}

void send_pending_act(Session& s, float now) {
  if (!s.link.connected || !s.authenticated) return;
  const PendingAct* next = act_to_send(s.outbox);
  if (!next) return;
  s.link.send(Json{{key::t, msg::act}, {key::text, next->text}, {key::action_id, next->id}});
  s.last_sent_text = next->text;
  act_sent(s.outbox);
  s.model.thinking = true;
  s.model.thinking_since = now;
  mark_waiting(s.model, acts_unsent(s.outbox));
}

void follow_acts(Session& s, const std::string& type, const Json& message, float now) {
  if (type == msg::auth_ok) {
    // A fresh login: nothing is out on this connection and nobody is thinking yet.
    const std::string account = s.model.account.empty() ? s.link.account() : s.model.account;
    open_outbox(s.outbox, s.keep_acts ? player_folder(s) : std::filesystem::path(), s.link.url(), account);
    outbox_reconnected(s.outbox);
    s.model.thinking = false;
  } else if (type == msg::story) {
    // The replayed story replaces everything shown; the waiting words stay in view.
    s.model.thinking = false;
    for (const PendingAct& w : s.outbox.acts) s.model.add_entry(player_entry(w.text), kLongAgo);
    mark_waiting(s.model, acts_unsent(s.outbox));
  } else if (type == msg::state || type == msg::need_character) {
    // The first after a login says where the game stands; any later one answers the action out.
    if (!act_answered(s.outbox)) outbox_ready(s.outbox);
    s.model.thinking = false;
    send_pending_act(s, now);
  } else if (type == msg::error) {
    follow_error(s, message, now);
  }
}

void watch_acts(Session& s, float now) {
  if (!s.link.connected) {
    // Whatever was out may never have arrived; it goes out again after the next login.
    s.authenticated = false;
    s.model.thinking = false;
    outbox_reconnected(s.outbox);
    mark_waiting(s.model, acts_unsent(s.outbox));
  } else if (s.model.thinking && now - s.model.thinking_since > kLongestThought) {
    log_line("no answer from the narrator for %.0f s; the input box is open again", kLongestThought);
    s.model.thinking = false;
  }
}

}  // namespace vaun::client
