/*
 * Draws the fixed top of the character sheet and works out the strings and bar geometry it needs.
 * draw_identity lays out the monogram, the name (first shrunk, then cut), the identity line and
 * the upper-cased background line. draw_vitals chains the hit-point numbers, then either the
 * hit-point bar or the death saves, then the hit-dice row and the four combat tiles. Each draw
 * function takes a top y and returns the y where the next block starts, so the call order in
 * draw_vitals fixes the vertical layout. Hover tips are registered with ui::add_tip alongside the
 * drawing, and every length is multiplied by the theme's scale s.
 */
#include "sheet/vitals.h"

#include "sheet/sheet_ctx.h"
#include "sheet/text_fit.h"
#include "ui/emblem.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// Separator placed between the parts of the identity and background lines, padded with two spaces
// on each side.
constexpr std::string_view kDot = "  \xC2\xB7  ";

// Glossary text from the "terms" section, used as the body of most tips in this file.
std::string term(std::string_view name) { return ui::Glossary::get().lookup("terms", name); }

// Draws `text` with its baseline at `baseline`; returns its width.
float draw_on_baseline(TTF_Font* font, std::string_view text, float x, float baseline, SDL_FColor colour,
                       int align) {
  // ui::draw_text places text by its top, so subtracting the ascent puts the baseline at
  // `baseline`; this is what lets the 15- and 22-point number fonts in draw_hp_numbers sit on one
  // line.
  return ui::draw_text(font, text, x, baseline - ui::ascent(font), colour, align);
}

// The small " / max  +temp" part is drawn first, right-aligned at the row's end, and its returned
// width right-aligns the big current value just left of it, so together they end flush at x + w on
// the baseline 12·s below y. For hp 7, hp_max 12 and hp_temp 3 the row reads "7 / 12  +3", with
// the small part in the temporary colour.
void draw_hp_numbers(const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float baseline = y + 12.0f * s;
  ui::draw_caps("HIT POINTS", x, baseline - ui::ascent(ui::caps_font(11.0f)), 11.0f, theme.color(key::ink_faint),
                ui::kAlignLeft);
  // Temporary hit points appear only from 1 up; at 0 or below the suffix is left out and the small
  // part stays faint.
  std::string rest = " / " + std::to_string(c.hp_max);
  if (c.hp_temp >= 1) rest += "  +" + std::to_string(c.hp_temp);
  const float rest_w = draw_on_baseline(ui::Fonts::get().font("numbers", 15.0f), rest, x + w, baseline,
                                        theme.color(c.hp_temp >= 1 ? key::temp : key::ink_faint), ui::kAlignRight);
  draw_on_baseline(ui::Fonts::get().font("numbers_big", 22.0f), std::to_string(c.hp), x + w - rest_w, baseline,
                   theme.color(key::ink), ui::kAlignRight);
  // The tip's "every 5" matches the step hp_notches uses for the bar below.
  std::string tip = "**Hit points " + std::to_string(c.hp) + " of " + std::to_string(c.hp_max) + "**\n" +
                    term("hit points") + " The notches on the bar mark every 5.";
  if (c.hp_temp >= 1) tip += "\n" + term("temp hp");
  // The zone starts 10·s above y and is 44·s tall, so it reaches y + 34·s and also covers the bar,
  // which draw_vitals places 24·s lower and 10·s tall.
  const SDL_FRect zone{x, y - 10.0f * s, w, 44.0f * s};
  ui::add_tip("Hit points", std::to_string(c.hp) + rest, zone, tip);
}

// The fill starts one bar height left of the span and is clipped to it, so only its right end
// shows a round cap. The track colour is painted first so the translucent temporary colour lies
// over it rather than over the hit-point fill. The stripe clip stops b/2 short of the end, where
// the round cap begins.
void draw_temp_hatch(ui::Painter& painter, const SDL_FRect& bar, const BarSpan& span) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float b = bar.h;
  const float left = bar.x + span.start;
  const float len = span.end - span.start;
  painter.push_clip(SDL_FRect{left, bar.y, len, b});
  const SDL_FRect under{left - b, bar.y, len + b, b};
  painter.fill_round_rect(under, b / 2.0f, theme.color(key::track));
  painter.fill_round_rect(under, b / 2.0f, theme.color(key::temp, 0.35f));
  painter.pop_clip();
  painter.push_clip(SDL_FRect{left, bar.y, std::max(len - b / 2.0f, 0.0f), b});
  const SDL_FColor stripe = theme.color(key::temp, 0.85f);
  // Diagonals from bottom-left to top-right, one every 4·s, starting b to the left so the first
  // one already crosses the clip edge; the clip trims whatever runs past.
  for (float p = left - b; p < bar.x + span.end; p += 4.0f * s) painter.line(p, bar.y + b, p + b, bar.y, 1.1f * s, stripe);
  painter.pop_clip();
}

// n is hp_max but at least 1, so a record with hp_max 0 never divides by zero. The fill is
// w·clamp(hp/n, 0, 1); with w 200, hp_max 40 and hp 10 it is 50. Temporary hit points take
// temp·w/n, capped at w, placed by temp_span after the fill, and the notches go last so they cut
// through both.
void draw_hp_bar(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float b = 10.0f * s;
  painter.fill_round_rect(SDL_FRect{x, y, w, b}, 5.0f * s, theme.color(key::track));
  const float n = c.hp_max < 2 ? 1.0f : static_cast<float>(c.hp_max);
  const float f = w * std::clamp(static_cast<float>(c.hp) / n, 0.0f, 1.0f);
  // The fill is widened to at least b so a small share still shows its round cap; 0 or negative
  // hit points give f 0 and no fill at all.
  if (f > 0.0f) painter.fill_round_rect(SDL_FRect{x, y, std::max(f, b), b}, 5.0f * s, theme.color(key::madder));
  const float t = std::min(static_cast<float>(c.hp_temp) * w / n, w);
  if (t > 0.0f) {
    // With w 200, hp_max 40, hp 35 and temp 10, f is 175 and t is 50; the span would end at 225,
    // so temp_span moves it back to 150–200, over the end of the fill.
    if (auto span = temp_span(f, t, w)) draw_temp_hatch(painter, SDL_FRect{x, y, w, b}, *span);
  }
  const SDL_FColor notch = theme.color(key::bg, 0.7f);
  for (float at : hp_notches(c.hp_max, w, 3.0f * s)) {
    // Each notch is 1·s wide and inset 1·s from the bar's top and bottom; its offset passes
    // through ui::nearest before drawing.
    painter.fill_rect(SDL_FRect{x + ui::nearest(at), y + s, s, b - 2.0f * s}, notch);
  }
}

// Three markers 16 apart, the first centred 12 after `text_end`; `mark` draws a spent one.
template <typename Mark>
void death_markers(ui::Painter& painter, float text_end, float cy, int count, const Mark& mark) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  for (int i = 0; i < 3; ++i) {
    const float cx = text_end + 12.0f * s + static_cast<float>(i) * 16.0f * s;
    if (i < count) {
      mark(cx);
    } else {
      painter.stroke_circle(cx, cy, 4.5f * s, 1.2f * s, theme.color(key::ink_faint));
    }
  }
}

// Everything is centred vertically on cy = y + 9·s, with text tops half a line height above it.
// The hit-dice text is cut to w/2 − 60·s so it keeps clear of the exhaustion note centred at x +
// w/2, while inspiration sits against the right edge. The row always advances 32·s, whether or not
// exhaustion is shown.
float draw_hit_dice_row(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story", 14.5f);
  const float lh = ui::line_height(font);
  const float cy = y + 9.0f * s;
  const float top = cy - lh / 2.0f;
  const float under = cy + lh / 2.0f + s;

  const std::string dice = "Hit dice  " + std::to_string(c.hit_dice_left) + c.hit_die + " left";
  const float dice_w = ui::draw_text(font, fit_text(font, dice, w / 2.0f - 60.0f * s), x, top,
                                     theme.color(key::ink_dim), ui::kAlignLeft);
  painter.dotted_underline(x, x + ui::measure(font, "Hit dice"), under);
  ui::add_tip(dice, "", SDL_FRect{x, y, dice_w, 20.0f * s}, term("hit dice"));

  const float icon_x = x + w - 9.0f * s;
  const bool lit = c.inspiration;
  const SDL_FColor ray = theme.color(lit ? key::sun : key::ink_faint);
  if (lit) {
    painter.glow(icon_x, cy, 11.0f * s, theme.color(key::sun, 0.3f));
    painter.fill_circle(icon_x, cy, 4.0f * s, theme.color(key::sun));
  } else {
    painter.stroke_circle(icon_x, cy, 4.0f * s, 1.2f * s, ray);
  }
  // Eight rays, one every 45 degrees, running from radius 6·s to 8·s around a core of radius 4·s.
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.7854f;
    painter.line(icon_x + 6.0f * s * std::cos(a), cy + 6.0f * s * std::sin(a), icon_x + 8.0f * s * std::cos(a),
                 cy + 8.0f * s * std::sin(a), s, ray);
  }
  const float word_w = ui::draw_text(font, "Inspiration", icon_x - 12.0f * s, top,
                                     theme.color(lit ? key::ink : key::ink_faint), ui::kAlignRight);
  const float word_x = icon_x - 12.0f * s - word_w;
  painter.dotted_underline(word_x, word_x + word_w, under);
  // The tip zone starts at the word and reaches 20·s past its end, so it also takes in the icon
  // and its rays, centred 12·s right of the word.
  const SDL_FRect inspiration{word_x, cy - 10.0f * s, word_w + 20.0f * s, 20.0f * s};
  ui::add_tip("Inspiration", lit ? "yes" : "no", inspiration, term("inspiration"));

  // Shown only from level 1 up; its tip text comes from the glossary's "conditions" section rather
  // than "terms".
  if (c.exhaustion >= 1) {
    const std::string level = std::to_string(c.exhaustion);
    ui::draw_text(font, "Exhaustion " + level, x + w / 2.0f, top, theme.color(key::madder), ui::kAlignCenter);
    ui::add_tip("Exhaustion", level, SDL_FRect{x + w / 2.0f - 50.0f * s, y, 100.0f * s, 20.0f * s},
                ui::Glossary::get().lookup("conditions", "exhaustion"));
  }
  return y + 32.0f * s;
}

// One combat tile: the big value, its caps label and the tip body; the label doubles as the tip's
// title.
struct CombatTile {
  std::string value;
  const char* label;
  std::string tooltip;
};

// Tile indices 0, 1 and 2 draw a shield, a star and a boot; any other index draws two chevrons
// stacked 6.5·s apart. The order matches the tiles array in draw_combat_row: armour, initiative,
// speed, proficiency.
void draw_combat_icon(ui::Painter& painter, int tile, float cx, float y) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const SDL_FColor c = theme.color(key::gold_dim);
  switch (tile) {
    case 0: painter.icon_shield(cx, y + 10.0f * s, 9.0f * s, c); break;
    case 1: painter.icon_star(cx, y + 10.0f * s, 9.0f * s, c); break;
    case 2: painter.icon_boot(cx, y + 10.0f * s, 8.0f * s, c); break;
    default:
      for (int j = 0; j < 2; ++j) {
        const float u = y + 5.0f * s + 6.5f * s * static_cast<float>(j);
        const SDL_FPoint chevron[3] = {{cx - 8.0f * s, u + 5.0f * s}, {cx, u - 2.0f * s}, {cx + 8.0f * s, u + 5.0f * s}};
        painter.polyline(chevron, 1.3f * s, c);
      }
      break;
  }
}

// Four equal columns, each centring its icon, value and label on cx. The value font starts at 22
// points and shrinks toward 11 to fit the column less 4·s; shrink_to_fit scales by available over
// natural width, so a value 60 wide in a 40-wide space gets 22·40/60 ≈ 14.7 points. The row
// advances 78·s, 6·s more than each tip zone.
float draw_combat_row(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  std::string armor = term("armor");
  // With an armour-class note the tip gains a starred first line with the value and the note ahead
  // of the glossary text; without one it is the glossary text alone.
  if (!c.ac_note.empty()) armor = "**Armor Class " + std::to_string(c.ac) + "** (" + c.ac_note + ")\n" + armor;
  const CombatTile tiles[4] = {
      {std::to_string(c.ac), "ARMOR", armor},
      {ui::signed_number(c.initiative()), "INITIATIVE", term("initiative")},
      {std::to_string(c.speed), "SPEED", term("speed")},
      {ui::signed_number(proficiency_bonus(c.level)), "PROFICIENCY", term("proficiency")},
  };
  const float tile_w = w / 4.0f;
  for (int i = 0; i < 4; ++i) {
    const float left = x + static_cast<float>(i) * tile_w;
    const float cx = left + tile_w / 2.0f;
    draw_combat_icon(painter, i, cx, y);
    const CombatTile& tile = tiles[i];
    TTF_Font* big = shrink_to_fit("numbers_big", 22.0f, 11.0f, tile.value, tile_w - 4.0f * s);
    ui::draw_text(big, tile.value, cx, y + 24.0f * s, theme.color(key::ink), ui::kAlignCenter);
    ui::draw_caps(fit_caps(tile.label, 9.5f, tile_w), cx, y + 54.0f * s, 9.5f, theme.color(key::ink_faint),
                  ui::kAlignCenter);
    ui::add_tip(tile.label, tile.value, SDL_FRect{left, y, tile_w, 72.0f * s}, tile.tooltip);
  }
  return y + 78.0f * s;
}

}  // namespace

// Builds species, separator, class and level, separator, subclass, leaving out an empty species or
// subclass together with its separator. An empty class is replaced by the word "Level", so a
// record holding only level 1 gives "Level 1".
std::string identity_line(const Character& c) {
  std::string line;
  if (!c.species.empty()) line = c.species + std::string(kDot);
  line += c.class_.empty() ? std::string("Level") : c.class_;
  line += " " + std::to_string(c.level);
  if (!c.subclass.empty()) line += std::string(kDot) + c.subclass;
  return line;
}

std::string background_line(const Character& c) {
  std::string line = c.background;
  // The separator goes in only when both parts are present: alignment alone gives just the
  // alignment, and two empty fields give an empty line.
  if (!c.alignment.empty()) line += (line.empty() ? std::string() : std::string(kDot)) + c.alignment;
  return ui::upper_ascii(line);
}

// The monogram sits on the left and the three text lines start 72·s in, sharing the remaining
// width as `room`. The name is first shrunk, to no less than min(points, 20) so that floor never
// exceeds the theme size, and fit_text then cuts whatever still overflows at that size. The block
// always advances 86·s.
float draw_identity(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui::draw_monogram(painter, c.name, c.class_, x + 28.0f * s, y + 30.0f * s, 28.0f * s);
  const float left = x + 72.0f * s;
  const float room = w - 72.0f * s;
  const float points = theme.size(key::sheet_name_size);
  TTF_Font* name = shrink_to_fit("display", points, std::min(points, 20.0f), c.name, room);
  ui::draw_text(name, fit_text(name, c.name, room), left, y - 4.0f * s, theme.color(key::ink), ui::kAlignLeft);
  // The second line keeps its place whatever size the name was drawn at.
  const float second = y - 6.0f * s + ui::line_height(ui::Fonts::get().font("display", points));
  TTF_Font* italic = ui::Fonts::get().font("story_italic", 16.0f);
  ui::draw_text(italic, fit_text(italic, identity_line(c), room), left, second, theme.color(key::ink_dim),
                ui::kAlignLeft);
  ui::draw_caps(fit_caps(background_line(c), 10.5f, room), left, second + ui::line_height(italic) + 2.0f * s, 10.5f,
                theme.color(key::ink_faint), ui::kAlignLeft);
  return y + 86.0f * s;
}

// At 0 or fewer hit points the death saves replace the bar and return their own, taller y;
// otherwise the 10·s bar is followed by a 14·s gap.
float draw_vitals(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const float s = Theme::get().scale;
  draw_hp_numbers(c, x, y, w);
  y += 24.0f * s;
  if (c.hp > 0) {
    draw_hp_bar(painter, c, x, y, w);
    y += 10.0f * s + 14.0f * s;
  } else {
    y = draw_death_saves(painter, c, x, y, w);
  }
  y = draw_hit_dice_row(painter, c, x, y, w);
  return draw_combat_row(painter, c, x, y, w);
}

// Counts are clamped to 0–3 before use, so the "of 3" text and the markers stay in range: 5
// failures show as "Failed 3 of 3" with three crosses. Saves start at x and failures at the middle
// plus 14·s, each marker run beginning after its measured text. The explanatory paragraph starts
// 26·s below y, and the returned y is where note.y stands after it, plus 12·s.
float draw_death_saves(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story", 14.5f);
  const float cy = y + 9.0f * s;
  const float top = cy - ui::line_height(font) / 2.0f;
  const int saved = shown_death_saves(c.death_successes);
  const int failed = shown_death_saves(c.death_failures);
  const SDL_FColor ink = theme.color(key::ink);

  const float saved_w = ui::draw_text(font, "Saved " + std::to_string(saved) + " of 3", x, top, ink, ui::kAlignLeft);
  death_markers(painter, x + saved_w, cy, saved,
                [&](float cx) { painter.fill_circle(cx, cy, 5.0f * s, theme.color(key::weld)); });
  const float fx = x + w / 2.0f + 14.0f * s;
  const float failed_w = ui::draw_text(font, "Failed " + std::to_string(failed) + " of 3", fx, top, ink, ui::kAlignLeft);
  const float h = 4.5f * s;
  const SDL_FColor cross = theme.color(key::madder_text);
  death_markers(painter, fx + failed_w, cy, failed, [&](float cx) {
    painter.line(cx - h, cy - h, cx + h, cy + h, 1.8f * s, cross);
    painter.line(cx - h, cy + h, cx + h, cy - h, 1.8f * s, cross);
  });
  ui::add_tip("Death saves",
              "saved " + std::to_string(saved) + " of 3, failed " + std::to_string(failed) + " of 3",
              SDL_FRect{x, y - 4.0f * s, w, 22.0f * s}, term("death saves"));

  SheetCtx note{painter, x, w, y + 26.0f * s};
  note.paragraph("Each turn you roll: 10 or more is a save. Three saves and you hold on; three failures and you die.",
                 "story_italic", 13.5f, theme.color(key::ink_dim));
  return note.y + 12.0f * s;
}

// Offsets are k·width/n for each multiple k of 5 strictly below hp_max, so the bar's own end never
// gets a notch. With hp_max 23 and width 230 the spacing is 50 and the notches fall at 50, 100,
// 150 and 200; with hp_max 200 and width 100 the spacing is 2.5, below a min_spacing of 3, so none
// are returned.
std::vector<float> hp_notches(int hp_max, float width, float min_spacing) {
  std::vector<float> out;
  const float n = hp_max < 2 ? 1.0f : static_cast<float>(hp_max);
  if (5.0f * width / n < min_spacing) return out;
  for (int k = 5; k < hp_max; k += 5) out.push_back(static_cast<float>(k) * width / n);
  return out;
}

// A span running past the bar's end is moved back to end at width, never starting before 0. Start
// 175, length 50, width 200 gives 150–200; a length over the width gives 0 to width; a zero or
// negative length gives nullopt.
std::optional<BarSpan> temp_span(float start, float length, float width) {
  if (start + length > width) start = std::max(width - length, 0.0f);
  const float end = std::min(start + length, width);
  if (start >= end) return std::nullopt;
  return BarSpan{start, end};
}

// Negative counts show as 0 and anything above 3 as 3.
int shown_death_saves(int count) { return std::clamp(count, 0, 3); }

}  // namespace vaun::client
