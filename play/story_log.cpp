// Keeping the player's log up with the story as messages arrive.
#include "play/story_log.h"

#include "common/log.h"

namespace vaun::client {

namespace {

// The player's words still waiting to be sent are not in the story the server
// keeps yet; they, and what follows them, are written once they are sent.
std::size_t first_waiting(const std::vector<StoryEntry>& story) {
  for (std::size_t i = 0; i < story.size(); ++i) {
    if (story[i].pending) return i;
  }
  return story.size();
}

bool log_is_for(const StoryLog& log, const Model& model, const std::string& server_url) {
  return log.character == model.character.name && log.server == server_url;
}

// After a replay, or with a file just opened: where the story stands against the file.
void lay_against_file(StoryLog& log, const Model& model, std::size_t ready) {
  std::vector<uint64_t> prints;
  prints.reserve(ready);
  for (std::size_t i = 0; i < ready; ++i) prints.push_back(entry_fingerprint(model.story[i]));
  log.next = model.story_dropped + entries_already_kept(log.tail, prints);
  log.replays_seen = model.story_replays;
  log.lay_against_file = false;
}

}  // namespace

void sync_story_log(StoryLog& log, const Model& model, const std::string& server_url, const Stamp& now) {
  if (!log.enabled || log.folder.empty()) {
    // Turned on again later, the log starts by finding what the file lacks.
    log.path.clear();
    log.out.close();
    log.failed = false;
    return;
  }
  if (!model.has_character || model.character.name.empty()) return;
  if (!log_is_for(log, model, server_url) || (log.path.empty() && !log.failed)) {
    if (!open_story_log(log, model.character.name, server_url)) return;
  }
  if (log.failed) return;
  const std::size_t ready = first_waiting(model.story);
  if (log.lay_against_file || log.replays_seen != model.story_replays) lay_against_file(log, model, ready);
  if (log.next < model.story_dropped) {
    log_line("story log: %zu entries were let go before they were written", model.story_dropped - log.next);
    log.next = model.story_dropped;
  }
  for (std::size_t i = log.next - model.story_dropped; i < ready; ++i) {
    if (!append_log_entry(log, model.story[i], now)) return;
    ++log.next;
  }
}

}  // namespace vaun::client
