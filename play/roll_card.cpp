// Roll entries: a die with the number rolled, the roll's name, the total, the
// outcome and the dice expression, trailing off into a faint thread.
#include "play/cards.h"
#include "play/story_view.h"

#include "common/text.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vaun::client {

using ui::Theme;

// Reads a roll's text of the form "1d20+3: [15] = 18": the part before the first colon is the
// expression ("1d20+3"), the part between the first '[' and the next ']' is the dice ("15"), and
// the trimmed rest after '=' is the total ("18"). A missing colon or brackets leaves that field
// empty, and when there is no '=' or nothing follows it, the whole text becomes the total.
RollText parse_roll_text(std::string_view text) {
  RollText roll;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    roll.expression = std::string(text.substr(0, colon));
  }
  if (const size_t open = text.find('['); open != std::string_view::npos) {
    if (const size_t close = text.find(']', open); close != std::string_view::npos) {
      roll.dice = std::string(text.substr(open + 1, close - open - 1));
    }
  }
  if (const size_t eq = text.find('='); eq != std::string_view::npos) roll.total = trim(text.substr(eq + 1));
  if (roll.total.empty()) roll.total = std::string(text);
  return roll;
}

// Works out how a roll is shown from its parsed text, outcome and label; `several` marks dice
// listed with commas.
RollFacts read_roll(const StoryEntry& entry) {
  RollFacts f;
  f.text = parse_roll_text(entry.text);
  f.several = f.text.dice.find(',') != std::string::npos;
  const bool d20 = f.text.expression.find("d20") != std::string::npos;
  const bool decided = entry.outcome == "success" || entry.outcome == "failure";
  // A natural 20 or 1 counts only for a single d20 whose outcome is not already "success" or
  // "failure". For example, "1d20: [20] = 20" with an empty outcome comes out critical.
  const bool single_d20 = d20 && !f.several && !decided;
  const bool natural_twenty = single_d20 && f.text.dice == "20";
  f.natural_one = single_d20 && f.text.dice == "1";
  f.critical = entry.outcome == "critical" || natural_twenty;
  f.good = f.critical || entry.outcome == "success";
  // The label is matched in lower case, so "Death Save" counts too, but a good result (success or
  // critical) never gets the death look.
  f.death = to_lower(entry.label).find("death") != std::string::npos && !f.good;
  return f;
}

// Draws a six-sided die centred on (cx, cy) with `label` on it. The fill follows the order
// critical, then natural one or death; the edge turns madder only for death, so a plain natural
// one keeps the usual ink edge.
void draw_die(ui::Painter& painter, std::string_view label, bool critical, bool natural_one, bool death, float cx,
              float cy, float alpha) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  if (critical) painter.glow(cx, cy, 22.0f * s, theme.color(ui::key::sun, 0.35f * alpha));
  std::array<SDL_FPoint, 6> hex{};
  for (size_t k = 0; k < hex.size(); ++k) {
    // Corners sit 60 degrees apart, starting at -90 so the first corner points straight up.
    const float a = (static_cast<float>(k) * 60.0f - 90.0f) * std::numbers::pi_v<float> / 180.0f;
    hex[k] = SDL_FPoint{cx + 13.0f * s * std::cos(a), cy + 13.0f * s * std::sin(a)};
  }
  SDL_FColor fill = theme.color(ui::key::tile, alpha);
  if (critical) {
    fill = theme.color(ui::key::sun, 0.35f * alpha);
  } else if (natural_one || death) {
    fill = theme.color(ui::key::madder, 0.35f * alpha);
  }
  painter.fill_polygon(hex, fill);
  const ui::ColorKey edge = critical ? ui::key::sun : death ? ui::key::madder : ui::key::roll_ink;
  painter.stroke_polygon(hex, 1.2f * s, theme.color(edge, alpha));
  TTF_Font* font = ui::Fonts::get().font("numbers", 12.0f);
  ui::draw_text(font, label, cx, cy - ui::line_height(font) / 2.0f, theme.color(ui::key::ink, alpha), ui::kAlignCenter);
}

namespace {

// Items of the roll row, each centred on the row's middle, left to right.
struct RowPen {
  float x = 0.0f;
  float mid = 0.0f;
  float alpha = 1.0f;

  // Draws `words` vertically centred on `mid`, then moves `x` past them by the drawn width plus
  // `gap`, so each call places the next item.
  void text(const char* font_key, float points, std::string_view words, ui::ColorKey colour, float gap) {
    TTF_Font* font = ui::Fonts::get().font(font_key, points);
    const SDL_FColor c = Theme::get().color(colour, alpha);
    x += ui::draw_text(font, words, x, mid - ui::line_height(font) / 2.0f, c, ui::kAlignLeft) + gap;
  }
};

}  // namespace

void draw_roll(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
               float reveal) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float m = y + layout.height / 2.0f;
  // A negative reveal means the roll is fully shown; otherwise the card fades in over the first
  // two pieces, e.g. reveal 1 gives alpha 0.5.
  const float g = reveal < 0.0f ? 1.0f : std::clamp(reveal * 0.5f, 0.0f, 1.0f);
  const RollFacts f = read_roll(entry);
  // A single die face cannot hold several dice, so it shows "2d" and the dice are listed after the
  // expression instead.
  draw_die(painter, f.several ? "2d" : f.text.dice, f.critical, f.natural_one, f.death, x + 14.0f * s, m, g);

  RowPen pen{x + 38.0f * s, m, g};
  pen.text("display_italic", 20.0f, entry.label.empty() ? "Roll" : entry.label, ui::key::thread, 10.0f * s);
  pen.text("story", 17.0f, "\xE2\x80\x94", ui::key::ink_faint, 10.0f * s);
  pen.text("numbers", 17.0f, f.text.total, ui::key::ink, 14.0f * s);
  if (!entry.outcome.empty()) {
    TTF_Font* font = ui::Fonts::get().font("smallcaps", 20.0f);
    const ui::ColorKey colour = f.critical ? ui::key::sun : f.good ? ui::key::weld : ui::key::madder_text;
    const float top = m - ui::line_height(font) / 2.0f - s;
    // A critical always reads "critical", even when a natural 20 left the entry's own outcome
    // empty or different.
    pen.x += ui::draw_tracked(font, f.critical ? "critical" : entry.outcome, pen.x, top, theme.color(colour, g),
                              0.8f * s, ui::kAlignLeft) +
             14.0f * s;
  }
  std::string expression = f.text.expression;
  if (f.several) expression += "  [" + f.text.dice + "]";
  pen.text("ui", 12.0f, expression, ui::key::ink_faint, 12.0f * s);

  const float end = x + layout.layout.width;
  // The trailing thread is drawn only when more than 20 scaled pixels are left before the column's
  // width.
  if (end > pen.x + 20.0f * s) painter.divider(pen.x, end, m, theme.color(ui::key::thread, 0.25f * g), false);
}

}  // namespace vaun::client
