// Wrapping and drawing the input box.
#include "ui/input_box.h"

#include "common/utf8.h"
#include "ui/edit_draw.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vaun::ui {

using client::utf8_continuation;
using client::utf8_next;

namespace {

// At most four wrapped lines show at once; the box's height stops growing there and the view
// scrolls to keep the caret inside it.
constexpr size_t kVisibleLines = 4;

// The metrics every part of the box agrees on.
struct BoxMetrics {
  TTF_Font* font = nullptr;
  float s = 1.0f;
  float pad = 0.0f;
  float mark_room = 0.0f;  // the thread mark before the words
  float line_h = 0.0f;  // the font's line height
  float step = 0.0f;    // distance between lines
};

// Read from the theme on each call, so a scale change takes effect on the next measure or draw.
// The line step is the line height times 1.25, rounded: a 20 px line gives a 25 px step.
BoxMetrics box_metrics() {
  const Theme& theme = Theme::get();
  BoxMetrics m;
  m.s = theme.scale;
  m.font = ui::Fonts::get().font("story", theme.size(ui::key::input_size));
  m.pad = theme.px(ui::key::input_pad);
  m.mark_room = theme.px(ui::key::input_mark_room);
  m.line_h = ui::line_height(m.font);
  m.step = ui::nearest(1.25f * m.line_h);
  return m;
}

// Where the next line starts after a line that ended at `end`.
size_t next_line_start(std::string_view text, size_t end) {
  // Only the single space or newline that ended a line is skipped, so "ab cd" broken after "ab"
  // (end 2) resumes at 3. A second space would start the next line.
  if (end < text.size() && (text[end] == ' ' || text[end] == '\n')) return end + 1;
  return end;
}

// The last character boundary in (lo, hi) whose prefix fits, or lo; `hi` is known
// too wide. A binary search, as a long unbroken word would cost a measurement per
// character.
size_t longest_fit(std::string_view text, size_t pos, size_t lo, size_t hi, float width,
                   const MeasureText& measure) {
  // The loop keeps lo as a prefix end that fits (or the one-character minimum) and hi as one too
  // wide. mid is backed up to a character start so a multi-byte character is never split, and the
  // search ends when no boundary lies strictly between them.
  while (true) {
    size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && utf8_continuation(text[mid])) --mid;
    if (mid == lo) return lo;
    if (measure(text.substr(pos, mid - pos)) > width) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
}

// The end of the longest stretch from `pos` up to `hard_end` that fits: broken at
// the last space that fits, or inside a word that fits no line, never before the
// first character.
size_t fit_line(std::string_view text, size_t pos, size_t hard_end, float width,
                const MeasureText& measure) {
  // Starts from the whole hard line and, while it is too wide, cuts back to the last space before
  // the current end.
  size_t end = hard_end;
  while (end > pos && measure(text.substr(pos, end - pos)) > width) {
    const size_t space = text.substr(0, end).rfind(' ');
    // No space after pos means the first word alone is too wide, so it is broken mid-word. At
    // least one character is always kept so wrapping advances.
    if (space == std::string_view::npos || space <= pos) {
      const size_t least = utf8_next(text, pos);
      return end > least ? longest_fit(text, pos, least, end, width, measure) : end;
    }
    end = space;
  }
  return end;
}

}  // namespace

// Each newline-separated stretch is wrapped on its own, and the result always holds at least one
// line. "ab\n" gives {0,2} and then an empty {3,3}, where the caret can sit after the newline.
std::vector<LineRange> wrap_input(std::string_view text, float width, const MeasureText& measure) {
  std::vector<LineRange> lines;
  size_t pos = 0;
  while (true) {
    const size_t feed = text.find('\n', pos);
    const size_t hard_end = feed == std::string_view::npos ? text.size() : feed;
    size_t end = fit_line(text, pos, hard_end, width, measure);
    // An empty stretch, such as the gap between two newlines, still becomes a line of its own.
    if (end == pos) end = hard_end;
    lines.push_back(LineRange{pos, end});
    if (end >= text.size()) break;
    pos = next_line_start(text, end);
  }
  return lines;
}

// The last line whose range holds the cursor wins. Where a word was broken with no skipped
// character, as in {0,4} and {4,8}, cursor 4 belongs to the second line.
size_t caret_line(const std::vector<LineRange>& lines, size_t cursor) {
  size_t found = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].start <= cursor && cursor <= lines[i].end) found = i;
  }
  return found;
}

// Scrolls as little as keeps the caret visible: top 0, caret row 5, four visible gives top 2. Top
// is then capped so no empty rows show below the last line when lines were removed.
size_t scrolled_top(size_t top, size_t caret, size_t line_count, size_t visible) {
  if (caret < top) top = caret;
  if (caret >= top + visible) top = caret + 1 - visible;
  const size_t last_top = line_count > visible ? line_count - visible : 0;
  return std::min(top, last_top);
}

// When the hint shows, 118 scaled pixels are kept free at the right, so the words wrap short of
// the hint and of the notice drawn in its place.
float InputBox::wrap_width(float width) const {
  const BoxMetrics m = box_metrics();
  float w = width - 2.0f * m.pad - m.mark_room;
  if (!text.empty() && show_hint) w -= 118.0f * m.s;
  return w;
}

std::vector<LineRange> InputBox::wrapped(float width) const {
  TTF_Font* font = box_metrics().font;
  return wrap_input(text, wrap_width(width), [font](std::string_view t) { return ui::measure(font, t); });
}

// An empty text still wraps to one line, so the box never collapses below one row.
float InputBox::height(float width) const {
  const BoxMetrics m = box_metrics();
  const size_t lines = std::min(wrapped(width).size(), kVisibleLines);
  return 2.0f * m.pad + static_cast<float>(lines) * m.step;
}

namespace {

void draw_thread_mark(ui::Painter& p, const BoxMetrics& m, float x0, float mid, bool active) {
  const SDL_FColor c = Theme::get().color(ui::key::thread, active ? 0.85f : 0.4f);
  p.line(x0, mid, x0 + 13.0f * m.s, mid, 1.3f * m.s, c);
  p.stroke_circle(x0 + 1.5f * m.s, mid, 2.2f * m.s, m.s, c);
}

void draw_caret(ui::Painter& p, const BoxMetrics& m, float x, float top) {
  p.fill_rect(SDL_FRect{ui::nearest(x), top + 2.0f * m.s, 1.5f * m.s, m.line_h - 2.0f * m.s},
              Theme::get().color(ui::key::thread));
}

}  // namespace

void InputBox::draw(ui::Painter& painter, const SDL_FRect& rect, float time) {
  now = time;
  // Settle runs first, so the text, cursor and selection used below are already up to date for
  // this frame.
  ui::settle(*this);
  const Theme& theme = Theme::get();
  const BoxMetrics m = box_metrics();
  const float s = m.s;
  const bool active = can_send;
  const float radius = theme.px(ui::key::input_radius);
  ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id(name),
                                     .role = ui::Role::TextField,
                                     .name = name,
                                     .value = text,
                                     .rect = rect,
                                     .states = show_caret ? ui::kFocused : uint8_t{0},
                                     .action = ui::Action::Edit});
  painter.fill_round_rect(rect, radius, theme.color(ui::key::input_bg));
  painter.stroke_round_rect(rect, radius, s, theme.color(ui::key::input_edge, active ? 1.0f : 0.5f));

  const float left = rect.x + m.pad + m.mark_room;
  const float top = rect.y + m.pad;
  draw_thread_mark(painter, m, rect.x + m.pad, top + m.line_h / 2.0f, active);
  // The caret shows for the first 0.65 s of each 1.1 s cycle counted from the last edit, so typing
  // restarts it visible.
  const float blink = std::fmod(now - last_edit, 1.1f);
  const bool caret_on = show_caret && blink < 0.65f;
  // A redraw is asked for at the next blink change: with blink at 0.3 the caret is on, and the
  // redraw comes 0.35 s later.
  if (show_caret) ui::redraw_area_at(now + (caret_on ? 0.65f : 1.1f) - blink, rect);

  if (text.empty()) {
    TTF_Font* italic = ui::Fonts::get().font("story_italic", theme.size(ui::key::input_size));
    ui::draw_text(italic, placeholder, left, top, theme.color(ui::key::ink_faint, active ? 1.0f : 0.7f),
                  ui::kAlignLeft);
    // With no text there is nothing to scroll, so the view returns to the first line.
    top_line = 0;
    if (caret_on) draw_caret(painter, m, left - 3.0f * s, top);
    ui::record_drawn(*this, painter, rect, SDL_FRect{left - 3.0f * s, top, 0.0f, m.line_h});
  } else {
    const std::vector<LineRange> lines = wrapped(rect.w);
    const size_t caret_row = caret_line(lines, cursor);
    top_line = scrolled_top(top_line, caret_row, lines.size(), kVisibleLines);
    const SDL_FColor ink = theme.color(active ? ui::key::ink : ui::key::ink_dim);
    const size_t last = std::min(lines.size(), top_line + kVisibleLines);
    for (size_t i = top_line; i < last; ++i) {
      const float y = top + static_cast<float>(i - top_line) * m.step;
      // An unfocused field keeps its selection but does not show it.
      if (show_caret) ui::draw_line_selection(painter, m.font, *this, lines[i].start, lines[i].end, left, y, m.line_h);
      const std::string_view line = std::string_view(text).substr(lines[i].start, lines[i].end - lines[i].start);
      ui::draw_text(m.font, line, left, y, ink, ui::kAlignLeft);
    }
    const LineRange& at = lines[caret_row];
    // The caret's x is the measured width of its line from the line start up to the cursor.
    const float x = left + ui::measure(m.font, std::string_view(text).substr(at.start, cursor - at.start));
    const float y = top + static_cast<float>(caret_row - top_line) * m.step;
    if (caret_on) draw_caret(painter, m, x, y);
    ui::record_drawn(*this, painter, rect, SDL_FRect{x, y, 0.0f, m.line_h});
  }

  TTF_Font* ui_font = ui::Fonts::get().font("ui", 12.0f);
  // Bottom labels are placed right to left: each one moves `right` past its width plus a gap, so
  // the byte counter lands left of the notice or hint.
  float right = rect.x + rect.w - m.pad;
  const float label_top = rect.y + rect.h - 9.0f * s - ui::line_height(ui_font);
  if (now < notice_until && !notice.empty()) {
    // Stands where the hint does, so the text never wraps differently for it.
    const float w = ui::draw_text(ui_font, notice, right, label_top, theme.color(ui::key::madder_text),
                                  ui::kAlignRight);
    ui::add_text(notice, SDL_FRect{right - w, label_top, w, ui::line_height(ui_font)});
    right -= w + 14.0f * s;
    ui::redraw_area_at(notice_until, rect);
  } else if (!text.empty() && show_hint) {
    const char* hint = active ? "Enter to send" : "wait for the Vaun";
    const float w = ui::draw_text(ui_font, hint, right, label_top, theme.color(ui::key::ink_faint), ui::kAlignRight);
    ui::add_text(hint, SDL_FRect{right - w, label_top, w, ui::line_height(ui_font)});
    right -= w + 14.0f * s;
  }
  // The counter appears once the text passes three quarters of max_bytes, compared in whole
  // numbers. With max 1000 it shows from 751 bytes, as "249 left", and falls to zero rather than
  // wrapping if the text is longer.
  if (text.size() * 4 > max_bytes * 3) {
    const size_t left_bytes = max_bytes > text.size() ? max_bytes - text.size() : 0;
    const std::string room = std::to_string(left_bytes) + " left";
    const float w = ui::draw_text(ui_font, room, right, label_top, theme.color(ui::key::gold_dim), ui::kAlignRight);
    ui::add_text(room, SDL_FRect{right - w, label_top, w, ui::line_height(ui_font)});
  }
}

}  // namespace vaun::ui
