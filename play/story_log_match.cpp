// Which entries of a replayed story the player's log already holds, found by what
// the entries say, since the server gives them no ids.
#include "play/story_log.h"

#include <algorithm>

namespace vaun::client {

uint64_t entry_fingerprint(const StoryEntry& entry) {
  // FNV-1a: the same on every machine and every run, unlike std::hash.
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](std::string_view text) {
    for (const char c : text) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    // A separator after each field, so "ab" + "c" and "a" + "bc" differ.
    h ^= 0xFFu;
    h *= 1099511628211ull;
  };
  add(entry.kind);
  add(entry.text);
  add(entry.label);
  add(entry.outcome);
  return h;
}

std::size_t entries_already_kept(std::span<const uint64_t> kept, std::span<const uint64_t> story) {
  // The longest run shared in order (a longest common subsequence), row by row of
  // the story; shared[i] is what the first i entries share with the log's tail.
  std::vector<std::size_t> prev(kept.size() + 1, 0);
  std::vector<std::size_t> cur(kept.size() + 1, 0);
  std::vector<std::size_t> shared(story.size() + 1, 0);
  for (std::size_t i = 1; i <= story.size(); ++i) {
    for (std::size_t j = 1; j <= kept.size(); ++j) {
      cur[j] = story[i - 1] == kept[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    }
    shared[i] = cur[kept.size()];
    std::swap(prev, cur);
  }
  const std::size_t most = shared.back();
  // A word or two in common ("You rest.") does not make a story the one in the log:
  // writing an entry twice is better than leaving one out.
  if (most == 0 || most < std::min<std::size_t>({3, kept.size(), story.size()})) return 0;
  // The earliest end of the run: a new entry that repeats the one before it is new.
  return static_cast<std::size_t>(std::find(shared.begin(), shared.end(), most) - shared.begin());
}

}  // namespace vaun::client
