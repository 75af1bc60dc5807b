#include "server/game.h"

#include "common/fields.h"
#include "common/log.h"
#include "rules/check.h"
#include "server/narrator.h"

namespace vaun::client {

namespace {

constexpr size_t kMaxActBytes = 2000;

std::string text_field(const Json& m, const char* key) {
  bool bad = false;
  return read_text(m, key, bad).value_or("");
}

}  // namespace

std::vector<ReadyMade> ready_mades_from_json(const Json& list) {
  std::vector<ReadyMade> out;
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    ReadyMade r;
    r.id = text_field(e, "id");
    r.name = text_field(e, "name");
    r.summary = text_field(e, "summary");
    if (r.id.empty() || !e.contains("character") || !e["character"].is_object()) continue;
    r.character = e["character"];
    r.build = e.value("build", Json());
    out.push_back(std::move(r));
  }
  return out;
}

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

void Game::on_open(SessionId s) { sessions_[s] = Session{}; }

void Game::on_close(SessionId s) { sessions_.erase(s); }

void Game::on_bad_frame(SessionId s) {
  error(s, "bad_message", "The server could not read that message.");
}

void Game::error(SessionId s, const char* code, const std::string& msg,
                 const std::vector<std::string>& problems) {
  Json e = {{"t", "error"}, {"code", code}, {"msg", msg}};
  if (!problems.empty()) e["problems"] = problems;
  send_(s, e);
}

void Game::on_message(SessionId s, const Json& m) {
  const std::string type = text_field(m, "t");
  Session& session = sessions_[s];
  if (type == "hello") {
    send_(s, {{"t", "welcome"}, {"server", "vaun-local"}, {"v", 1}});
    return;
  }
  if (type == "login") return login(s, m);
  if (session.account.empty()) {
    if (type.empty()) return on_bad_frame(s);
    return error(s, "not_signed_in", "Sign in first.");
  }
  if (type == "choose_character") return choose(s, m);
  if (type == "create_character") return create(s, m);
  if (type == "roll_abilities") {
    std::vector<int>& scores = rolled_[session.account];
    scores = dice_.ability_scores();
    send_(s, {{"t", "rolled"}, {"scores", scores}});
    return;
  }
  if (type == "act") return act(s, m);
  if (type == "level_up") return level_up(s, m);
  error(s, "unknown_message", "The server does not know that message.");
}

void Game::login(SessionId s, const Json& m) {
  const std::string method = text_field(m, "method");
  if (method != "dev") {
    send_(s, {{"t", "auth_fail"},
              {"method", method},
              {"reason", "this server accepts only the development login"}});
    return;
  }
  const std::string name = text_field(m, "name");
  if (!valid_account_name(name)) {
    send_(s, {{"t", "auth_fail"},
              {"method", method},
              {"reason", "names use only a-z, 0-9, _ and - (at most 32)"}});
    return;
  }
  sessions_[s].account = name;
  send_(s, {{"t", "auth_ok"}, {"account", name}});
  resume(s);
}

Journey& Game::journey_of(const std::string& account) {
  auto it = journeys_.find(account);
  if (it == journeys_.end()) {
    it = journeys_.emplace(account, journey_from_json(store_.load(account))).first;
  }
  return it->second;
}

void Game::save(const std::string& account) {
  store_.save(account, journey_to_json(journey_of(account)));
}

// A signed-in player either carries on where they left off or picks a character.
void Game::resume(SessionId s) {
  Journey& j = journey_of(sessions_[s].account);
  if (j.has_character()) {
    send_(s, {{"t", "story"}, {"entries", j.story}});
    send_(s, state_message(j));
    return;
  }
  Json pregens = Json::array();
  for (const ReadyMade& r : ready_mades_) {
    pregens.push_back({{"id", r.id}, {"name", r.name}, {"summary", r.summary}});
  }
  send_(s, {{"t", "need_character"}, {"pregens", pregens}, {"create", true}});
}

void Game::record(Journey& j, const Json& entry) {
  j.story.push_back(entry);
  if (j.story.size() > kStoryKept) j.story.erase(j.story.begin());
}

void Game::send_entry(SessionId s, Journey& j, const Json& entry) {
  record(j, entry);
  send_(s, {{"t", "entry"}, {"entry", entry}});
}

void Game::begin_journey(SessionId s, const Json& build, const Json& character) {
  const std::string& account = sessions_[s].account;
  Journey fresh;
  fresh.build = build;
  fresh.character = character;
  fresh.journal.push_back({{"name", place_by_id(fresh.place).name},
                           {"status", "here"},
                           {"note", place_by_id(fresh.place).blurb}});
  record(fresh, opening_chronicle(fresh));
  record(fresh, {{"kind", "narration"},
                 {"text", "You arrive as the mill wheel turns. *Something here is waiting for you.*"}});
  journeys_[account] = std::move(fresh);
  save(account);
  resume(s);
}

void Game::choose(SessionId s, const Json& m) {
  if (journey_of(sessions_[s].account).has_character()) {
    return error(s, "has_character", "You already have a character.");
  }
  const std::string id = text_field(m, "pregen");
  for (const ReadyMade& r : ready_mades_) {
    if (r.id == id) return begin_journey(s, r.build, r.character);
  }
  error(s, "bad_pregen", "There is no such ready-made character.");
}

void Game::create(SessionId s, const Json& m) {
  if (journey_of(sessions_[s].account).has_character()) {
    return error(s, "has_character", "You already have a character.");
  }
  auto it = m.find("build");
  if (it == m.end() || !it->is_object()) {
    return error(s, "bad_build", "The build is missing.", {"The build is missing."});
  }
  if (!checker_) {
    const std::string why = "This server cannot check new characters; choose a ready-made one.";
    return error(s, "bad_build", why, {why});
  }
  BuildOutcome outcome = checker_(*it, Json(), Json(), rolled_[sessions_[s].account]);
  if (!outcome.problems.empty()) {
    return error(s, "bad_build", outcome.problems.front(), outcome.problems);
  }
  begin_journey(s, outcome.build, outcome.character);
}

void Game::act(SessionId s, const Json& m) {
  const std::string& account = sessions_[s].account;
  Journey& j = journey_of(account);
  if (!j.has_character()) return error(s, "no_character", "Choose a character first.");
  const std::string words = text_field(m, "text");
  if (words.empty() || words.size() > kMaxActBytes) {
    return error(s, "bad_action", "Say what your character does, in fewer words.");
  }
  send_(s, {{"t", "thinking"}});
  send_entry(s, j, {{"kind", "player"}, {"text", words}});
  for (const Json& e : narrate(j, words, dice_)) send_entry(s, j, e);
  save(account);
  send_(s, state_message(j));
}

void Game::level_up(SessionId s, const Json& m) {
  const std::string& account = sessions_[s].account;
  Journey& j = journey_of(account);
  if (!j.has_character()) return error(s, "no_character", "Choose a character first.");
  auto picks = m.find("picks");
  if (picks == m.end() || !picks->is_object()) {
    return error(s, "bad_level_up", "The level-up picks are missing.", {"The level-up picks are missing."});
  }
  if (!checker_ || !j.build.is_object()) {
    const std::string why = "This character cannot level up on this server.";
    return error(s, "bad_level_up", why, {why});
  }
  BuildOutcome outcome = checker_(j.build, *picks, j.character, {});
  if (!outcome.problems.empty()) {
    return error(s, "bad_level_up", outcome.problems.front(), outcome.problems);
  }
  j.build = outcome.build;
  j.character = outcome.character;
  send_entry(s, j, {{"kind", "system"}, {"text", "You have grown stronger."}});
  save(account);
  send_(s, state_message(j));
}

}  // namespace vaun::client
