// Places in the story's text when the story lets its oldest entries go.
#include "play/text_range.h"

#include <algorithm>
#include <utility>

namespace vaun::client {

TextPos pos_after_trim(TextPos pos, size_t gone) {
  // A place inside a dropped entry falls to the default place, the start of what is kept: with
  // gone 3, entry 1 becomes {0,0,0}, and entry 5 span 2 becomes entry 2 span 2.
  if (pos.entry < gone) return TextPos{};
  pos.entry -= gone;
  return pos;
}

TextRange range_after_trim(TextRange range, size_t gone) {
  // A range ending at or before {gone,0,0} lay wholly in dropped entries; one reaching past it
  // keeps its tail, its start pulled to the front.
  if (range.empty() || range.to <= TextPos{gone, 0, 0}) return TextRange{};
  return TextRange{pos_after_trim(range.from, gone), pos_after_trim(range.to, gone)};
}

void found_after_trim(std::vector<TextRange>& found, int& current, size_t gone) {
  if (gone == 0) return;
  const bool had_current = current >= 0 && current < static_cast<int>(found.size());
  int before_current = 0;  // places dropped before the current one
  std::vector<TextRange> kept;
  kept.reserve(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    const TextRange moved = range_after_trim(found[i], gone);
    if (moved.empty()) {
      // Counts the current range too when it goes, so the subtraction below can reach 0 and max
      // keeps it there.
      if (had_current && static_cast<int>(i) <= current) ++before_current;
      continue;
    }
    kept.push_back(moved);
  }
  found = std::move(kept);
  if (found.empty()) {
    current = -1;
  } else if (had_current) {
    current = std::max(current - before_current, 0);
  }
}

}  // namespace vaun::client
