/*
 * Carries out SheetCtx's drawing steps and the pips helper. Each step draws at the cursor y only
 * when its band meets the clip range, and moves y down either way, so content out of view still
 * takes its space. With a SheetDrawer attached, paragraphs take their layouts from it, and three
 * steps cooperate through its trailing_gap: gap records the space it adds, paragraph clears it,
 * and heading subtracts it before its own top margin. Copies of a SheetCtx, such as two_columns
 * makes, share the painter and drawer but move their own cursors.
 */
#include "sheet/sheet_ctx.h"

#include "sheet/drawer.h"
#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <string>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

ui::TextStyle paragraph_style(std::string_view font_key, float size) {
  ui::TextStyle style;
  style.regular = std::string(font_key);
  // Only "story" has a separate italic face; any other key is used for its own italic, while bold
  // is always story_bold.
  style.italic = font_key == "story" ? "story_italic" : std::string(font_key);
  style.bold = "story_bold";
  style.size = size;
  style.line = 1.45f;
  style.para_gap = 0.4f;
  return style;
}

// The middle of the line's lower-case letters, where a row's mark sits.
float x_height_centre(TTF_Font* font, float top) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  const float x_height =
      font && TTF_GetGlyphMetrics(font, 'x', &minx, &maxx, &miny, &maxy, &advance) ? static_cast<float>(maxy)
                                                                                     : 0.45f * ui::ascent(font);
  return top + ui::ascent(font) - x_height / 2.0f;
}

const char* mark_term(int mark) {
  // Any value other than expertise or proficient reads as "untrained" in the glossary.
  return mark == kExpertise ? "expertise" : mark == kProficient ? "proficient" : "untrained";
}

// An untrained mark is a hollow ring of radius 2.6, a proficient mark a filled dot of radius 3,
// and an expertise mark that dot inside a ring of radius 5.4.
void draw_mark(ui::Painter& painter, int mark, float cx, float cy) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  if (mark == kUntrained) {
    painter.stroke_circle(cx, cy, 2.6f * s, s, theme.color(key::ink_faint));
    return;
  }
  painter.fill_circle(cx, cy, 3.0f * s, theme.color(key::weld));
  if (mark == kExpertise) painter.stroke_circle(cx, cy, 5.4f * s, s, theme.color(key::weld, 0.8f));
}

}  // namespace

void SheetCtx::heading(std::string_view title) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The gap is spent here, so rows drawn after this heading cannot pull the next
  // heading up into them.
  if (drawer) {
    y -= drawer->trailing_gap;
    drawer->trailing_gap = 0.0f;
  }
  // At scale 1, gap() then heading adds 12, takes it back and adds 20, so the title sits 20 pixels
  // below the last item. The heading then takes a 28-pixel band.
  y += 20.0f * s;
  if (visible(y, y + 28.0f * s)) {
    const float t = ui::draw_caps(fit_caps(ui::upper_ascii(title), 11.5f, width), x, y, 11.5f,
                                  theme.color(key::gold_dim), ui::kAlignLeft);
    // The rule is drawn only when width remains past the title and its 10-pixel gap; it is 1
    // scaled pixel tall, 8 pixels below the title's top.
    if (width - t - 10.0f * s > 0.0f) {
      painter.fill_rect(SDL_FRect{x + t + 10.0f * s, y + 8.0f * s, width - t - 10.0f * s, s},
                        theme.color(key::edge, 0.7f));
    }
  }
  y += 28.0f * s;
}

void SheetCtx::paragraph(std::string_view text, std::string_view font_key, float size, SDL_FColor colour) {
  const ui::TextStyle style = paragraph_style(font_key, size);
  float height = 0.0f;
  if (drawer) {
    const ui::TextLayout& layout = drawer->paragraph_layout(text, style, width);
    // Passing the clip band to draw_layout confines this paragraph's drawing to the view.
    ui::draw_layout(layout, style, x, y, colour, -1.0f, clip_top, clip_bottom, 0.0f);
    height = layout.height;
  } else {
    const ui::TextLayout layout =
        ui::layout_text(ui::parse_markup(ui::smart_punctuation(text)), style, width);
    ui::draw_layout(layout, style, x, y, colour, -1.0f, clip_top, clip_bottom, 0.0f);
    height = layout.height;
  }
  y += height;
  // Clearing the gap means a heading after text keeps its full top margin.
  if (drawer) drawer->trailing_gap = 0.0f;
}

void SheetCtx::gap() {
  const float g = 12.0f * Theme::get().scale;
  y += g;
  if (drawer) drawer->trailing_gap = g;
}

void SheetCtx::row(std::string_view label, std::string_view value, int mark, std::string_view tooltip) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float h = 26.0f * s;
  if (visible(y, y + h)) {
    TTF_Font* font = ui::Fonts::get().font("story", 15.5f);
    TTF_Font* numbers = ui::Fonts::get().font("numbers", 15.5f);
    const float top = y + (h - ui::line_height(font)) / 2.0f;
    // A marked row indents its label 16 pixels and puts the mark's centre 4 pixels in.
    const float label_x = mark >= 0 ? x + 16.0f * s : x;
    if (mark >= 0) draw_mark(painter, mark, x + 4.0f * s, x_height_centre(font, top));
    const SDL_FColor colour = theme.color(mark == kUntrained ? key::ink_dim : key::ink);
    const float value_w = ui::measure(numbers, value);
    // The value is measured first, so the label is fitted into what the value and a 10-pixel gap
    // leave.
    const std::string shown = fit_text(font, label, x + width - value_w - 10.0f * s - label_x);
    const float label_w = ui::draw_text(font, shown, label_x, top, colour, ui::kAlignLeft);
    if (mark < 0 && !tooltip.empty()) {
      // Only markless rows with a tooltip get the dotted underline; a mark already shows the row
      // has a tooltip.
      painter.dotted_underline(label_x, label_x + label_w, y + h / 2.0f + ui::line_height(font) / 2.0f + s);
    }
    ui::draw_figures_right(numbers, value, x + width, y + (h - ui::line_height(numbers)) / 2.0f, colour);
    const SDL_FRect area{x, y, width, h};
    // A given tooltip wins. Failing that, a marked row explains its mark, and a markless row
    // without a tooltip gets no zone.
    if (!tooltip.empty()) {
      zone(area, label, value, tooltip);
    } else if (mark >= 0) {
      zone(area, label, value, ui::Glossary::get().lookup("terms", mark_term(mark)));
    }
  }
  y += h;
}

void SheetCtx::two_columns(int count, const std::function<void(SheetCtx&, int)>& draw_item) {
  if (count < 1) return;
  const float s = Theme::get().scale;
  const float d = (width - 34.0f * s) / 2.0f;
  // For example, count 5 gives 3 per column: items 0 to 2 go on the left and 3 and 4 on the right.
  // At width 400 and scale 1 each column is 183 wide, with the rule at x + 200.
  const int per_column = (count + 1) / 2;
  SheetCtx left = *this;
  left.width = d;
  SheetCtx right = *this;
  right.x = x + d + 34.0f * s;
  right.width = d;
  for (int i = 0; i < count; ++i) draw_item(i < per_column ? left : right, i);
  const float bottom = std::max(left.y, right.y);
  // A single item gets no dividing rule.
  if (count > 1 && visible(y, bottom)) {
    painter.fill_rect(SDL_FRect{x + d + 17.0f * s, y + 4.0f * s, s, bottom - y - 8.0f * s},
                      Theme::get().color(key::edge, 0.5f));
  }
  // The cursor continues below the deeper column, moved 3 pixels back up.
  y = bottom - 3.0f * s;
}

void SheetCtx::zone(const SDL_FRect& rect, std::string_view name, std::string_view value, std::string_view tip) const {
  // Only the part of the rectangle inside the clip band becomes a zone, so a row scrolled half
  // under the top claims just its visible part.
  const float top = std::max(rect.y, clip_top);
  const float bottom = std::min(rect.y + rect.h, clip_bottom);
  if (bottom <= top || tip.empty()) return;
  ui::add_tip(name, value, SDL_FRect{rect.x, top, rect.w, bottom - top}, tip);
}

bool SheetCtx::show_all_skills() const { return drawer && drawer->show_all_skills; }

int SheetCtx::minute() const { return drawer ? drawer->minute : -1; }

float pips(ui::Painter& painter, float right, float cy, int filled, int total, SDL_FColor colour) {
  if (total < 1) return right;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // Out-of-range counts are clamped, so filled -1 draws as 0 and 7 of 5 as 5.
  filled = std::clamp(filled, 0, total);
  // Beyond a handful, diamonds would run across the line: one stands for them all.
  const int diamonds = total > kMaxPips ? 1 : total;
  const int lit = total > kMaxPips ? (filled > 0 ? 1 : 0) : filled;
  float p = right - 5.0f * s;
  // Diamonds are drawn right to left 14 pixels apart, and those with index below lit are filled,
  // so filled diamonds gather on the left. For example, 1 of 3 leaves the rightmost two hollow.
  // With 3 diamonds, p ends 47 pixels left of `right`, and the text's right edge is at 44.
  for (int i = diamonds - 1; i >= 0; --i) {
    painter.diamond(p, cy, 4.6f * s, i < lit, colour);
    p -= 14.0f * s;
  }
  TTF_Font* font = ui::Fonts::get().font("ui", 12.5f);
  const std::string text = std::to_string(filled) + " of " + std::to_string(total);
  const float w = ui::draw_text(font, text, p + 3.0f * s, cy - ui::line_height(font) / 2.0f,
                                theme.color(key::ink_faint), ui::kAlignRight);
  return p + 3.0f * s - w;
}

}  // namespace vaun::client
