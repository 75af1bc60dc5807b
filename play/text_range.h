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

// When the story lets its oldest entries go, places move down by that many
// entries. A place in an entry that went moves to the start of what is left.
TextPos pos_after_trim(TextPos pos, size_t gone);

// What is left of a range once the first `gone` entries went: nothing when it
// lay wholly in them, else its part in the entries kept.
TextRange range_after_trim(TextRange range, size_t gone);

// Found places once the first `gone` entries went: those in them are dropped,
// and `current` keeps to its own place, or to the first place left when its own
// went (-1 when none is left).
void found_after_trim(std::vector<TextRange>& found, int& current, size_t gone);

}  // namespace vaun::client
