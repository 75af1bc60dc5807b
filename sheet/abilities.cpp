// The six ability tiles of the full layout and the narrow layout's compact header.
#include "sheet/vitals.h"

#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

// Six tiles share `w` with five gaps of 7*s, so each tile is (w - 35s)/6 wide; with w = 600 and s
// = 1 that is about 94.2. Slot `i` from `slot(ability)` places the tile at x + i*(t + 7s). The
// return leaves 22*s below the 76*s tiles.
float draw_ability_tiles(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float t = (w - 35.0f * s) / 6.0f;
  const float h = 76.0f * s;
  for (Ability ability : ALL_ABILITIES) {
    const size_t i = slot(ability);
    const SDL_FRect tile{x + static_cast<float>(i) * (t + 7.0f * s), y, t, h};
    const float cx = tile.x + t / 2.0f;
    const bool proficient = c.saves.contains(ability);
    painter.fill_round_rect(tile, 6.0f * s, theme.color(key::tile));
    // A saving-throw proficiency is marked by a small dot in the tile's top-right corner, and the
    // ability label is drawn less faint.
    if (proficient) painter.fill_circle(tile.x + t - 5.0f * s, y + 5.0f * s, 2.2f * s, theme.color(key::weld));
    ui::draw_caps(ability_key(ability), cx, y + 8.0f * s, 10.0f,
                  theme.color(proficient ? key::ink_dim : key::ink_faint), ui::kAlignCenter);
    const std::string modifier = ui::signed_number(c.modifier(ability));
    const std::string score = std::to_string(c.score(ability));
    // The modifier shrinks from 23 down to no less than 10 so that it fits the tile less 2*s on
    // each side; the score below works the same way, from 13 down to 8.
    TTF_Font* big = shrink_to_fit("numbers_big", 23.0f, 10.0f, modifier, t - 4.0f * s);
    ui::draw_text(big, modifier, cx, y + 25.0f * s, theme.color(key::ink), ui::kAlignCenter);
    TTF_Font* small = shrink_to_fit("numbers", 13.0f, 8.0f, score, t - 4.0f * s);
    ui::draw_text(small, score, cx, y + 54.0f * s, theme.color(key::ink_faint), ui::kAlignCenter);
    std::string tip = "**" + std::string(ability_name(ability)) + " " + score + "** (modifier " + modifier + ")";
    if (proficient) tip += "\n" + ui::Glossary::get().lookup("terms", "save tile");
    ui::add_tip(ability_name(ability), modifier, tile, tip);
  }
  return y + 98.0f * s;
}

float draw_compact_header(ui::Painter& painter, const Character& c, float x, float y, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* name = ui::Fonts::get().font("display", 24.0f);
  const float baseline = y + ui::ascent(name);
  const std::string vitals =
      std::to_string(c.hp) + " / " + std::to_string(c.hp_max) + " HP    AC " + std::to_string(c.ac);
  // Figures of any size keep to the line; the name gives way to them.
  TTF_Font* numbers = shrink_to_fit("numbers", 16.0f, 9.0f, vitals, w);
  // The vitals are drawn first, right-aligned, so that their width is known; their top is shifted
  // so that both fonts sit on the name's baseline.
  const float vitals_w = ui::draw_text(numbers, vitals, x + w, baseline - ui::ascent(numbers),
                                       theme.color(key::ink_dim), ui::kAlignRight);
  ui::draw_text(name, fit_text(name, c.name, w - vitals_w - 12.0f * s), x, y, theme.color(key::ink), ui::kAlignLeft);

  const float bar_y = y + ui::line_height(name) + 4.0f * s;
  painter.fill_round_rect(SDL_FRect{x, bar_y, w, 6.0f * s}, 3.0f * s, theme.color(key::track));
  if (c.hp_max > 0) {
    // The bar fraction is clamped to 0..1, so 5 of 20 HP fills a quarter and overhealing fills it
    // all. At 0 HP or below only the track shows; any positive fraction is at least 6*s wide so
    // its rounded ends stay whole.
    const float f = std::clamp(static_cast<float>(c.hp) / static_cast<float>(c.hp_max), 0.0f, 1.0f);
    if (f > 0.0f) {
      painter.fill_round_rect(SDL_FRect{x, bar_y, std::max(f * w, 6.0f * s), 6.0f * s}, 3.0f * s,
                              theme.color(key::madder));
    }
  }
  return bar_y + 20.0f * s;
}

}  // namespace vaun::client
