/*
 * Draws the experience row: a level label, a line from the current level's floor to the next
 * threshold with a diamond at the character's progress, and at the right either the points or,
 * when the model allows it, the LEVEL UP button. The button registers a pressable node for the
 * frame under a fixed id and hands its rectangle back through the caller's level_up_rect, which
 * draw_level_bar zeroes first. A tooltip zone over the row gives the experience figures.
 * duration_text turns a number of minutes into rounded words.
 */
#include "sheet/level_bar.h"

#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <cstdint>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

// At 10 minutes or fewer the text is "a few more minutes". From 11 to 49 the count rounds to the
// nearest ten: 34 gives 30 and 45 gives 50. From 50 to 89 it reads an hour, and from 90 up it
// rounds to whole hours, so 90 gives 2. Negative input falls in the first case.
std::string duration_text(int minutes) {
  if (minutes <= 10) return "for a few more minutes";
  if (minutes < 50) return "for about " + std::to_string((minutes + 5) / 10 * 10) + " minutes";
  if (minutes < 90) return "for about an hour";
  // The 64-bit sum keeps a minute count near the int limit from overflowing when 30 is added.
  return "for about " + std::to_string((static_cast<int64_t>(minutes) + 30) / 60) + " hours";
}

namespace {

// Measuring and drawing both use this size, so the button's width matches its label.
constexpr float kButtonPoints = 11.5f;

float level_up_width() {
  const float s = Theme::get().scale;
  // The 36 scaled pixels are the padding around the tracked caps, 18 on each side.
  return ui::measure_tracked(ui::Fonts::get().font("caps", kButtonPoints), "LEVEL UP", 1.4f * s) + 36.0f * s;
}

void level_tooltip(const Model& model, const SDL_FRect& zone) {
  const Character& c = model.character;
  // The next level is computed in 64 bits, so adding 1 cannot overflow an int.
  const std::string tip = "**Experience** " + std::to_string(c.xp) + " XP. Level " +
                          std::to_string(static_cast<int64_t>(c.level) + 1) + " comes at " +
                          std::to_string(model.xp_next) +
                          " XP. Experience comes from foes overcome and deeds that matter.";
  ui::add_tip("Experience", std::to_string(c.xp) + " / " + std::to_string(model.xp_next) + " XP", zone, tip);
}

}  // namespace

ui::NodeId level_up_id() { return ui::node_id("LEVEL UP"); }

float draw_level_up_button(ui::Painter& painter, SDL_FRect& level_up_rect, float x, float y) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float w = level_up_width();
  const float h = theme.px(key::level_button_height);
  level_up_rect = SDL_FRect{x, y, w, h};
  // The node's id comes from the label text, so level_up_id gives the same id to code that looks
  // the button up.
  ui::frame_nodes().add(ui::NodeSpec{
      .id = level_up_id(), .role = ui::Role::Button, .name = "LEVEL UP", .rect = level_up_rect,
      .action = ui::Action::Press});
  painter.glow(x + w / 2.0f, y + h / 2.0f, 0.6f * w, theme.color(key::gold, 0.18f));
  // A corner radius of half the height gives the button fully rounded ends.
  painter.fill_round_rect(level_up_rect, h / 2.0f, theme.color(key::gold_bg));
  painter.stroke_round_rect(level_up_rect, h / 2.0f, s, theme.color(key::gold, 0.9f));
  ui::draw_caps("LEVEL UP", x + w / 2.0f, y + (h - ui::line_height(ui::caps_font(kButtonPoints))) / 2.0f,
                kButtonPoints, theme.color(key::gold), ui::kAlignCenter);
  return y + h;
}

float draw_level_bar(ui::Painter& painter, const Model& model, SDL_FRect& level_up_rect, float x, float y,
                     float width) {
  level_up_rect = SDL_FRect{};
  // With no room between floor and next threshold, nothing is drawn and the cursor stays put.
  // level_up_rect is already zero, so callers see no button.
  if (static_cast<int64_t>(model.xp_floor) >= static_cast<int64_t>(model.xp_next)) return y;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float m = y + 2.0f * s;
  const bool ready = model.can_level_up;
  const SDL_FColor bar = theme.color(ready ? key::gold : key::thread);
  const SDL_FColor label = theme.color(ready ? key::gold : key::ink_faint);

  const float w = ui::draw_caps("LEVEL " + std::to_string(model.character.level), x,
                                m - ui::line_height(ui::caps_font(10.5f)) / 2.0f, 10.5f, label, ui::kAlignLeft);
  float right = x + width;
  if (ready) {
    const float bw = level_up_width();
    // The button is centred on the row's middle line m.
    draw_level_up_button(painter, level_up_rect, right - bw, m - theme.px(ui::key::level_button_height) / 2.0f);
    right -= bw + 14.0f * s;
  } else {
    TTF_Font* numbers = ui::Fonts::get().font("numbers", 13.0f);
    const std::string points =
        std::to_string(model.character.xp) + " / " + std::to_string(model.xp_next) + " XP";
    right -= ui::draw_text(numbers, points, right, m - ui::line_height(numbers) / 2.0f,
                           theme.color(key::ink_faint), ui::kAlignRight) +
             14.0f * s;
  }

  // The track runs from 14 pixels past the label to the right end, which has already been pulled
  // in past the button or the points.
  const float start = x + w + 14.0f * s;
  painter.line(start, m, right, m, s, theme.color(key::edge));
  const double span = static_cast<double>(model.xp_next) - model.xp_floor;
  // For example, with floor 300, next 900 and 450 XP, gained 150 over a span of 600 gives f =
  // 0.25. A span under 2 is divided as 1.
  const double d = span < 2.0 ? 1.0 : span;
  const double gained = static_cast<double>(model.character.xp) - model.xp_floor;
  // The clamp keeps the diamond on the track when experience is below the floor or beyond the next
  // threshold.
  const float f = static_cast<float>(std::clamp(gained / d, 0.0, 1.0));
  const float at = start + (right - start) * f;
  if (f > 0.0f) painter.line(start, m, at, m, 1.6f * s, bar);
  painter.diamond(at, m, 3.5f * s, true, bar);
  // The zone reaches 12 pixels above y and is 28 pixels tall, so it covers the label, track and
  // figures.
  level_tooltip(model, SDL_FRect{x, y - 12.0f * s, width, 28.0f * s});
  // The row's bottom and the gap the next block keeps from it.
  return y + 30.0f * s;
}

}  // namespace vaun::client
