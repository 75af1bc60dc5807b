// The part of the story a reveal changes from one frame to the next: the words
// fading in and the few after them, across the column. A renderer that keeps its
// last frame redraws only that, so a long reveal costs its lines, not the window.
#include "play/story_view.h"

#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

using ui::Theme;

namespace {

// The top and bottom (relative to the text's top) of the lines holding pieces
// `first` to `last`.
std::pair<float, float> lines_of(const ui::TextLayout& layout, int first, int last) {
  float top = -1.0f;
  float bottom = 0.0f;
  int counted = 0;
  for (const ui::LayoutLine& line : layout.lines) {
    const int next = counted + static_cast<int>(line.pieces.size());
    if (next > first && counted <= last) {
      if (top < 0.0f) top = line.y;
      bottom = line.y + layout.line_height;
    }
    counted = next;
  }
  return {std::max(top, 0.0f), bottom};
}

// What entries draw beyond the column on either side (a card's edge, a mark).
float column_margin() { return 12.0f * Theme::get().scale; }

// Kinds whose look beyond their words depends on the reveal (the thread line of
// the player's words and a reward's diamond fade in with the first words, cards
// unfold): their whole box while that lasts.
bool whole_entry(const StoryEntry& entry, float reveal) {
  if (entry.kind == "roll" || entry.kind == "chronicle") return true;
  return reveal < 3.0f;
}

}  // namespace

float StoryView::reveal_rate_of(const EntryLayout& layout) const {
  const float pieces = static_cast<float>(layout.layout.pieces) + 1.0f;
  // A very long entry speeds up rather than hold the view for minutes.
  return std::max(reveal_rate * Theme::get().size(ui::key::reveal_wps), pieces / kLongestRevealSeconds);
}

SDL_FRect StoryView::reveal_area(const Model& model, const SDL_FRect& rect, float x, float width, float top) const {
  SDL_FRect area{};
  bool any = false;
  for (size_t i = settled; i < layouts.size() && i < model.story.size(); ++i) {
    const EntryLayout& l = layouts[i];
    const float r = reveal_progress(model.story[i], l);
    if (r < 0.0f) continue;
    float from = top + l.y;
    float to = from + l.height;
    if (!whole_entry(model.story[i], r)) {
      const int first = static_cast<int>(std::floor(r));
      const int last = static_cast<int>(std::floor(r + reveal_rate_of(l) * kRevealAheadSeconds)) + 1;
      const auto [line_top, line_bottom] = lines_of(l.layout, first, last);
      // Half a line either way holds what a glyph draws beyond its line.
      const float margin = l.layout.line_height / 2.0f;
      from = top + l.y + l.head + line_top - margin;
      to = top + l.y + l.head + line_bottom + margin;
    }
    const SDL_FRect band{x - column_margin(), from, width + 2.0f * column_margin(), to - from};
    if (any) {
      SDL_GetRectUnionFloat(&area, &band, &area);
    } else {
      area = band;
      any = true;
    }
  }
  SDL_FRect inside{};
  if (!any || !SDL_GetRectIntersectionFloat(&area, &rect, &inside)) return SDL_FRect{};
  return inside;
}

SDL_FRect StoryView::column_band(const SDL_FRect& rect, float x, float width) {
  const SDL_FRect band{x - column_margin(), rect.y, width + 2.0f * column_margin(), rect.h};
  SDL_FRect inside{};
  if (!SDL_GetRectIntersectionFloat(&band, &rect, &inside)) return SDL_FRect{};
  return inside;
}

SDL_FRect StoryView::entry_area(size_t i, const SDL_FRect& rect, float x, float width, float top) const {
  const EntryLayout& l = layouts[i];
  const SDL_FRect box{x - column_margin(), top + l.y, width + 2.0f * column_margin(), l.height};
  SDL_FRect inside{};
  return SDL_GetRectIntersectionFloat(&box, &rect, &inside) ? inside : SDL_FRect{};
}

SDL_FRect StoryView::weave_area(const SDL_FRect& rect, float x, float width, float top) const {
  const float s = Theme::get().scale;
  // The loom's line, its rows woven above it, and the words below it.
  const float line = top + content_height + kWeaveBelow * s;
  const SDL_FRect box{x - column_margin(), line - 32.0f * s, width + 2.0f * column_margin(), 80.0f * s};
  SDL_FRect inside{};
  return SDL_GetRectIntersectionFloat(&box, &rect, &inside) ? inside : SDL_FRect{};
}

SDL_FRect StoryView::scrollbar_track(const SDL_FRect& rect) {
  const float s = Theme::get().scale;
  return SDL_FRect{rect.x + rect.w - 18.0f * s, rect.y + 8.0f * s, 3.0f * s, rect.h - 16.0f * s};
}

}  // namespace vaun::client
