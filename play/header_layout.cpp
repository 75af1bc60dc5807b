// Fitting the header's parts into its width: measured first, then given up from
// the least important until none of them meet.
#include "play/header_layout.h"

#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr float kCapsPoints = 12.0f;
constexpr std::string_view kDot = "  \xC2\xB7  ";

// The second line for a region (or none) and the day; its rectangle and where the day starts.
void place_second_line(HeaderLayout& l, std::string region, const std::string& day, float x, float top) {
  const Theme& theme = Theme::get();
  l.region = std::move(region);
  l.day = l.region.empty() ? day : std::string(kDot) + day;
  float width = 0.0f;
  l.day_x = x;
  if (!l.region.empty()) {
    l.day_x = x + ui::measure_caps(l.region, kCapsPoints) +
              theme.size(ui::key::header_caps_tracking) * kCapsPoints * theme.scale;
  }
  width = l.day_x - x + ui::measure_caps(l.day, kCapsPoints);
  l.second_rect = SDL_FRect{x, top, width, ui::line_height(ui::caps_font(kCapsPoints))};
}

// The sun's glow reaches past the arc's ends and top; the thread hangs below it.
SDL_FRect arc_extent(float cx, float cy, float r, float s) {
  const float reach = 17.0f * s;
  return SDL_FRect{cx - r - reach, cy - r - reach, 2.0f * (r + reach), r + reach + 16.0f * s};
}

}  // namespace

bool rects_meet(const SDL_FRect& a, const SDL_FRect& b) {
  if (a.w <= 0.0f || a.h <= 0.0f || b.w <= 0.0f || b.h <= 0.0f) return false;
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

HeaderLayout header_layout(const Model& model, const SDL_FRect& rect, float content_x) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float gap = 14.0f * s;
  HeaderLayout l;
  l.arc_radius = theme.px(ui::key::arc_radius);
  l.arc_cx = rect.x + rect.w - theme.px(ui::key::gutter) - l.arc_radius;
  l.arc_cy = rect.y + rect.h - 22.0f * s;
  l.arc_rect = arc_extent(l.arc_cx, l.arc_cy, l.arc_radius, s);
  const float room = std::max(0.0f, l.arc_rect.x - gap - content_x);

  // The place's name keeps its line whatever else goes: smaller, then cut.
  const std::string name = model.place_name.empty() ? "Somewhere" : model.place_name;
  const float points = theme.size(ui::key::place_size);
  const float natural = ui::measure(ui::Fonts::get().font("display", points), name);
  l.place_points = natural > room && natural > 0.0f ? std::max(points * 0.7f, points * room / natural) : points;
  TTF_Font* place_font = ui::Fonts::get().font("display", l.place_points);
  l.place = fit_text(place_font, name, room);
  const float top = rect.y + 18.0f * s;
  l.place_rect = SDL_FRect{content_x, top, ui::measure(place_font, l.place), ui::line_height(place_font)};

  const std::string day = "DAY " + std::to_string(model.day);
  const float second_top = top + ui::line_height(ui::Fonts::get().font("display", points)) + 2.0f * s;
  place_second_line(l, ui::upper_ascii(model.region), day, content_x, second_top);
  if (!l.region.empty() && l.second_rect.x + l.second_rect.w > content_x + room) {
    place_second_line(l, {}, day, content_x, second_top);
  }

  l.phase = model.phase.empty() ? "Morning" : model.phase;
  TTF_Font* phase_font = ui::Fonts::get().font("story_italic", 17.0f);
  const float phase_right = l.arc_cx - l.arc_radius - 26.0f * s;
  const float phase_w = ui::measure(phase_font, l.phase);
  l.phase_rect = SDL_FRect{phase_right - phase_w, l.arc_cy - ui::line_height(phase_font) + 4.0f * s, phase_w,
                           ui::line_height(phase_font)};
  const SDL_FRect clear_of{l.phase_rect.x - gap, l.phase_rect.y, l.phase_rect.w + gap, l.phase_rect.h};
  // The region goes before the phase: the day beside the time matters more.
  if (!l.region.empty() && rects_meet(clear_of, l.second_rect)) place_second_line(l, {}, day, content_x, second_top);
  l.show_phase = !rects_meet(clear_of, l.second_rect) && !rects_meet(clear_of, l.place_rect) &&
                 !rects_meet(l.phase_rect, l.arc_rect) && l.phase_rect.x >= rect.x;
  if (!l.show_phase) l.phase_rect = SDL_FRect{};
  return l;
}

}  // namespace vaun::client
