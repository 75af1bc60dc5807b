#pragma once

#include <compare>
#include <cstddef>
#include <vector>

namespace vaun::client {

// A place in the story's text: an entry, one of its spans (a word piece, a drop
// cap, a card's title, a roll row) and a byte within that span. Span indices do
// not depend on the column's width, so a place survives a resize.
struct TextPos {
  size_t entry = 0;
  size_t span = 0;
  size_t byte = 0;
  auto operator<=>(const TextPos&) const = default;
};

// The text from `from` up to, not including, `to`.
struct TextRange {
  TextPos from;
  TextPos to;
  bool empty() const { return !(from < to); }
};

// What the story view marks behind its text: the player's selection and the
// places a search found, the current one stronger.
struct StoryMarks {
  TextRange selection;
  std::vector<TextRange> found;
  int current = -1;  // index into `found`, or -1
};

}  // namespace vaun::client
