// How the model stays within the bounds of net/text_limits.h, whatever the server sends.
#include "common/json_read.h"
#include "common/log.h"
#include "net/model.h"
#include "net/text_limits.h"

#include <utility>

namespace vaun::client {

std::string Model::kept(std::string text, std::size_t limit) {
  if (clip_text(text, limit)) ++cut_texts_;
  return text;
}

std::string Model::field(const Json& record, std::string_view key) {
  return kept(text_or(record, key, "", bad_field_), kMaxFieldBytes);
}

// Trimmed in batches, so a flood of entries does not move the whole story each time.
void Model::trim_story() {
  if (story.size() <= kMaxStoryEntries + kMaxStoryEntries / 4) return;
  story.erase(story.begin(), story.end() - static_cast<std::ptrdiff_t>(kMaxStoryEntries));
  if (story_trimmed_) return;
  story_trimmed_ = true;
  log_line("story: only the newest %zu entries are kept in memory; older ones were let go", kMaxStoryEntries);
}

void Model::replace_story(const Json* list) {
  story.clear();
  story_trimmed_ = false;
  if (list) {
    // Only the newest entries of a longer list would stay.
    const std::size_t skip = list->size() > kMaxStoryEntries ? list->size() - kMaxStoryEntries : 0;
    if (skip > 0) log_line("story: the oldest %zu of %zu entries were left with the server", skip, list->size());
    std::size_t index = 0;
    for (const Json& e : *list) {
      if (index++ >= skip) add_entry(e, kLongAgo);
    }
  }
  ++story_version;
}

void Model::log_limits(const std::string& what) {
  if (cut_texts_ == 0) return;
  log_line("%s: %d texts over the length kept were cut", what.c_str(), cut_texts_);
  cut_texts_ = 0;
}

}  // namespace vaun::client
