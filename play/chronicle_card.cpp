// Chronicle entries: a woven card with a gold title, an ornamented rule, a drop
// cap and italic text, growing line by line as its words are revealed.
#include "play/cards.h"
#include "play/story_view.h"

#include "common/utf8.h"
#include "ui/backdrop.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr std::string_view kOpenQuote = "\xE2\x80\x9C";

// Cubic ease that is flat at both ends: 0 maps to 0, 0.5 to 0.5, 1 to 1. Callers clamp t into [0,
// 1] first.
float smoothstep(float t) { return (3.0f - 2.0f * t) * t * t; }

float pad() { return Theme::get().px(ui::key::chronicle_pad); }

TTF_Font* dropcap_font() { return ui::Fonts::get().font("display", Theme::get().size(ui::key::dropcap_size)); }

// The letters set as the drop cap: the first character, or an opening quote with
// the character after it.
size_t dropcap_length(std::string_view text) {
  size_t n = utf8_next(text, 0);
  // A straight or curly opening quote brings the next character with it, so a text starting with a
  // quote and "The" sets the quote and 'T' as the cap.
  if (text.starts_with(kOpenQuote) || text.starts_with('"')) n = utf8_next(text, n);
  return n;
}

// The drop cap's ink width: a last ASCII glyph's right side bearing is empty space.
float dropcap_ink_width(std::string_view cap) {
  TTF_Font* font = dropcap_font();
  float width = ui::measure(font, cap);
  // Only the last byte is checked. A value under 0x80 means the last character is ASCII, so it can
  // be passed to the font as a glyph code.
  const auto last = static_cast<unsigned char>(cap.back());
  int maxx = 0;
  int advance = 0;
  // advance minus maxx is the blank space after the ink. Subtracting it lets the hanging lines sit
  // close to the cap. With no font, or when the metrics call fails, the full measured width
  // stands.
  if (font && last < 0x80 && TTF_GetGlyphMetrics(font, last, nullptr, &maxx, nullptr, nullptr, &advance)) {
    width -= static_cast<float>(advance - maxx);
  }
  return width;
}

}  // namespace

ui::Backdrop& card_weave() {
  // One backdrop is shared by every chronicle card and created on first use. It lives until the
  // program ends, which is why the header asks for it to be released before the renderer goes
  // away.
  static ui::Backdrop weave;
  return weave;
}

void take_dropcap(EntryLayout& layout, std::string& text) {
  // An empty text leaves the layout with no cap and no hanging indent.
  if (text.empty()) return;
  const size_t n = dropcap_length(text);
  layout.dropcap = text.substr(0, n);
  text.erase(0, n);
  // 1.5 scaled pixels separate the cap's ink from the indented text.
  layout.dropcap_width = dropcap_ink_width(layout.dropcap) + 1.5f * Theme::get().scale;
  // The cap spans two body lines, so exactly those two are indented by its width.
  layout.style.hang_lines = 2;
  layout.style.hang_indent = layout.dropcap_width;
}

// A negative reveal means fully shown. Otherwise it walks the lines, counting pieces, to the line
// that holds the reveal point. e is how much of that line is shown, and the card covers 60% to
// 100% of that line's height plus padding. The result is never less than one line and never more
// than the full height. Example: two lines of four pieces and reveal 6 give e = (6 − 4) / 4 = 0.5,
// so 0.8 of the second line is covered.
float chronicle_height(const EntryLayout& layout, float reveal) {
  if (reveal < 0.0f) return layout.height;
  const float lh = layout.layout.line_height;
  int before = 0;
  for (const ui::LayoutLine& line : layout.layout.lines) {
    const int count = static_cast<int>(line.pieces.size());
    // A reveal that falls exactly at a line's end picks that line with e = 1.
    if (static_cast<float>(before + count) >= reveal) {
      const float e = count > 0 ? std::clamp((reveal - static_cast<float>(before)) / static_cast<float>(count), 0.0f, 1.0f)
                                : 1.0f;
      const float h = layout.head + line.y + (0.6f + 0.4f * e) * lh + pad();
      return std::min(std::max(h, layout.head + lh + pad()), layout.height);
    }
    before += count;
  }
  // A reveal past every piece shows the whole card.
  return layout.height;
}

namespace {

// One selvage: a row of short stripes in thread and madder. While the card grows
// a shuttle sweeps along it and brightens what it passes.
void draw_selvage(ui::Painter& painter, const SDL_FRect& row, float alpha, float growth) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float sweep = row.x + row.w * growth;
  const float step = 3.0f * s;
  int i = 0;
  for (float x = row.x; x < row.x + row.w; x += step, ++i) {
    float a = 1.0f;
    if (growth < 1.0f) {
      // Stripes ahead of the shuttle show at 15%. Within 60 scaled pixels of it they gain up to
      // 1.6, so a stripe right at the shuttle reaches 2.6; the std::min in the colour call caps
      // that at full opacity.
      a = (x > sweep ? 0.15f : 1.0f) + 1.6f * std::clamp(1.0f - std::fabs(x - sweep) / (60.0f * s), 0.0f, 1.0f);
    }
    // Stripes alternate between thread at 0.6 and madder at 0.35 strength.
    const bool thread = i % 2 == 0;
    const SDL_FColor c =
        theme.color(thread ? ui::key::thread : ui::key::madder, std::min((thread ? 0.6f : 0.35f) * alpha * a, 1.0f));
    // The last stripe is cut short at the row's end.
    painter.fill_rect(SDL_FRect{x, row.y, std::min(step, row.x + row.w - x), row.h}, c);
  }
}

bool overlaps_clip(const ui::Painter& painter, const SDL_FRect& row) {
  // It compares only the vertical extent, and only with the innermost clip.
  if (painter.clips.empty()) return true;
  const SDL_Rect& c = painter.clips.back();
  return row.y < static_cast<float>(c.y + c.h) && row.y + row.h > static_cast<float>(c.y);
}

void draw_woven_card(ui::Painter& painter, const SDL_FRect& box, float alpha, bool selvages, float growth) {
  const Theme& theme = Theme::get();
  card_weave().draw(painter, box, theme.color(ui::key::card), theme.size(ui::key::card_weave_strength), alpha, false);
  if (!selvages) return;
  // Each selvage is a 5-pixel row, one along the top edge and one along the bottom.
  const float h = 5.0f * theme.scale;
  // The card is drawn once per fade band; only the bands that hold a selvage draw it.
  for (const SDL_FRect row : {SDL_FRect{box.x, box.y, box.w, h}, SDL_FRect{box.x, box.y + box.h - h, box.w, h}}) {
    if (overlaps_clip(painter, row)) draw_selvage(painter, row, alpha, growth);
  }
}

void draw_card_background(ui::Painter& painter, const SDL_FRect& box, float appear, float growth, float clip_top,
                          float clip_bottom, float fade) {
  const float bottom = box.y + box.h;
  // Once the card's bottom is within 0.6 of a fade band past the top clip, only the words are
  // drawn. Between 0.6 and one full band the card is drawn without selvages.
  if (bottom < clip_top + 0.6f * fade) return;  // nearly out of view: words only
  const bool selvages = bottom > clip_top + fade;
  painter.draw_faded(box, clip_top, clip_bottom, fade, [&](const SDL_FRect& r, float k) {
    // Band factor k from 0.25 to 0.6 is eased into w: at k = 0.425, w = 0.5. Bands whose strength
    // w × appear is 0.15 or less are skipped, and selvages appear only where w is above 0.5.
    const float w = smoothstep(std::clamp((k - 0.25f) / 0.35f, 0.0f, 1.0f));
    const float b = w * appear;
    if (b > 0.15f) draw_woven_card(painter, r, b, selvages && w > 0.5f, growth);
  });
}

void draw_title(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
                float width, float appear, float clip_top, float clip_bottom, float fade) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float t = y + 22.0f * s;
  // The title fades within one fade band of either clip edge, measured from its top at t and from
  // 16 scaled pixels below that.
  const float alpha = appear * std::clamp(std::min(clip_bottom - t, t + 16.0f * s - clip_top) / fade, 0.0f, 1.0f);
  TTF_Font* font = ui::Fonts::get().font("smallcaps", theme.size(ui::key::chronicle_title_size));
  // An entry with no label is titled "Dawn".
  ui::draw_tracked(font, entry.label.empty() ? "Dawn" : entry.label, x + width / 2.0f, t,
                   theme.color(ui::key::gold, alpha), 1.5f * s, ui::kAlignCenter);
  painter.divider(x + layout.inset, x + width - layout.inset, t + 34.0f * s, theme.color(ui::key::gold, 0.5f * alpha),
                  true);
}

void draw_dropcap(const EntryLayout& layout, float x, float top, float alpha) {
  if (layout.dropcap.empty()) return;
  const Theme& theme = Theme::get();
  TTF_Font* body = ui::Fonts::get().font(layout.style.italic, layout.style.size);
  const float lh = layout.layout.line_height;
  // This is the second body line's baseline: the first line's ascent, with the font centred in the
  // line height, plus one more line. The two-line cap therefore rests on it.
  const float baseline = top + ui::ascent(body) + (lh - ui::line_height(body)) / 2.0f + lh;
  TTF_Font* cap = dropcap_font();
  // Setting the cap's top at the baseline minus its own ascent aligns the two baselines. It is
  // drawn 2 scaled pixels left of the text inset.
  ui::draw_text(cap, layout.dropcap, x + layout.inset - 2.0f * theme.scale, baseline - ui::ascent(cap),
                theme.color(ui::key::thread, alpha), ui::kAlignLeft);
}

}  // namespace

void draw_chronicle(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
                    float width, float reveal, float age, float clip_top, float clip_bottom) {
  const Theme& theme = Theme::get();
  const float fade = theme.px(ui::key::entry_edge_fade);
  // The card fades in while age runs from 0 to 0.35, and its shuttle sweeps while age runs from 0
  // to 0.7, eased.
  const float appear = std::clamp(age / 0.35f, 0.0f, 1.0f);
  const float growth = smoothstep(std::clamp(age / 0.7f, 0.0f, 1.0f));
  const SDL_FRect box{x, y, width, chronicle_height(layout, reveal)};
  draw_card_background(painter, box, appear, growth, clip_top, clip_bottom, fade);
  draw_title(painter, entry, layout, x, y, width, appear, clip_top, clip_bottom, fade);

  const float top = y + layout.head;
  // The cap is at half strength right on a clip edge and at full strength half a fade band inside
  // it.
  const float edge = std::clamp(std::min(clip_bottom - top, top - clip_top) / fade + 0.5f, 0.0f, 1.0f);
  // The cap fades in with the first revealed piece, and shows fully when reveal is negative.
  draw_dropcap(layout, x, top, std::min(edge, appear) * (reveal < 0.0f ? 1.0f : std::clamp(reveal, 0.0f, 1.0f)));
  ui::draw_layout(layout.layout, layout.style, x + layout.inset, top, theme.color(ui::key::ink_soft), reveal, clip_top,
                  clip_bottom, fade);
}

}  // namespace vaun::client
