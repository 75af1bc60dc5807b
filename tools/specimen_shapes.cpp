// The painter's shapes, icons and ornaments, each at a few sizes.
#include "tools/specimen.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace vaun::tools {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLeft = 60.0f;

// x and y are in scale-1 units, like every position given to the helpers in this file.
void caption(SpecimenCtx& ctx, const char* text, float x, float y) {
  ui::draw_text(ui::Fonts::get().font("ui", 11.0f), text, x * ctx.s, y * ctx.s, color(ui::key::ink_dim),
                ui::kAlignLeft);
}

// Hairlines at fractional positions and widths: each must come out whole pixels.
void draw_rules(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float widths[] = {0.3f, 1.0f, 1.5f, 2.5f, 4.0f};
  for (size_t i = 0; i < std::size(widths); ++i) {
    // Positions are offset by 0.4 and 0.6 units to fall between pixel edges. Widths are not
    // multiplied by s, so a 0.3 bar stays 0.3 px at any scale. At scale 1, bar i = 2 starts at x =
    // 88.4.
    const float x = (kLeft + static_cast<float>(i) * 14.0f + 0.4f) * s;
    ctx.painter.fill_rect(SDL_FRect{x, (top + 0.6f) * s, widths[i], 70.0f * s}, color(ui::key::ink));
    ctx.painter.fill_rect(SDL_FRect{(kLeft + 80.0f) * s, (top + static_cast<float>(i) * 14.0f + 0.4f) * s,
                                    70.0f * s, widths[i]},
                          color(ui::key::gold));
  }
  caption(ctx, "fill_rect 0.3 1 1.5 2.5 4", kLeft, top + 78.0f);
}

void draw_boxes(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  // Maps a box given at scale 1, placed dy below the row's top, to pixels.
  auto at = [&](float x, float w, float h, float dy = 0.0f) {
    return SDL_FRect{x * s, (top + dy) * s, w * s, h * s};
  };
  ctx.painter.soft_round_rect(at(250, 110, 70), 8 * s, 16 * s, color(ui::key::shadow));
  ctx.painter.fill_round_rect(at(250, 110, 66), 8 * s, color(ui::key::card));
  ctx.painter.stroke_round_rect(at(250, 110, 66), 8 * s, s, color(ui::key::card_edge));
  ctx.painter.fill_round_rect(at(380, 90, 30), 15 * s, color(ui::key::gold_bg));
  // Stroked with radius 40 on a box only 30 tall, beyond its half-height of 15.
  ctx.painter.stroke_round_rect(at(380, 90, 30), 40 * s, 1.5f * s, color(ui::key::gold));
  ctx.painter.stroke_round_rect(at(380, 90, 36, 40), 4 * s, 0.5f * s, color(ui::key::ink));
  // A radius of under half a scaled pixel on a 60 x 70 tile.
  ctx.painter.fill_round_rect(at(490, 60, 70), 0.4f * s, color(ui::key::tile));
  ctx.painter.gradient_h(at(570, 90, 30), color(ui::key::madder), color(ui::key::woad));
  // Fades from sun to a fully transparent background.
  ctx.painter.gradient_v(at(570, 90, 36, 36), color(ui::key::sun), color(ui::key::bg, 0.0f));
  caption(ctx, "rounded, soft, stroked, pill, gradients", 250, top + 78.0f);
}

void draw_round_things(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  // Every circle and arc here is centred on the same line, 35 units below the row's top.
  const float cy = (top + 35.0f) * s;
  ctx.painter.fill_circle(700 * s, cy, 3 * s, color(ui::key::gold));
  ctx.painter.fill_circle(730 * s, cy, 14 * s, color(ui::key::weld));
  ctx.painter.stroke_circle(785 * s, cy, 30 * s, 1.2f * s, color(ui::key::ink));
  ctx.painter.stroke_circle(785 * s, cy, 20 * s, 4 * s, color(ui::key::woad));
  ctx.painter.glow(860 * s, cy, 32 * s, color(ui::key::sun, 0.8f));
  // Angles are in radians. This arc spans -pi to 0, half a circle; the next spans 0 to 2 pi, a
  // full ring; the third spans -pi/2 to 0.9 pi.
  ctx.painter.arc(940 * s, cy, 30 * s, -kPi, 0.0f, 3 * s, color(ui::key::thread));
  ctx.painter.arc(940 * s, cy, 22 * s, 0.0f, 2 * kPi, 1.0f * s, color(ui::key::moon));
  ctx.painter.arc(1020 * s, cy, 30 * s, -kPi / 2, kPi * 0.9f, 6 * s, color(ui::key::madder_text));
  caption(ctx, "circles, glow, arcs", 700, top + 78.0f);
}

void draw_lines(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float widths[] = {0.5f, 1.0f, 1.5f, 3.0f};
  for (size_t i = 0; i < std::size(widths); ++i) {
    const float x = (kLeft + static_cast<float>(i) * 40.0f) * s;
    // Each line rises from the row's bottom left to a point 30 units right at the row's top.
    ctx.painter.line(x, (top + 70) * s, x + 30 * s, top * s, widths[i] * s, color(ui::key::ink));
  }
  std::vector<SDL_FPoint> zig;
  for (int k = 0; k < 7; ++k) {
    // Seven points, alternating between 60 and 10 units below the top, make the zigzag.
    zig.push_back({(240.0f + static_cast<float>(k) * 18.0f) * s, (top + (k % 2 ? 10.0f : 60.0f)) * s});
  }
  ctx.painter.polyline(zig, 2 * s, color(ui::key::gold));
  std::vector<SDL_FPoint> hexagon;
  std::vector<SDL_FPoint> pentagon;
  for (int k = 0; k < 6; ++k) {
    const float a = static_cast<float>(k) * kPi / 3.0f;
    hexagon.push_back({430 * s + 30 * s * std::cos(a), (top + 35) * s + 30 * s * std::sin(a)});
  }
  for (int k = 0; k < 5; ++k) {
    // Starting at -pi/2 puts the pentagon's first vertex straight above its centre, since screen y
    // grows downward.
    const float a = static_cast<float>(k) * 2 * kPi / 5.0f - kPi / 2;
    pentagon.push_back({510 * s + 30 * s * std::cos(a), (top + 38) * s + 30 * s * std::sin(a)});
  }
  ctx.painter.stroke_polygon(hexagon, 1.5f * s, color(ui::key::ink_soft));
  ctx.painter.fill_polygon(pentagon, color(ui::key::woad));
  std::vector<SDL_FPoint> upper;
  std::vector<SDL_FPoint> lower;
  // Forty-one samples 4 units apart. The lower edge sits 16 units down with 0.6 of the wave, so
  // the band's thickness, 16 - 0.4*wave, ranges from 10.4 to 21.6 units.
  for (int k = 0; k <= 40; ++k) {
    const float x = (570.0f + static_cast<float>(k) * 4.0f) * s;
    const float wave = std::sin(static_cast<float>(k) * 0.3f) * 14.0f;
    upper.push_back({x, (top + 30 + wave) * s});
    lower.push_back({x, (top + 46 + wave * 0.6f) * s});
  }
  ctx.painter.fill_band(upper, lower, color(ui::key::thread, 0.7f));
  ctx.painter.triangle({780 * s, (top + 60) * s}, {810 * s, top * s}, {840 * s, (top + 60) * s},
                       color(ui::key::tooltip_bg), color(ui::key::gold));
  caption(ctx, "lines 0.5 1 1.5 3, polyline, polygons, band, triangle", kLeft, top + 78.0f);
}

}  // namespace

void draw_shapes(SpecimenCtx& ctx, float top) {
  // The first three rows share y and sit side by side at different x. The lines row goes 110 units
  // lower.
  float y = section_heading(ctx, "PAINTER SHAPES", top);
  draw_rules(ctx, y);
  draw_boxes(ctx, y);
  draw_round_things(ctx, y);
  draw_lines(ctx, y + 110.0f);
}

void draw_ornaments(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float y = section_heading(ctx, "ICONS AND ORNAMENTS", top);
  const float sizes[] = {6.0f, 10.0f, 16.0f};
  float x = kLeft + 10.0f;
  for (float size : sizes) {
    const float cy = (y + 24.0f) * s;
    ctx.painter.icon_shield(x * s, cy, size * s, color(ui::key::ink));
    ctx.painter.icon_boot((x + 45.0f) * s, cy, size * s, color(ui::key::ink));
    ctx.painter.icon_star((x + 90.0f) * s, cy, size * s, color(ui::key::gold));
    // Each size group of three icons takes 140 units across.
    x += 140.0f;
  }
  ctx.painter.diamond(500 * s, (y + 24) * s, 8 * s, true, color(ui::key::gold));
  ctx.painter.diamond(530 * s, (y + 24) * s, 8 * s, false, color(ui::key::gold));
  ctx.painter.divider(580 * s, 800 * s, (y + 14) * s, color(ui::key::gold_dim), false);
  ctx.painter.divider(580 * s, 800 * s, (y + 36) * s, color(ui::key::gold), true);
  ctx.painter.flourish(880 * s, (y + 24) * s, color(ui::key::madder_text), 20.0f);
  float px = 960.0f;
  // pill's return value is taken as a pixel width and divided by s back to scale-1 units. A
  // 24-unit gap is added so "+2" follows "PROFICIENT".
  px += ctx.painter.pill("PROFICIENT", px * s, (y + 15) * s, color(ui::key::ink), color(ui::key::gold_bg)) / s + 24.0f;
  ctx.painter.pill("+2", px * s, (y + 15) * s, color(ui::key::bg), color(ui::key::weld));
  caption(ctx, "shield, boot, star at 6, 10, 16; diamonds, dividers, flourish, pills", kLeft, y + 52.0f);
}

}  // namespace vaun::tools
