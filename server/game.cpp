/*
 * Handles every message from a session: hello and login first, then choosing, creating or rolling
 * a character, acting and levelling up. Sessions map to accounts, and journeys are cached per
 * account in journeys_, read from store_ at first sign-in or first use and saved after each
 * change. Each change that is saved keeps a copy of the journey from before it; when the save
 * fails, that copy is put back before anything is sent, so the player never sees what was not
 * stored. Each message passes a per-session rate check, and once signed in also a per-account one,
 * before any other work.
 */
#include "server/game.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/protocol.h"
#include "rules/check.h"
#include "server/build_bounds.h"
#include "server/fit_to_frames.h"
#include "server/narrator.h"
#include "server/story.h"

namespace vaun::server {

using client::BuildCheck;
using client::check_new_build;
using client::Json;
using client::log_line;
using client::member;
using client::Rules;
using client::text_or;

namespace key = wire::key;
namespace msg = wire::msg;
namespace code = wire::code;

namespace {

// An act message with an empty text or a longer text than this is refused before the narrator
// runs.
constexpr size_t kMaxActBytes = 2000;

}  // namespace

// An entry without an id or without a character object is skipped; its build is kept as given,
// even when missing.
std::vector<ReadyMade> ready_mades_from_json(const Json& list) {
  std::vector<ReadyMade> out;
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    ReadyMade r;
    r.id = text_or(e, key::id, "");
    r.name = text_or(e, key::name, "");
    r.summary = text_or(e, key::summary, "");
    r.character = member(e, key::character);
    if (r.id.empty() || !r.character.is_object()) continue;
    r.build = member(e, key::build);
    out.push_back(std::move(r));
  }
  return out;
}

// A refused ready-made stays in the list with its own character and build; only those that pass
// get both replaced by what check_new_build returns. Each refusal is reported as its id and the
// first problem.
std::vector<std::string> derive_ready_mades(const Rules& rules,
                                            std::vector<ReadyMade>& ready_mades) {
  std::vector<std::string> refused;
  for (ReadyMade& r : ready_mades) {
    BuildCheck check = check_new_build(rules, r.build);
    if (!check.problems.empty()) {
      refused.push_back(r.id + ": " + check.problems.front());
      continue;
    }
    r.character = std::move(check.character);
    r.build = std::move(check.build);
  }
  return refused;
}

Game::Game(std::vector<ReadyMade> ready_mades, AccountStore& store, BuildChecker checker, Send send,
           uint32_t seed)
    : ready_mades_(std::move(ready_mades)),
      store_(store),
      checker_(std::move(checker)),
      send_(std::move(send)),
      dice_(seed) {}

void Game::tell_time_by(Now now) { now_ = std::move(now); }

// Replaces any session state under this id with a fresh, signed-out one.
void Game::on_open(SessionId s) { sessions_[s] = Session{}; }

// Only the session goes; the account's cached journey and rolled scores stay.
void Game::on_close(SessionId s) { sessions_.erase(s); }

void Game::on_bad_frame(SessionId s) {
  error(s, code::bad_message, "The server could not read that message.");
}

// The problems list is only added when there is one.
void Game::error(SessionId s, std::string_view error_code, const std::string& text,
                 const std::vector<std::string>& problems) {
  Json e = {{key::t, msg::error}, {key::code, error_code}, {key::msg, text}};
  if (!problems.empty()) e[key::problems] = problems;
  send_(s, e);
}

// The reason doubles as the only problem, so a client showing the list still sees it.
void Game::refuse_all(SessionId s, std::string_view error_code, const std::string& why) {
  error(s, error_code, why, {why});
}

// The rate check comes first for every type, hello included; sessions_[s] adds an entry for an id
// not seen before.
void Game::on_message(SessionId s, const Json& m) {
  const std::string type = text_or(m, key::t, "");
  if (!within_rate(s, type)) return;
  Session& session = sessions_[s];
  if (type == msg::hello) {
    Json welcome = {{key::t, msg::welcome}, {key::server, "vaun-local"}, {key::v, wire::kVersion}};
    if (!signin_url_.empty()) welcome[key::signin_url] = signin_url_;
    send_(s, welcome);
    return;
  }
  if (type == msg::login) return login(s, m);
  // Before sign-in only hello and login get through; a frame with no type counts as unreadable.
  if (session.account.empty()) {
    if (type.empty()) return on_bad_frame(s);
    return error(s, code::not_signed_in, "Sign in first.");
  }
  if (type == msg::choose_character) return choose(s, m);
  if (type == msg::create_character) return create(s, m);
  if (type == msg::roll_abilities) {
    // Kept per account, so create can hand the last roll to the checker; each new roll replaces
    // the last.
    std::vector<int>& scores = rolled_[session.account];
    scores = dice_.ability_scores();
    send_(s, {{key::t, msg::rolled}, {key::scores, scores}});
    return;
  }
  if (type == msg::act) return act(s, m);
  if (type == msg::level_up) return level_up(s, m);
  error(s, code::unknown_message, "The server does not know that message.");
}

// Greetings and logins count like everything else: each login replays the account's
// whole story, so a flood of them would cost the server far more than it costs the
// sender.
bool Game::within_rate(SessionId s, std::string_view type) {
  Session& session = sessions_[s];
  // The session's own rate is always used; an account's rate is used as well once signed in, so
  // both must allow the message.
  if (!allow_action(session.rate, now_()) || (!session.account.empty() && !admit(session.account))) {
    if (type == msg::login) {
      login_too_fast(s);
    } else if (session.account.empty()) {
      error(s, code::too_fast, "Too many messages at once; wait a moment.");
    } else {
      error(s, code::too_fast, "Too many actions at once; that one was not played. Wait a moment.");
    }
    return false;
  }
  return true;
}

// By account, so more connections gain nothing.
bool Game::admit(const std::string& account) { return allow_action(rates_[account], now_()); }

// Not an auth_fail: the client would forget a good sign-in over it.
void Game::login_too_fast(SessionId s) {
  // close_ is only set through close_with; without it the session stays open.
  error(s, code::too_fast, "Too many sign-ins at once; the server will take yours again in a moment.");
  if (close_) close_(s);
}

void Game::use_browser_sign_in(std::string signin_url, TokenCheck check) {
  signin_url_ = std::move(signin_url);
  token_check_ = std::move(check);
}

void Game::close_with(Close close) { close_ = std::move(close); }

void Game::login(SessionId s, const Json& m) {
  if (token_check_) return token_login(s, m);
  const std::string method = text_or(m, key::method, "");
  auto refuse = [&](const char* reason) {
    send_(s, {{key::t, msg::auth_fail}, {key::method, method}, {key::reason, reason}});
  };
  // Reached only when no browser sign-in is set up.
  if (method != wire::method::dev) return refuse("this server accepts only the development login");
  const std::string name = text_or(m, key::name, "");
  if (!valid_account_name(name)) return refuse("names use only a-z, 0-9, _ and - (at most 32)");
  // The name is checked against its account rate before sign-in, so tries from many sessions under
  // one name share one limit.
  if (!admit(name)) return login_too_fast(s);
  signed_in(s, method, name, "");
}

void Game::token_login(SessionId s, const Json& m) {
  const std::string method = text_or(m, key::method, "");
  TokenLogin result;
  if (method != wire::method::firebase) {
    result.reason = "this server signs players in through the browser";
  } else {
    // The checker is handed admit so it can rate by account once it knows which account the token
    // is for.
    result = token_check_(text_or(m, key::id_token, ""), text_or(m, key::refresh_token, ""),
                          [this](const std::string& account) { return admit(account); });
    // An account the token checker accepts must still pass the same name rule as a development
    // login.
    if (result.ok && !valid_account_name(result.account)) result = TokenLogin{false, {}, {}, "not a valid account"};
  }
  if (result.too_fast) return login_too_fast(s);
  if (!result.ok) {
    send_(s, {{key::t, msg::auth_fail}, {key::method, method}, {key::reason, result.reason}});
    return;
  }
  signed_in(s, method, result.account, result.refresh_token);
}

void Game::signed_in(SessionId s, const std::string& method, const std::string& account,
                     const std::string& refresh_token) {
  // Only the first sign-in for an account reads the store; later sessions share the cached
  // journey.
  if (!journeys_.contains(account)) {
    auto refuse = [&](const char* reason) {
      send_(s, {{key::t, msg::auth_fail}, {key::method, method}, {key::reason, reason}});
    };
    std::optional<Json> record = store_.read(account);
    if (!record) return refuse("this account's saved game cannot be read; the server's log says where");
    Journey j = journey_from_json(*record);
    // Each name forget_unknown reports is logged against the account.
    for (const std::string& gone : forget_unknown(j)) log_line("account %s: %s", account.c_str(), gone.c_str());
    std::string why;
    const bool fits = fit_to_frames(j, wire::kMaxMessageBytes, why);
    if (!why.empty()) log_line("account %s: %s", account.c_str(), why.c_str());
    // Nothing is cached on a refusal, so the next sign-in reads the file again.
    if (!fits) return refuse("this account's saved game is too large to send; the server's log says why");
    journeys_.emplace(account, std::move(j));
  }
  sessions_[s].account = account;
  Json ok = {{key::t, msg::auth_ok}, {key::account, account}};
  if (!refresh_token.empty()) ok[key::refresh_token] = refresh_token;
  send_(s, ok);
  // Sends either the saved story and state or the list of ready-made characters.
  resume(s);
}

Journey& Game::journey_of(const std::string& account) {
  auto it = journeys_.find(account);
  if (it == journeys_.end()) {
    // An account not yet cached is filled from store_.load, which is a different call from the
    // store_.read that sign-in uses.
    it = journeys_.emplace(account, journey_from_json(store_.load(account))).first;
  }
  return it->second;
}

bool Game::save(const std::string& account) {
  return store_.save(account, journey_to_json(journey_of(account)));
}

// The snapshot taken before the change replaces the journey, so the cache matches what is stored.
bool Game::saved_or_undone(SessionId s, Journey& j, Journey&& before) {
  if (save(sessions_[s].account)) return true;
  j = std::move(before);
  error(s, code::not_saved, "The server could not save your game, so that did not happen. Try again.");
  return false;
}

void Game::send_entries(SessionId s, const std::vector<Json>& entries) {
  for (const Json& e : entries) send_(s, {{key::t, msg::entry}, {key::entry, e}});
}

// A signed-in player either carries on where they left off or picks a character.
void Game::resume(SessionId s) {
  Journey& j = journey_of(sessions_[s].account);
  if (j.has_character()) {
    send_(s, {{key::t, msg::story}, {key::entries, j.story}});
    send_(s, state_message(j));
    return;
  }
  Json pregens = Json::array();
  for (const ReadyMade& r : ready_mades_) {
    pregens.push_back({{key::id, r.id}, {key::name, r.name}, {key::summary, r.summary}});
  }
  send_(s, {{key::t, msg::need_character}, {key::pregens, pregens}, {key::create, true}});
}

void Game::record(Journey& j, const Json& entry) {
  j.story.push_back(entry);
  // Each push adds one entry, so dropping one from the front keeps the story at kStoryKept at
  // most.
  if (j.story.size() > kStoryKept) j.story.erase(j.story.begin());
}

void Game::begin_journey(SessionId s, const Json& build, const Json& character) {
  const std::string& account = sessions_[s].account;
  Journey fresh;
  fresh.build = build;
  fresh.character = character;
  // The journey starts at Journey's default place, already in the journal as "here".
  fresh.journal.push_back(journal_entry(place_by_id(fresh.place), "here"));
  record(fresh, opening_chronicle(fresh));
  record(fresh, story_entry(wire::kind::narration,
                            "You arrive to find the mill wheel standing still in the slow water. *Something here is waiting for you.*"));
  std::vector<Json> begun;
  // Entries that follow_story adds at the start are recorded after the opening narration.
  follow_story(fresh, begun);
  for (const Json& e : begun) record(fresh, e);
  journeys_[account] = std::move(fresh);
  if (!save(account)) {
    journeys_.erase(account);  // read again from the file, which has no character yet
    return error(s, code::not_saved, "The server could not save your new character. Try again.");
  }
  resume(s);
}

void Game::choose(SessionId s, const Json& m) {
  if (journey_of(sessions_[s].account).has_character()) {
    return error(s, code::has_character, "You already have a character.");
  }
  const std::string id = text_or(m, key::pregen, "");
  for (const ReadyMade& r : ready_mades_) {
    if (r.id == id) return begin_journey(s, r.build, r.character);
  }
  error(s, code::bad_pregen, "There is no such ready-made character.");
}

void Game::create(SessionId s, const Json& m) {
  if (journey_of(sessions_[s].account).has_character()) {
    return error(s, code::has_character, "You already have a character.");
  }
  const Json& build = member(m, key::build);
  if (!build.is_object()) return refuse_all(s, code::bad_build, "The build is missing.");
  if (auto too_big = build_size_problems(build); !too_big.empty()) {
    return error(s, code::bad_build, too_big.front(), too_big);
  }
  if (auto hidden = build_name_problems(build); !hidden.empty()) {
    return error(s, code::bad_build, hidden.front(), hidden);
  }
  if (!checker_) {
    return refuse_all(s, code::bad_build, "This server cannot check new characters; choose a ready-made one.");
  }
  // The scores last rolled for this account go to the checker; an account that never rolled passes
  // an empty list.
  BuildOutcome outcome = checker_(build, Json(), Json(), rolled_[sessions_[s].account]);
  if (!outcome.problems.empty()) {
    return error(s, code::bad_build, outcome.problems.front(), outcome.problems);
  }
  begin_journey(s, outcome.build, outcome.character);
}

void Game::answer_every_action_with(std::string narration) { narration_ = std::move(narration); }

void Game::act(SessionId s, const Json& m) {
  const std::string& account = sessions_[s].account;
  Journey& j = journey_of(account);
  if (!j.has_character()) return error(s, code::no_character, "Choose a character first.");
  const std::string words = text_or(m, key::text, "");
  // Also catches text too long before anything is recorded.
  if (words.empty() || words.size() > kMaxActBytes) {
    return error(s, code::bad_action, "Say what your character does, in fewer words.");
  }
  bool bad_id = false;
  std::string id = text_or(m, key::action_id, "", bad_id);
  if (bad_id || id.size() > kMaxActionIdBytes) {
    return error(s, code::bad_action, "The action id is not a short text.");
  }
  // A resend of an answered action (after a reconnect) gets where the story stands now.
  if (!id.empty() && was_answered(j.answered, id)) return send_(s, state_message(j));
  send_(s, {{key::t, msg::thinking}});
  // A copy of the whole journey, restored if the save fails.
  Journey before = j;
  std::vector<Json> told{story_entry(wire::kind::player, words)};
  // A narration set by answer_every_action_with replaces the narrator, and no dice are rolled.
  if (narration_.empty()) {
    for (Json& e : narrate(j, words, dice_)) told.push_back(std::move(e));
  } else {
    told.push_back(story_entry(wire::kind::narration, narration_));
  }
  for (const Json& e : told) record(j, e);
  // The id is remembered before saving, so it is stored with the story it answered.
  if (!id.empty()) remember_answered(j.answered, std::move(id));
  // Nothing is told before it is saved, so what the player saw survives a restart.
  if (!saved_or_undone(s, j, std::move(before))) return;
  send_entries(s, told);
  send_(s, state_message(j));
}

void Game::level_up(SessionId s, const Json& m) {
  const std::string& account = sessions_[s].account;
  Journey& j = journey_of(account);
  if (!j.has_character()) return error(s, code::no_character, "Choose a character first.");
  const Json& picks = member(m, key::picks);
  if (!picks.is_object()) return refuse_all(s, code::bad_level_up, "The level-up picks are missing.");
  if (auto too_big = picks_size_problems(picks); !too_big.empty()) {
    return error(s, code::bad_level_up, too_big.front(), too_big);
  }
  // A character with no build object has nothing for the checker to grow from.
  if (!checker_ || !j.build.is_object()) {
    return refuse_all(s, code::bad_level_up, "This character cannot level up on this server.");
  }
  // Levelling up passes no rolled scores.
  BuildOutcome outcome = checker_(j.build, picks, j.character, {});
  if (!outcome.problems.empty()) {
    return error(s, code::bad_level_up, outcome.problems.front(), outcome.problems);
  }
  Journey before = j;
  j.build = outcome.build;
  j.character = outcome.character;
  const Json grown = story_entry(wire::kind::system, "You have grown stronger.");
  record(j, grown);
  if (!saved_or_undone(s, j, std::move(before))) return;
  send_entries(s, {grown});
  send_(s, state_message(j));
}

}  // namespace vaun::server
