/*
 * Turns server messages, and scenario files in capture mode, into the fields of Model. apply reads
 * the type tag and hands the message to one reader per type; each reader goes through helpers that
 * set the shared bad_field_ flag when a present field has the wrong type and then keep the held
 * value. Every text passes through kept_text and every list through read_records, so the bounds
 * hold whatever arrives. bad_field_ is cleared at the start of apply and apply_scenario, and the
 * lambdas reach it through `this`, so each message or scenario is logged once. Story entries
 * always go in through add_entry, which trims the story and bumps story_version.
 */
#include "session/model.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "session/model_limits.h"
#include "net/text_limits.h"

#include <algorithm>
#include <utility>

namespace vaun::client {

namespace key = wire::key;

namespace {

// At most `most` records; `what` names the list in the log line when some are left out.
template <typename Record, typename Fill>
std::vector<Record> read_records(const Json& list, bool& bad, const char* what, Fill fill,
                                 std::size_t most = kMaxRecords) {
  std::vector<Record> out;
  for (const Json& e : list) {
    // The check comes before the push, so at most `most` are kept; the logged total counts every
    // element, objects or not. For example, with most 3 and a list of 5 objects, the first 3 are
    // kept and the log reads "first 3 of 5".
    if (out.size() == most) {
      log_line("%s: the first %zu of %zu were kept", what, most, list.size());
      break;
    }
    // A non-object element flags bad and is skipped, without counting toward the cap.
    if (!e.is_object()) {
      bad = true;
      continue;
    }
    Record r;
    fill(e, r);
    out.push_back(std::move(r));
  }
  return out;
}

// A short text of a record: its text cut to the bound, "" when absent or of the wrong type.
std::string field(const Json& record, std::string_view key, bool& bad) {
  return kept_text(text_or(record, key, "", bad), kMaxFieldBytes);
}

}  // namespace

void Model::add_entry(const Json& entry, float appeared) {
  if (!entry.is_object()) {
    bad_field_ = true;
    return;
  }
  StoryEntry e;
  // The kind falls back to narration when absent. The story text gets its own, separate bound,
  // while kind, label and outcome share the field bound.
  e.kind = kept_text(text_or(entry, key::kind, std::string(wire::kind::narration), bad_field_), kMaxFieldBytes);
  e.text = kept_text(text_or(entry, key::text, "", bad_field_), kMaxStoryTextBytes);
  e.label = field(entry, key::label, bad_field_);
  e.outcome = field(entry, key::outcome, bad_field_);
  // Pending is false when absent or wrongly typed.
  e.pending = read_bool(entry, key::pending, bad_field_).value_or(false);
  e.appeared = appeared;
  story.push_back(std::move(e));
  // The trim runs after the push, and it lets go of the oldest entries, so the entry just added
  // stays. story_dropped adds up over the model's life.
  story_dropped += trim_story(story, story_let_go);
  ++story_version;
}

void Model::read_character(const Json& state) {
  const Json* given = read_object(state, key::character, bad_field_);
  if (!given) return;
  // Read into a fresh record: a failed read must not leave the held character
  // half overwritten.
  std::string error;
  // The namespace qualification is needed: inside the member, an unqualified read_character would
  // find the member itself.
  if (std::optional<Character> fresh = vaun::client::read_character(*given, error)) {
    character = std::move(*fresh);
    has_character = true;
  } else {
    log_line("state: character ignored: %s", error.c_str());
    bad_field_ = true;
  }
}

void Model::read_place(const Json& state) {
  const Json* place = read_object(state, key::place, bad_field_);
  if (!place) return;
  // Each field is replaced only when it is present with the right type; otherwise the old value
  // stays.
  if (auto v = read_text(*place, key::name, bad_field_)) place_name = kept_text(std::move(*v), kMaxFieldBytes);
  if (auto v = read_text(*place, key::region, bad_field_)) region = kept_text(std::move(*v), kMaxFieldBytes);
  if (auto v = read_text(*place, key::blurb, bad_field_)) blurb = kept_text(std::move(*v), kMaxFieldBytes);
}

void Model::read_time(const Json& state) {
  const Json* time = read_object(state, key::time, bad_field_);
  if (!time) return;
  if (auto v = read_int32(*time, key::day, bad_field_)) day = *v;
  if (auto v = read_uint32(*time, key::minute, bad_field_)) minute = *v;
  if (auto v = read_text(*time, key::phase, bad_field_)) phase = kept_text(std::move(*v), kMaxFieldBytes);
  if (auto v = read_text(*time, key::clock, bad_field_)) clock = kept_text(std::move(*v), kMaxFieldBytes);
}

void Model::read_budget(const Json& state) {
  const Json* budget = read_object(state, key::budget, bad_field_);
  if (!budget) return;
  // A local flag separates this field's type error from flags set earlier in the message. For
  // example, 1.7 becomes 1.0, an absent value becomes 1.0, and a string keeps the old value.
  bool bad = false;
  auto f = read_number(*budget, key::fraction_left, bad);
  bad_field_ |= bad;
  // A wrongly typed value keeps the old one; a missing one means a full budget.
  if (!bad) fraction_left = static_cast<float>(std::clamp(f.value_or(1.0), 0.0, 1.0));
}

void Model::apply_state(const Json& state) {
  if (!state.is_object()) {
    bad_field_ = true;
    return;
  }
  // The build is stored as given, whatever its JSON type.
  if (auto it = state.find(key::build); it != state.end()) build = *it;
  read_character(state);
  read_place(state);
  read_time(state);
  // A journal or companion list replaces the held one whole; an absent list keeps the held one.
  if (const Json* list = read_list(state, key::journal, bad_field_)) {
    journal = read_records<JournalEntry>(*list, bad_field_, "journal", [this](const Json& e, JournalEntry& r) {
      r.name = field(e, key::name, bad_field_);
      r.status = field(e, key::status, bad_field_);
      r.note = field(e, key::note, bad_field_);
    });
  }
  if (const Json* list = read_list(state, key::companions, bad_field_)) {
    companions = read_records<Companion>(*list, bad_field_, "companions", [this](const Json& e, Companion& r) {
      r.name = field(e, key::name, bad_field_);
      r.role = field(e, key::role, bad_field_);
      r.attitude = field(e, key::attitude, bad_field_);
    });
  }
  read_budget(state);
}

std::vector<Pregen> Model::read_pregens(const Json& list) {
  return read_records<Pregen>(
      list, bad_field_, "ready-made characters",
      [this](const Json& e, Pregen& r) {
        r.id = field(e, key::id, bad_field_);
        r.name = field(e, key::name, bad_field_);
        r.summary = field(e, key::summary, bad_field_);
      },
      kMaxPregens);
}

bool Model::read_scores(const Json& message, std::string_view key) {
  auto it = message.find(key);
  if (it == message.end()) return false;
  // Fewer than six values is an error. Extra values are ignored: [3,4,5,6,7,8,9] keeps the first
  // six.
  if (!it->is_array() || it->size() < 6) {
    bad_field_ = true;
    return false;
  }
  // The scores are read into a local first, so one bad value leaves rolled and has_rolled as they
  // were.
  std::array<int32_t, 6> scores{};
  for (size_t i = 0; i < 6; ++i) {
    auto v = as_int32((*it)[i]);
    if (!v) {
      bad_field_ = true;
      return false;
    }
    scores[i] = *v;
  }
  rolled = scores;
  has_rolled = true;
  return true;
}

void Model::apply_need_character(const Json& message) {
  const Json* list = read_list(message, key::pregens, bad_field_);
  // Unlike the lists of apply_state, an absent pregens list here empties pregens.
  pregens = list ? read_pregens(*list) : std::vector<Pregen>{};
  can_create = read_bool(message, key::create, bad_field_).value_or(false);
  read_scores(message, key::rolled);
}

void Model::apply_error(const Json& message, float now) {
  const std::string code = field(message, key::code, bad_field_);
  std::optional<std::string> msg = read_text(message, key::msg, bad_field_);
  if (msg) msg = kept_text(std::move(*msg), kMaxFieldBytes);
  // The lambda runs only for the two form codes. Without a problems list, the message text, or ""
  // when it is absent, becomes the one problem.
  auto problems = [&] {
    auto list = read_texts(message, key::problems, bad_field_);
    if (!list) return std::vector<std::string>{msg.value_or("")};
    // The list is capped without a log line, unlike read_records.
    if (list->size() > kMaxRecords) list->resize(kMaxRecords);
    for (std::string& problem : *list) problem = kept_text(std::move(problem), kMaxFieldBytes);
    return *list;
  };
  if (code == wire::code::bad_level_up) {
    level_problems = problems();
  } else if (code == wire::code::bad_build) {
    build_problems = problems();
  } else {
    // Any other code answers an action: thinking stops and a system entry shows the message, or a
    // fallback text when there is none.
    thinking = false;
    add_entry(Json{{key::kind, wire::kind::system}, {key::text, msg.value_or("Something went wrong.")}}, now);
  }
}

void Model::apply_entry(const Json& message, float now) {
  // The entry's fields may also stand at the top level of the message.
  auto it = message.find(key::entry);
  // A non-object entry adds nothing, so an unchanged size leaves thinking as it was.
  const size_t before = story.size();
  add_entry(it != message.end() ? *it : message, now);
  // Roll and player entries are not the narrator's answer, so the narrator keeps thinking after
  // them.
  if (story.size() > before && story.back().kind != wire::kind::roll && story.back().kind != wire::kind::player) {
    thinking = false;
  }
}

void Model::apply(const Json& message, float now) {
  if (!message.is_object()) {
    log_line("message ignored: not a JSON object");
    return;
  }
  bad_field_ = false;
  // A missing type gives "", which matches no branch; only the log lines follow.
  const std::string type = kept_text(text_or(message, key::t, "", bad_field_), kMaxFieldBytes);
  namespace msg = wire::msg;

  if (type == msg::auth_ok) {
    account = field(message, key::account, bad_field_);
    status = "Waking...";
  } else if (type == msg::auth_fail) {
    status = "Could not sign in: " + kept_text(text_or(message, key::reason, "unknown", bad_field_), kMaxFieldBytes);
  } else if (type == msg::need_character) {
    apply_need_character(message);
  } else if (type == msg::rolled) {
    read_scores(message, key::scores);
  } else if (type == msg::state) {
    apply_state(message);
  } else if (type == msg::story) {
    // A missing or wrongly typed list gives null, and replace_story then clears the story.
    replace_story(*this, read_list(message, key::entries, bad_field_));
  } else if (type == msg::thinking) {
    thinking = true;
    thinking_since = now;
  } else if (type == msg::entry) {
    apply_entry(message, now);
  } else if (type == msg::error) {
    apply_error(message, now);
  }
  if (bad_field_) {
    log_line("message \"%s\": fields of the wrong type were ignored", type.c_str());
  }
  log_cut_texts("message \"" + type + "\"");
}

void Model::apply_scenario(const Json& scenario) {
  if (!scenario.is_object()) return;
  // Any key may be absent; most of those below fall back to defaults rather than keeping held
  // values.
  bad_field_ = false;
  if (auto it = scenario.find("state"); it != scenario.end()) apply_state(*it);
  replace_story(*this, read_list(scenario, "story", bad_field_));
  thinking = read_bool(scenario, "thinking", bad_field_).value_or(false);
  (void)read_text(scenario, "screen", bad_field_);  // the screen itself is the session's to set
  // Here pregens are appended to the held ones, not put in their place.
  if (const Json* list = read_list(scenario, "pregens", bad_field_)) {
    auto more = read_pregens(*list);
    pregens.insert(pregens.end(), more.begin(), more.end());
  }
  // An absent status keeps the current one.
  status = text_or(scenario, "status", status, bad_field_);
  auto create_it = scenario.find("create");
  create = create_it != scenario.end() ? *create_it : Json();
  // Set to true whatever the scenario holds.
  can_create = true;
  offline = read_bool(scenario, "offline", bad_field_).value_or(false);
  if (bad_field_) log_line("scenario: fields of the wrong type were ignored");
  log_cut_texts("scenario");
}

}  // namespace vaun::client
