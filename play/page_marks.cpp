// What the play screen paints over the whole page: the character being down,
// the lost connection, and the narrow layout's sheet tab and drawer overlay.
#include "play/play_screen.h"
#include "play/spoken.h"

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace vaun::client {

using ui::Theme;

void draw_down_vignette(ui::Painter& painter, const SDL_FRect& r, float now) {
  // The pulse swings between 0 and 1 every two seconds (sin of now·π), so the edge tint runs from
  // 0.1 to 0.18 alpha: at now 0.5 it is 0.18, at now 1.5 it is 0.1.
  const float pulse = 0.5f + 0.5f * std::sin(now * std::numbers::pi_v<float>);
  ui::redraw_next();
  const SDL_FColor c = Theme::get().color(ui::key::madder, 0.1f + 0.08f * pulse);
  const SDL_FColor clear = ui::with_alpha(c, 0.0f);
  // Each band is 22% of the page's shorter side; a 1000 by 600 page gets 132-pixel bands, and the
  // four overlap at the corners, which therefore read darker.
  const float b = 0.22f * std::min(r.w, r.h);
  painter.gradient_v(SDL_FRect{r.x, r.y, r.w, b}, c, clear);
  painter.gradient_v(SDL_FRect{r.x, r.y + r.h - b, r.w, b}, clear, c);
  painter.gradient_h(SDL_FRect{r.x, r.y, b, r.h}, c, clear);
  painter.gradient_h(SDL_FRect{r.x + r.w - b, r.y, b, r.h}, clear, c);
}

// Draws a band across the top of the story with the lost-connection words, a rule to each side of
// them and a pulsing flourish just left of them.
void draw_lost_connection(ui::Painter& painter, const SDL_FRect& story, float now) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float x = story.x;
  const float y = story.y;
  const float w = story.w;
  TTF_Font* font = ui::Fonts::get().font("story_italic", 15.5f);
  const std::string_view text = kLostWords;
  const float tw = ui::measure(font, text);
  // The words sit 14 units right of centre so the flourish and the left rule's end fit before
  // them.
  const float left = x + w / 2.0f - tw / 2.0f + 14.0f * s;
  const float top = y + 10.0f * s;
  const float mid = top + ui::line_height(font) / 2.0f;
  const float band = ui::line_height(font) + 14.0f * s;

  // The story scrolls away under the band.
  const SDL_FColor bg = theme.color(ui::key::bg);
  // An opaque band, then an 18-unit fade, so story words scrolling up vanish under the notice
  // instead of crossing it.
  painter.fill_rect(SDL_FRect{x, y, w, band + 6.0f * s}, bg);
  painter.gradient_v(SDL_FRect{x, y + band + 6.0f * s, w, 18.0f * s}, bg, ui::with_alpha(bg, 0.0f));

  // Half the rule's full length: the text's width plus 200 units, but never nearer than 40 units
  // to either side; tw 200, w 700, s 1 gives min(400, 620) / 2 = 200.
  const float r = std::min(tw + 200.0f * s, w - 80.0f * s) / 2.0f;
  const SDL_FColor edge = theme.color(ui::key::edge);
  painter.line(x + w / 2.0f - r, mid, left - 36.0f * s, mid, s, edge);
  painter.line(left + tw + 10.0f * s, mid, x + w / 2.0f + r, mid, s, edge);
  ui::redraw_next();
  painter.flourish(left - 20.0f * s, mid, theme.color(ui::key::madder_text),
                   3.0f + 4.0f * (0.5f + 0.5f * std::sin(now * 2.5f)));
  ui::draw_text(font, text, left, top, theme.color(ui::key::ink_dim), ui::kAlignLeft);
  ui::add_text(text, SDL_FRect{left, top, tw, ui::line_height(font)});
}

void PlayScreen::draw_sheet_tab(ui::Painter& painter, const Model& model, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const Character& c = model.character;
  TTF_Font* numbers = ui::Fonts::get().font("numbers", 14.0f);
  const std::string hp = std::to_string(c.hp) + "/" + std::to_string(c.hp_max);
  // The width is the hit-point text plus room for the dot before it and the caps label after it.
  const float w = ui::measure(numbers, hp) + 104.0f * s;
  const float h = theme.px(ui::key::pill_height);
  // Kept in tab_rect because handle_play_event toggles the drawer on a press inside it.
  tab_rect = SDL_FRect{rect.x + rect.w - w - 20.0f * s, rect.y + 24.0f * s, w, h};
  painter.fill_round_rect(tab_rect, h / 2.0f, theme.color(drawer_open ? ui::key::gold_bg : ui::key::tile));
  painter.stroke_round_rect(tab_rect, h / 2.0f, s, theme.color(ui::key::edge));

  const float cy = tab_rect.y + tab_rect.h / 2.0f;
  // A red mark when the character needs looking after.
  if (!c.conditions.empty() || static_cast<int64_t>(c.hp) * 2 < c.hp_max) {
    painter.fill_circle(tab_rect.x + 19.0f * s, cy, 3.5f * s, theme.color(ui::key::madder));
  } else {
    painter.stroke_circle(tab_rect.x + 19.0f * s, cy, 3.0f * s, s, theme.color(ui::key::ink_faint));
  }
  const float top = cy - ui::line_height(numbers) / 2.0f;
  // The drawn width places the caps label 24 units after the numbers.
  const float nw = ui::draw_text(numbers, hp, tab_rect.x + 29.0f * s, top, theme.color(ui::key::ink), ui::kAlignLeft);
  ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id("sheet tab"),
                                     .role = ui::Role::Button,
                                     .name = drawer_open ? "Close the sheet" : "Open the sheet",
                                     .value = hp,
                                     .rect = tab_rect,
                                     .states = drawer_open ? ui::kChecked : uint8_t{0},
                                     .action = ui::Action::Toggle});
  ui::draw_caps(drawer_open ? "CLOSE" : "SHEET", tab_rect.x + 29.0f * s + nw + 24.0f * s,
                top + ui::ascent(numbers) - ui::ascent(ui::caps_font(11.0f)), 11.0f, theme.color(ui::key::gold),
                ui::kAlignLeft);
}

void PlayScreen::draw_drawer_overlay(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float top,
                                     float bottom, float sheet_width, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The drawer is never wider than the page; it hugs the right edge between top and bottom.
  const float w = std::min(rect.w, sheet_width);
  painter.fill_rect(SDL_FRect{rect.x, top, rect.w, bottom - top}, theme.color(ui::key::shadow, 0.55f));
  ui::frame_nodes().cover(SDL_FRect{rect.x, top, rect.w, bottom - top});
  // Kept for handle_play_event, which closes the drawer on a press outside this rect.
  drawer_rect = SDL_FRect{rect.x + rect.w - w, top, w, bottom - top};
  painter.soft_round_rect(drawer_rect, 4.0f * s, 24.0f * s, theme.color(ui::key::shadow));
  sheet.draw(painter, model, drawer_rect, now, dt);
  painter.fill_rect(SDL_FRect{drawer_rect.x, bottom - s, w, s}, theme.color(ui::key::edge));
}

}  // namespace vaun::client
