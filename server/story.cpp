// Quests and companions, moved on by the marks the deeds leave.
#include "server/story.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "server/deed.h"

#include <algorithm>

namespace vaun::server {

using client::is_text;
using client::Json;
using client::member;

namespace key = wire::key;
namespace kind = wire::kind;

namespace {

// The client's journal knows the words of places; an open quest is a danger not
// yet dealt with, a finished one somewhere already been.
constexpr const char* kOpen = "danger";
constexpr const char* kFinished = "visited";

void write_journal(Journey& j, const std::string& name, const char* status, const std::string& note) {
  for (Json& e : j.journal) {
    if (!is_text(member(e, key::name), name)) continue;
    e[key::status] = status;
    e[key::note] = note;
    return;
  }
  j.journal.push_back({{key::name, name}, {key::status, status}, {key::note, note}});
}

void finish(Journey& j, const Quest& q, std::vector<Json>& out) {
  mark(j, "done:" + q.id);
  write_journal(j, q.name, kFinished, q.done);
  std::string text = q.ending;
  if (q.gold > 0) {
    add_gold(j, q.gold);
    text += (text.empty() ? "" : " ") + std::string("(+") + std::to_string(q.gold) + " gold)";
  }
  if (!text.empty()) out.push_back(story_entry(kind::narration, std::move(text)));
  out.push_back(story_entry(kind::system, "Quest finished: *" + q.name + "*."));
  if (q.xp > 0) out.push_back(gain_xp(j, q.xp));
}

// Steps are taken in order and, once taken, stay taken: being somewhere counts only
// while that is the step to do.
void follow_quest(Journey& j, const Quest& q, std::vector<Json>& out) {
  if (marked(j, "done:" + q.id)) return;
  const std::string progress = "quest:" + q.id;
  const int32_t was = mark_number(j, progress, -1);
  if (was < 0 && !holds(j, q.begins)) return;
  // A saved step past the quest's end (the world has lost steps since) is the end.
  auto at = std::min(static_cast<size_t>(std::max(was, 0)), q.steps.size());
  while (at < q.steps.size() && holds(j, q.steps[at].when)) ++at;
  set_mark_number(j, progress, static_cast<int32_t>(at));
  if (at == q.steps.size()) {
    if (was < 0) out.push_back(story_entry(kind::system, "New in your journal: *" + q.name + "*."));
    finish(j, q, out);
    return;
  }
  write_journal(j, q.name, kOpen, q.steps[at].note);
  if (was < 0) {
    out.push_back(story_entry(kind::system, "New in your journal: *" + q.name + "*. " + q.steps[at].note));
  } else if (static_cast<size_t>(was) != at) {
    out.push_back(story_entry(kind::system, "*" + q.name + "*: " + q.steps[at].note));
  }
}

void remove_companion(Journey& j, const std::string& name) {
  for (auto it = j.companions.begin(); it != j.companions.end(); ++it) {
    if (is_text(member(*it, key::name), name)) {
      j.companions.erase(it);
      return;
    }
  }
}

void follow_companion(Journey& j, const Person& p, std::vector<Json>& out) {
  if (p.joins.empty()) return;
  const std::string joined = "joined:" + p.id;
  if (!marked(j, joined)) {
    // Someone whose part is already over does not join.
    if (!holds(j, p.joins) || (!p.leaves.empty() && holds(j, p.leaves))) return;
    mark(j, joined);
    mark(j, "met:" + p.id);
    remove_companion(j, p.name);
    j.companions.push_back({{key::name, p.name}, {key::role, p.role}, {key::attitude, p.attitude}});
    out.push_back(
        story_entry(kind::narration, p.joins_text.empty() ? "**" + p.name + "** comes with you." : p.joins_text));
    return;
  }
  const std::string left = "left:" + p.id;
  if (marked(j, left) || p.leaves.empty() || !holds(j, p.leaves)) return;
  mark(j, left);
  remove_companion(j, p.name);
  out.push_back(
      story_entry(kind::narration, p.leaves_text.empty() ? "**" + p.name + "** goes their own way." : p.leaves_text));
}

}  // namespace

bool holds(const Journey& j, std::string_view condition) {
  if (condition.empty()) return true;
  if (condition.substr(0, 3) == "at:") return j.place == condition.substr(3);
  return marked(j, std::string(condition));
}

void follow_story(Journey& j, std::vector<Json>& out) {
  for (const Place& p : world_places()) follow_companion(j, p.person, out);
  for (const Quest& q : world_quests()) follow_quest(j, q, out);
}

}  // namespace vaun::server
