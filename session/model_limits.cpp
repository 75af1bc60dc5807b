/*
 * Keeps the model's texts and story within their bounds. A file-scope counter of cut texts lets
 * the many kept_text calls of one message be reported by a single log_cut_texts line.
 */
#include "session/model_limits.h"

#include "common/log.h"
#include "net/text_limits.h"

#include <utility>

namespace vaun::client {

namespace {

// Texts cut since the last log line; the model lives on the main thread only.
int cut_texts = 0;

}  // namespace

std::string kept_text(std::string text, std::size_t limit) {
  // clip_text reports whether it cut, and each cut is counted.
  if (clip_text(text, limit)) ++cut_texts;
  return text;
}

void log_cut_texts(const std::string& what) {
  if (cut_texts == 0) return;
  log_line("%s: %d texts over the length kept were cut", what.c_str(), cut_texts);
  cut_texts = 0;
}

std::size_t trim_story(std::vector<StoryEntry>& story, std::vector<StoryEntry>& let_go) {
  // Nothing happens until the story exceeds the bound plus a quarter of it; then the story drops
  // back to the bound. For example, with a bound of 400, the trim runs at 501 entries, lets 101 go
  // and leaves 400.
  if (story.size() <= kMaxStoryEntries + kMaxStoryEntries / 4) return 0;
  const std::size_t dropped = story.size() - kMaxStoryEntries;
  // The entries are moved out, so story_let_go holds only this trim's entries.
  let_go.assign(std::make_move_iterator(story.begin()),
                std::make_move_iterator(story.begin() + static_cast<std::ptrdiff_t>(dropped)));
  story.erase(story.begin(), story.begin() + static_cast<std::ptrdiff_t>(dropped));
  log_line("story: %zu older entries were let go; the newest %zu are kept in memory", dropped, kMaxStoryEntries);
  return dropped;
}

void replace_story(Model& model, const Json* list) {
  model.story.clear();
  model.story_let_go.clear();
  if (list) {
    // The skip counts every element, including non-objects. For example, 450 entries with a bound
    // of 400 skip the oldest 50.
    const std::size_t skip = list->size() > kMaxStoryEntries ? list->size() - kMaxStoryEntries : 0;
    if (skip > 0) log_line("story: the oldest %zu of %zu entries were left with the server", skip, list->size());
    std::size_t index = 0;
    for (const Json& e : *list) {
      if (index++ >= skip) model.add_entry(e, kLongAgo);
    }
  }
  ++model.story_version;
  // Counted even when the list is null.
  ++model.story_replays;
}

}  // namespace vaun::client
