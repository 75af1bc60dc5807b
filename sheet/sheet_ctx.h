#pragma once

// The small layout toolkit every block of the sheet's scrolling body draws with:
// a cursor that moves down as headings, paragraphs, rows and columns are drawn.

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <string_view>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

class SheetDrawer;

// Row marks: none, untrained, proficient, expertise.
enum RowMark : int { kNoMark = -1, kUntrained = 0, kProficient = 1, kExpertise = 2 };

// The per-frame drawing context of the sheet's body. Through `drawer` the blocks
// reach the skills toggle, the clock's minute and the space the last item left;
// without a drawer those read as false, -1 and 0 and are not written.
struct SheetCtx {
  ui::Painter& painter;
  float x = 0.0f;
  float width = 0.0f;
  float y = 0.0f;  // the running cursor: each block draws at y and moves it down
  SheetDrawer* drawer = nullptr;
  // The band of the body in view. Blocks outside it still move the cursor but
  // draw nothing and declare no tooltip zones, so long lists cost little and a
  // zone scrolled under the sheet's top cannot claim the pointer there.
  float clip_top = -1e9f;
  float clip_bottom = 1e9f;

  // An upper-case title with a rule to the right; a gap just before it is taken back.
  void heading(std::string_view title);
  // Rich text in the markup of the story, wrapped at `width`.
  void paragraph(std::string_view text, std::string_view font_key, float size, SDL_FColor colour);
  void gap();
  // One 26-pixel line: a mark, a label and a right-aligned value, explained by `tooltip`
  // (or, when that is empty and there is a mark, by what the mark means).
  void row(std::string_view label, std::string_view value, int mark, std::string_view tooltip);
  // `count` items in two columns with a rule between, the left one taking the odd one out.
  void two_columns(int count, const std::function<void(SheetCtx&, int)>& draw_item);

  bool visible(float top, float bottom) const { return bottom >= clip_top && top <= clip_bottom; }
  // A tooltip zone, only where it is in view: the words shown there (`name`, with
  // a figure as its `value`), explained by `tip`. Nothing without a tip.
  void zone(const SDL_FRect& rect, std::string_view name, std::string_view value, std::string_view tip) const;
  bool show_all_skills() const;
  int minute() const;
};

// Diamonds for limited uses, right-aligned at `right`, followed on their left by
// "filled of total". Returns the left end of what was drawn (`right` when total < 1).
// More uses than fit as diamonds show one diamond and the count.
float pips(ui::Painter& painter, float right, float cy, int filled, int total, SDL_FColor colour);

// The most diamonds pips draws one by one.
inline constexpr int kMaxPips = 10;

}  // namespace vaun::client
