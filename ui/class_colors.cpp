/*
 * Picks a theme colour by class name, takes up to two word initials from a UTF-8 name, and draws
 * the emblem from both: a tile-coloured disc crossed by a faint grid in the class colour, ringed
 * in thread colour, with the initials centred on it. All three functions read the theme for
 * colours and scale.
 */
#include "ui/class_colors.h"

#include "common/text.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::ui {

SDL_FColor class_colour(std::string_view class_name) {
  const std::string c = client::to_lower(class_name);
  // Only the three groups change it; unlisted or empty class names keep gold.
  ColorKey k = key::gold;
  if (c == "fighter" || c == "barbarian" || c == "paladin") k = key::madder;
  if (c == "wizard" || c == "sorcerer" || c == "warlock") k = key::woad;
  if (c == "rogue" || c == "ranger" || c == "druid") k = key::weld;
  return Theme::get().color(k);
}

std::string monogram_initials(std::string_view name) {
  std::string initials;
  int count = 0;
  for (const CodePoint& cp : decode_utf8(name)) {
    if (count == 2) break;
    // A code point starts a word at offset 0 or right after a space byte; spaces themselves are
    // skipped, so "Ann  Lee" gives "AL".
    const bool starts_word = cp.offset == 0 || name[cp.offset - 1] == ' ';
    if (!starts_word || cp.value == ' ') continue;
    initials.append(name.substr(cp.offset, cp.length));
    ++count;
  }
  return initials;
}

void draw_monogram(Painter& painter, std::string_view name, std::string_view class_name, float cx, float cy,
                   float r) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const SDL_FColor k = class_colour(class_name);
  painter.fill_circle(cx, cy, r, theme.color(key::tile));
  // Seven lines each way, 0.22 r apart. o is the half-chord of a circle of 0.86 r, keeping lines
  // inside the disc; at i = 3, h = 0.66 r and o is about 0.55 r.
  for (int i = -3; i <= 3; ++i) {
    const float h = 0.22f * static_cast<float>(i) * r;
    const float o = std::sqrt(std::max(0.86f * r * 0.86f * r - h * h, 0.0f));
    painter.line(cx + h, cy - o, cx + h, cy + o, 2.0f * s, with_alpha(k, 0.16f));
    // Horizontal threads alternate between two strengths, odd offsets fainter.
    painter.line(cx - o, cy + h, cx + o, cy + h, 2.0f * s, with_alpha(k, i % 2 != 0 ? 0.1f : 0.22f));
  }
  painter.stroke_circle(cx, cy, r, 1.5f * s, theme.color(key::thread, 0.8f));
  // The point size is taken in unscaled units, so r is divided by s first.
  TTF_Font* font = Fonts::get().font("display", r / s * 0.78f);
  // Text top at cy minus half the line height centres the initials vertically.
  draw_text(font, monogram_initials(name), cx, cy - line_height(font) / 2.0f, theme.color(key::ink), kAlignCenter);
}

}  // namespace vaun::ui
