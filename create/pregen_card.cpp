// One ready-made character as a card: emblem, name, class, what they are like,
// and what they are good at in a line.
#include "create/gate_parts.h"

#include "ui/emblem.h"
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

float pad() { return Theme::get().px(ui::key::pregen_pad); }

void draw_card_frame(ui::Painter& painter, const SDL_FRect& rect, bool hovered, bool picked) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool lifted = hovered || picked;
  painter.soft_round_rect(SDL_FRect{rect.x, rect.y + 8.0f * s, rect.w, rect.h}, 10.0f * s,
                          (lifted ? 26.0f : 18.0f) * s, theme.color(ui::key::shadow));
  painter.fill_round_rect(rect, 10.0f * s, theme.color(lifted ? ui::key::card_hover : ui::key::card));
  const SDL_FColor outline = picked    ? theme.color(ui::key::gold, 0.9f)
                             : hovered ? theme.color(ui::key::gold, 0.6f)
                                       : theme.color(ui::key::card_edge);
  painter.stroke_round_rect(rect, 10.0f * s, s, outline);
}

// Narrow windows make narrow cards: a tagline too long for one line wraps upwards,
// so its last line keeps its place above the action. Returns the top of its
// first line.
const ui::TextStyle kTaglineStyle{.regular = "story_italic", .italic = "story_italic", .bold = "story_italic",
                                  .size = 14.5f, .line = 1.2f};
const ui::TextStyle kSummaryStyle{.size = 15.5f, .line = 1.5f, .para_gap = 0.8f};

ui::TextLayout tagline_layout(const Pregen& pregen, float card_width) {
  return ui::layout_text(ui::parse_markup(pregen_tagline(pregen.id)), kTaglineStyle, card_width - 2.0f * pad());
}

ui::TextLayout summary_layout(const Pregen& pregen, float card_width) {
  return ui::layout_text(ui::parse_markup(ui::smart_punctuation(pregen.summary)), kSummaryStyle,
                         card_width - 2.0f * pad());
}

float draw_tagline(const Pregen& pregen, const SDL_FRect& rect, float s) {
  const ui::TextStyle& style = kTaglineStyle;
  const ui::TextLayout layout = tagline_layout(pregen, rect.w);
  const float last_top = rect.y + rect.h - 76.0f * s;
  if (layout.lines.empty()) return last_top;
  // Lines are centred in their boxes; place the text, not the box.
  const float inset = (layout.line_height - ui::line_height(ui::Fonts::get().font("story_italic", 14.5f))) / 2.0f;
  const float first_top = last_top - static_cast<float>(layout.lines.size() - 1) * layout.line_height;
  ui::draw_layout(layout, style, rect.x + pad(), first_top - inset, Theme::get().color(ui::key::gold_dim));
  return first_top;
}

// The summary keeps above the tagline however long it is: the card does not grow.
void draw_summary(const Pregen& pregen, const SDL_FRect& rect, float bottom, float s) {
  const ui::TextStyle& style = kSummaryStyle;
  const ui::TextLayout layout = summary_layout(pregen, rect.w);
  const float top = rect.y + 110.0f * s;
  ui::draw_layout(layout, style, rect.x + pad(), top, Theme::get().color(ui::key::ink_dim), -1.0f, top, bottom,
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

float pregen_card_height(const Pregen& pregen, float width) {
  const float s = Theme::get().scale;
  const ui::TextLayout tagline = tagline_layout(pregen, width);
  const float tagline_above = tagline.lines.empty() ? 0.0f
                                                    : static_cast<float>(tagline.lines.size() - 1) * tagline.line_height;
  // Summary from 110 down, 8 clear of the tagline, whose last line stands 76 above the bottom.
  return 110.0f * s + summary_layout(pregen, width).height + 8.0f * s + tagline_above + 76.0f * s;
}

std::string_view pregen_tagline(std::string_view id) {
  if (id == "fighter") return "Hits hard, holds the line, shrugs off blows.";
  if (id == "rogue") return "Sneaks, talks, opens what is locked.";
  if (id == "wizard") return "Spells that change a scene; fragile up close.";
  return {};
}

void draw_pregen_card(ui::Painter& painter, const Pregen& pregen, SDL_FRect rect, bool hovered, bool picked) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  if (hovered || picked) rect.y -= kCardLift * s;
  draw_card_frame(painter, rect, hovered, picked);

  // A ready-made character's id is its class.
  ui::draw_monogram(painter, pregen.name, pregen.id, rect.x + 52.0f * s, rect.y + 54.0f * s, 26.0f * s);

  // Name and class stand right of the emblem.
  const float text_left = 92.0f * s;
  const float text_x = rect.x + text_left;
  TTF_Font* name = name_font(pregen.name, rect.w - text_left - 18.0f * s);
  const float name_top = rect.y + 28.0f * s;
  ui::draw_text(name, pregen.name, text_x, name_top, theme.color(ui::key::ink), ui::kAlignLeft);
  ui::draw_text(ui::Fonts::get().font("story_italic", 16.0f), capitalised(pregen.id) + ", level 1", text_x,
                name_top + ui::line_height(name) - 4.0f * s, theme.color(ui::key::ink_dim), ui::kAlignLeft);

  const float tagline_top = draw_tagline(pregen, rect, s);
  draw_summary(pregen, rect, tagline_top - 8.0f * s, s);
  const float action_top = rect.y + rect.h - 40.0f * s;
  painter.fill_rect(SDL_FRect{rect.x + pad(), action_top + 7.0f * s, 14.0f * s, s}, theme.color(ui::key::gold, 0.7f));
  const char* action = picked ? "CHOSEN" : hovered ? "WAKE AS THIS ONE" : "CHOOSE";
  ui::draw_caps(action, rect.x + 48.0f * s, action_top, 11.0f, theme.color(ui::key::gold), ui::kAlignLeft);
}

}  // namespace vaun::client
