// The header of the play screen: where and when the character is, and how much
// of the day's thread is left.
#include "play/header.h"

#include "play/header_layout.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Minutes past midnight: 360 is 06:00 and 1080 is 18:00.
constexpr uint32_t kDayStart = 360;
constexpr uint32_t kDayEnd = 1080;
constexpr float kSunFrameSeconds = 0.25f;

void draw_sun(ui::Painter& painter, float x, float y, float now) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The glow breathes too slowly and faintly to need every frame: a few a second
  // keep it smooth while the client otherwise sleeps. It stands still between
  // them, so a frame drawn for anything else in between shows the same glow.
  const float step = std::floor(now / kSunFrameSeconds) * kSunFrameSeconds;
  // pulse stays within 0..1, so the glow's radius moves between 13 and 14.5 scaled pixels.
  const float pulse = 0.5f + 0.5f * std::sin(1.3f * step);
  const float reach = 17.0f * s;
  ui::redraw_area_at(step + kSunFrameSeconds, SDL_FRect{x - reach, y - reach, 2.0f * reach, 2.0f * reach});
  painter.glow(x, y, (13.0f + 1.5f * pulse) * s, theme.color(ui::key::sun, 0.35f));
  painter.fill_circle(x, y, 5.0f * s, theme.color(ui::key::sun));
}

void draw_moon(ui::Painter& painter, float x, float y) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float m = 6.0f * s;
  painter.glow(x, y, 12.0f * s, theme.color(ui::key::moon, 0.18f));
  std::array<SDL_FPoint, 21> outer{};
  std::array<SDL_FPoint, 21> inner{};
  // outer is the left half-circle, from bottom to top in 21 points spaced pi/20 apart. inner is a
  // smaller elliptic arc moved right and up. The band between them is a crescent open to the
  // right.
  for (size_t k = 0; k < outer.size(); ++k) {
    const float t = kPi / 2.0f + static_cast<float>(k) * kPi / 20.0f;
    outer[k] = SDL_FPoint{x + m * std::cos(t), y + m * std::sin(t)};
    inner[k] = SDL_FPoint{x + 0.42f * m + 0.55f * 0.82f * m * std::cos(t), y - 0.12f * m + 0.82f * m * std::sin(t)};
  }
  painter.fill_band(outer, inner, theme.color(ui::key::moon));
  painter.polyline(outer, s, theme.color(ui::key::moon));
}

// The remaining part of the day's thread, with its loose end.
void draw_thread_left(ui::Painter& painter, float left, float y, float length, float f) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The first f of the length is the coloured thread remaining, ending at x in a knot and a loose
  // end. The rest is a thin line in the edge colour.
  const float x = left + f * length;
  painter.fill_rect(SDL_FRect{x, y, (1.0f - f) * length, s}, theme.color(ui::key::edge));
  if (f <= 0.0f) return;
  // Below 15% remaining, the thread turns madder.
  const SDL_FColor c = theme.color(f < 0.15f ? ui::key::madder_text : ui::key::gold_dim);
  const float mid = y + s / 2.0f;
  painter.line(left, mid, x, mid, 1.5f * s, c);
  painter.fill_circle(x, mid, 1.6f * s, c);
  const SDL_FPoint loose[3] = {{x + 1.5f * s, y + 0.5f * s}, {x + 4.0f * s, y + 2.5f * s}, {x + 7.0f * s, y + 2.0f * s}};
  painter.polyline(loose, s, c);
}

// The region in capitals, then the day: "REGION  ·  DAY 3".
void draw_second_line(const HeaderLayout& l) {
  const Theme& theme = Theme::get();
  const float top = l.second_rect.y;
  if (!l.region.empty()) {
    ui::draw_caps(l.region, l.second_rect.x, top, 12.0f, theme.color(ui::key::ink_faint), ui::kAlignLeft);
  }
  ui::draw_caps(l.day, l.day_x, top, 12.0f, theme.color(ui::key::gold_dim), ui::kAlignLeft);
  const SDL_FRect& line = l.second_rect;
  // Region and day are registered separately, split at day_x.
  if (!l.region.empty()) ui::add_text(l.region, SDL_FRect{line.x, top, l.day_x - line.x, line.h});
  ui::add_text(l.day, SDL_FRect{l.day_x, top, line.x + line.w - l.day_x, line.h});
}

}  // namespace

ArcMarker time_arc_marker(uint32_t minute) {
  // 1500 becomes 60, which is 01:00.
  minute %= 1440;  // a server's minute past midnight still lands on the arc
  ArcMarker marker;
  marker.day = minute >= kDayStart && minute < kDayEnd;
  // By day p runs from 0 at 06:00 to 1 at 18:00. By night the shift of 360 puts 18:00 at 0 and
  // 06:00 at 1, so midnight gives 0.5 and an angle of 1.5 pi, the top of the arc.
  const float p = marker.day ? static_cast<float>(minute - kDayStart) / 720.0f
                             : static_cast<float>((minute + 360) % 1440) / 720.0f;
  marker.angle = kPi + p * kPi;
  return marker;
}

void draw_time_arc(ui::Painter& painter, float cx, float cy, float radius, uint32_t minute, float now) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The upper half-circle lies above the centre because y points down. The horizon reaches 14
  // scaled pixels past each end.
  painter.arc(cx, cy, radius, kPi, 2.0f * kPi, s, theme.color(ui::key::edge));
  painter.line(cx - radius - 14.0f * s, cy, cx + radius + 14.0f * s, cy, s, theme.color(ui::key::ink_faint, 0.6f));
  const ArcMarker marker = time_arc_marker(minute);
  const float x = cx + radius * std::cos(marker.angle);
  const float y = cy + radius * std::sin(marker.angle);
  if (marker.day) {
    draw_sun(painter, x, y, now);
  } else {
    draw_moon(painter, x, y);
  }
}

void draw_header(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float content_x) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const HeaderLayout l = header_layout(model, rect, content_x);
  ui::draw_text(ui::Fonts::get().font("display", l.place_points), l.place, l.place_rect.x, l.place_rect.y,
                theme.color(ui::key::ink), ui::kAlignLeft);
  ui::add_text(l.place, l.place_rect, ui::Role::Heading);
  draw_second_line(l);

  const float r = l.arc_radius;
  const float cx = l.arc_cx;
  const float cy = l.arc_cy;
  draw_time_arc(painter, cx, cy, r, model.minute, now);
  // The phase is drawn only where the layout found room for it clear of the other parts.
  if (l.show_phase) {
    ui::draw_text(ui::Fonts::get().font("story_italic", 17.0f), l.phase, l.phase_rect.x, l.phase_rect.y,
                  theme.color(ui::key::ink_dim), ui::kAlignLeft);
    ui::add_text(l.phase, l.phase_rect);
  }

  const float left = cx - r;
  const float y = cy + 12.0f * s;
  // A NaN or infinite fraction shows a full thread; any other value is clamped into 0..1.
  const float f = std::isfinite(model.fraction_left) ? std::clamp(model.fraction_left, 0.0f, 1.0f) : 1.0f;
  draw_thread_left(painter, left, y, 2.0f * r, f);
  constexpr std::string_view kThreadTip =
      "**The day's thread** How much the Vaun will still weave for you today. It renews at dawn.";
  // The tip's area extends 6 scaled pixels beyond the thread on each side and 14 above and below
  // it.
  const SDL_FRect thread{left - 6.0f * s, y - 14.0f * s, 2.0f * r + 12.0f * s, 28.0f * s};
  std::array<char, 16> left_words{};
  // f = 0.456 gives "46 % left". The 16 bytes hold even "100 % left", and a failed snprintf leaves
  // the text empty.
  const int n = std::snprintf(left_words.data(), left_words.size(), "%d %% left", static_cast<int>(std::lround(f * 100.0f)));
  ui::add_tip("The day's thread", std::string_view(left_words.data(), n > 0 ? static_cast<size_t>(n) : 0), thread,
              kThreadTip);
}

}  // namespace vaun::client
