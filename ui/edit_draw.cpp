// A text field's selection, caret and single line of words.
#include "ui/edit_draw.h"

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <string_view>

namespace vaun::ui {

void draw_line_selection(Painter& painter, TTF_Font* font, const TextEdit& e, size_t start, size_t end, float x,
                         float top, float height) {
  // Without a selection nothing is drawn.
  if (!has_selection(e)) return;
  const size_t size = e.text.size();
  end = std::min(end, size);
  const size_t from = std::clamp(selection_start(e), start, end);
  const size_t to = std::clamp(selection_end(e), start, end);
  // True when the selection starts on or before this line's end and carries on past it.
  const bool past_end = selection_start(e) <= end && selection_end(e) > end;
  if (from == to && !past_end) return;
  const std::string_view text(e.text);
  const float x0 = x + measure(font, text.substr(start, from - start));
  float x1 = x + measure(font, text.substr(start, to - start));
  // The highlight runs on by 0.3 of the line height to show the selected line break.
  if (past_end) x1 += 0.3f * height;
  painter.fill_rect(SDL_FRect{x0, top, x1 - x0, height}, Theme::get().color(key::thread, 0.3f));
}

void record_drawn(TextEdit& e, const Painter& painter, const SDL_FRect& rect, const SDL_FRect& caret) {
  e.caret = caret;
  // With no clip, the whole rectangle counts as shown.
  if (painter.clips.empty()) {
    e.drawn = rect;
    return;
  }
  const SDL_Rect& c = painter.clips.back();
  const float left = std::max(rect.x, static_cast<float>(c.x));
  const float top = std::max(rect.y, static_cast<float>(c.y));
  const float right = std::min(rect.x + rect.w, static_cast<float>(c.x + c.w));
  const float bottom = std::min(rect.y + rect.h, static_cast<float>(c.y + c.h));
  // The rectangle is cut to the innermost clip, with zero width or height when they do not
  // overlap.
  e.drawn = SDL_FRect{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
}

void draw_field_line(Painter& painter, TextEdit& e, const FieldLine& line) {
  // settle runs before the caret's position is measured.
  settle(e);
  const float s = Theme::get().scale;
  const float h = line_height(line.font);
  const std::string_view text(e.text);
  const float caret_x = measure(line.font, text.substr(0, e.cursor));
  // The caret stays in view: a long text shows the part that holds it.
  const float shift = std::max(caret_x + 2.0f * s - line.room, 0.0f);
  const float x = line.x - shift;
  painter.push_clip(SDL_FRect{line.x, line.box.y, std::max(line.room, 0.0f), line.box.h});
  draw_line_selection(painter, line.font, e, 0, e.text.size(), x, line.top + s, h - 2.0f * s);
  draw_text(line.font, text, x, line.top, line.ink, kAlignLeft);
  painter.pop_clip();
  if (line.show_caret) {
    // The caret's x is rounded to a whole pixel so it stays a sharp line.
    painter.fill_rect(SDL_FRect{nearest(x + caret_x), line.top + 2.0f * s, 1.5f * s, h - 4.0f * s}, line.caret);
  }
  // The caret is recorded at the shifted x, where it was drawn.
  record_drawn(e, painter, line.box, SDL_FRect{x + caret_x, line.top, 0.0f, h});
}

}  // namespace vaun::ui
