// One ready-made character as a card: emblem, name, class, what they are like,
// and what they are good at in a line.
#include "create/gate_parts.h"

#include "ui/class_colors.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <string>

namespace vaun::client {

namespace {

using ui::Theme;

std::string capitalised(std::string_view id) {
  std::string out(id);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

ui::TextStyle summary_style() {
  ui::TextStyle style;
  style.size = 15.5f;
  style.line = 1.5f;
  style.para_gap = 0.8f;
  return style;
}

void draw_card_frame(ui::Painter& painter, const SDL_FRect& rect, bool hovered, bool picked) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool lifted = hovered || picked;
  painter.soft_round_rect(SDL_FRect{rect.x, rect.y + 8.0f * s, rect.w, rect.h}, 10.0f * s,
                          (lifted ? 26.0f : 18.0f) * s, theme.color("shadow"));
  painter.fill_round_rect(rect, 10.0f * s, theme.color(lifted ? "card_hover" : "card"));
  const SDL_FColor outline = picked    ? theme.color("gold", 0.9f)
                             : hovered ? theme.color("gold", 0.6f)
                                       : theme.color("card_edge");
  painter.stroke_round_rect(rect, 10.0f * s, s, outline);
}

// Narrow windows make narrow cards: a tagline too long for one line wraps upwards,
// so its last line keeps its place above the action. Returns the top of its
// first line.
float draw_tagline(const Pregen& pregen, const SDL_FRect& rect, float s) {
  ui::TextStyle style;
  style.regular = style.italic = style.bold = "story_italic";
  style.size = 14.5f;
  style.line = 1.2f;
  const ui::TextLayout layout =
      ui::layout_text(ui::parse_markup(pregen_tagline(pregen.id)), style, rect.w - 52.0f * s);
  const float last_top = rect.y + rect.h - 76.0f * s;
  if (layout.lines.empty()) return last_top;
  // Lines are centred in their boxes; place the text, not the box.
  const float inset = (layout.line_height - ui::line_height(ui::Fonts::get().font("story_italic", 14.5f))) / 2.0f;
  const float first_top = last_top - static_cast<float>(layout.lines.size() - 1) * layout.line_height;
  ui::draw_layout(layout, style, rect.x + 26.0f * s, first_top - inset, Theme::get().color("gold_dim"));
  return first_top;
}

// The summary keeps above the tagline however long it is: the card does not grow.
void draw_summary(const Pregen& pregen, const SDL_FRect& rect, float bottom, float s) {
  const ui::TextStyle style = summary_style();
  const ui::TextLayout layout =
      ui::layout_text(ui::parse_markup(ui::smart_punctuation(pregen.summary)), style, rect.w - 52.0f * s);
  const float top = rect.y + 110.0f * s;
  ui::draw_layout(layout, style, rect.x + 26.0f * s, top, Theme::get().color("ink_dim"), -1.0f, top, bottom,
                  12.0f * s);
}

// The name in the display face, smaller when a narrow card cannot hold it.
TTF_Font* name_font(std::string_view name, float width) {
  constexpr float kPoints = 28.0f;
  TTF_Font* font = ui::Fonts::get().font("display", kPoints);
  const float natural = ui::measure(font, name);
  if (natural <= width || natural <= 0.0f) return font;
  return ui::Fonts::get().font("display", std::max(18.0f, kPoints * width / natural));
}

}  // namespace

std::string_view pregen_tagline(std::string_view id) {
  if (id == "fighter") return "Hits hard, holds the line, shrugs off blows.";
  if (id == "rogue") return "Sneaks, talks, opens what is locked.";
  if (id == "wizard") return "Spells that change a scene; fragile up close.";
  return {};
}

void draw_pregen_card(ui::Painter& painter, const Pregen& pregen, SDL_FRect rect, bool hovered, bool picked) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  if (hovered || picked) rect.y -= 4.0f * s;
  draw_card_frame(painter, rect, hovered, picked);

  ui::draw_monogram(painter, pregen.name, capitalised(pregen.id), rect.x + 52.0f * s, rect.y + 54.0f * s, 26.0f * s);

  TTF_Font* name = name_font(pregen.name, rect.w - 92.0f * s - 18.0f * s);
  const float name_top = rect.y + 28.0f * s;
  ui::draw_text(name, pregen.name, rect.x + 92.0f * s, name_top, theme.color("ink"), ui::kAlignLeft);
  ui::draw_text(ui::Fonts::get().font("story_italic", 16.0f), capitalised(pregen.id) + ", level 1",
                rect.x + 92.0f * s, name_top + ui::line_height(name) - 4.0f * s, theme.color("ink_dim"),
                ui::kAlignLeft);

  const float tagline_top = draw_tagline(pregen, rect, s);
  draw_summary(pregen, rect, tagline_top - 8.0f * s, s);
  const float bottom = rect.y + rect.h;
  painter.fill_rect(SDL_FRect{rect.x + 26.0f * s, bottom - 40.0f * s + 7.0f * s, 14.0f * s, s},
                    theme.color("gold", 0.7f));
  const char* action = picked ? "CHOSEN" : hovered ? "WAKE AS THIS ONE" : "CHOOSE";
  ui::draw_caps(action, rect.x + 48.0f * s, bottom - 40.0f * s, 11.0f, theme.color("gold"), ui::kAlignLeft);
}

}  // namespace vaun::client
