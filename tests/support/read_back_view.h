// What a reader sees of a story with entries read back from the log above the kept
// ones: the entry at the top of their place, and whether an entry is wholly in sight.
// Entries are named by their first sentence ("Entry 12").
#pragma once

#include "play/story_view.h"

#include <string>
#include <string_view>
#include <vector>

namespace vaun::test {

inline std::string entry_name(const client::StoryEntry& entry) { return entry.text.substr(0, entry.text.find('.')); }

// The entry at the top of `rect` and how far into it the top falls.
struct TopLine {
  std::string entry;
  float into = 0.0f;
};

inline TopLine top_line(const client::StoryView& view, const std::vector<client::StoryEntry>& story,
                        const SDL_FRect& rect) {
  const float older_top = view.content_top - view.older.height;
  for (size_t i = 0; i < view.older.layouts.size(); ++i) {
    const client::EntryLayout& l = view.older.layouts[i];
    if (older_top + l.y + l.height >= rect.y) return TopLine{entry_name(view.older.entries[i]), rect.y - (older_top + l.y)};
  }
  if (!view.kept_shown()) return TopLine{};
  for (size_t i = 0; i < view.layouts.size() && i < story.size(); ++i) {
    const client::EntryLayout& l = view.layouts[i];
    if (view.content_top + l.y + l.height >= rect.y) return TopLine{entry_name(story[i]), rect.y - (view.content_top + l.y)};
  }
  return TopLine{};
}

// The entry read back under that name lies wholly inside `rect`.
inline bool read_back_in_sight(const client::StoryView& view, std::string_view name, const SDL_FRect& rect) {
  const float older_top = view.content_top - view.older.height;
  for (size_t i = 0; i < view.older.layouts.size(); ++i) {
    const client::EntryLayout& l = view.older.layouts[i];
    const float y = older_top + l.y;
    if (entry_name(view.older.entries[i]) == name) return y >= rect.y && y + l.height <= rect.y + rect.h;
  }
  return false;
}

}  // namespace vaun::test
