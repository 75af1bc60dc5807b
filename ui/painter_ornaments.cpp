// Icons, ornaments and the small composite marks built from the basic shapes.
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vaun::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float ui_scale() { return Theme::get().scale; }

}  // namespace

// The fill gets the convex fill's one-pixel fringe; the stroke, one scale unit wide, runs p1, p2,
// p3 and leaves p3-p1 unstroked.
void Painter::triangle(SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_FColor fill, SDL_FColor edge) {
  const SDL_FPoint pts[3] = {p1, p2, p3};
  fill_polygon(pts, fill);
  // One open stroke, so the two edges meet in a clean miter at p2.
  polyline(pts, ui_scale(), edge);
}

void Painter::diamond(float cx, float cy, float radius, bool filled, SDL_FColor c) {
  const SDL_FPoint pts[4] = {{cx + radius, cy}, {cx, cy + radius}, {cx - radius, cy}, {cx, cy - radius}};
  if (filled) fill_polygon(pts, c);
  stroke_polygon(pts, 1.2f * ui_scale(), c);
}

// Bars s tall fade from clear at both ends toward mid, stopping 9s short of it when ornamented: s
// = 1 over 0..100 gives 0..41 and 59..100.
void Painter::divider(float x1, float x2, float y, SDL_FColor c, bool ornamented) {
  const float s = ui_scale();
  const float gap = ornamented ? 9.0f * s : 0.0f;
  const float mid = (x1 + x2) / 2.0f;
  const float top = y - s / 2.0f;
  const SDL_FColor clear = with_alpha(c, 0.0f);
  gradient_h(SDL_FRect{x1, top, mid - gap - x1, s}, clear, c);
  gradient_h(SDL_FRect{mid + gap, top, x2 - mid - gap, s}, c, clear);
  if (!ornamented) return;
  diamond(mid, y, 3.2f * s, true, c);
  fill_circle(mid - 6.5f * s, y, 1.1f * s, c);
  fill_circle(mid + 6.5f * s, y, 1.1f * s, c);
}

// gap is unscaled and d is half of it scaled. Each side draws a 6s bar ending 4s + d from the
// centre, then a thinner tail to cx + k * d, falling 2.2s on the right and rising on the left.
void Painter::flourish(float cx, float cy, SDL_FColor c, float gap) {
  const float s = ui_scale();
  const float d = gap * s / 2.0f;
  for (float k : {-1.0f, 1.0f}) {
    const float inner_x = cx + k * (4.0f * s + d);
    line(cx + k * (10.0f * s + d), cy, inner_x, cy, 1.3f * s, c);
    line(inner_x, cy, cx + k * d, cy + k * 2.2f * s, 0.9f * s, with_alpha(c, 0.55f));
  }
}

// Padding is 7s a side and radius h / 2 rounds the ends fully; the return is the text width alone,
// so 40-wide text at s = 1 makes a 54-wide pill and returns 40.
float Painter::pill(std::string_view text, float x, float y, SDL_FColor text_color, SDL_FColor fill) {
  const float s = ui_scale();
  TTF_Font* font = Fonts::get().font("caps", 11.0f);
  const float tracking = 1.4f * s;
  const float h = 18.0f * s;
  const float text_w = measure_tracked(font, text, tracking);
  fill_round_rect(SDL_FRect{x, y, 14.0f * s + text_w, h}, h / 2.0f, fill);
  draw_tracked(font, text, x + 7.0f * s, y + (h - line_height(font)) / 2.0f, text_color, tracking,
               kAlignLeft);
  return text_w;
}

// Seventeen points trace the top edge left to right, bowed up 0.08c mid-way; seventeen more trace
// a half-ellipse from right to left below cy - 0.2c; closing the stroke adds both straight sides.
void Painter::icon_shield(float cx, float cy, float c, SDL_FColor color) {
  std::array<SDL_FPoint, 34> pts{};
  for (int k = 0; k <= 16; ++k) {
    const float t = static_cast<float>(k) * kPi / 16.0f;
    pts[static_cast<size_t>(k)] = {cx - 0.85f * c + 1.7f * c * static_cast<float>(k) / 16.0f,
                                   cy - 0.85f * c - 0.08f * c * std::sin(t)};
    pts[static_cast<size_t>(17 + k)] = {cx + 0.85f * c * std::cos(t),
                                        cy - 0.2f * c + 1.15f * c * std::sin(t)};
  }
  stroke_polygon(pts, 1.3f * ui_scale(), color);
}

void Painter::icon_boot(float cx, float cy, float c, SDL_FColor color) {
  const float corners[7][2] = {{-0.45f, -1.0f}, {-0.45f, 0.45f}, {-0.75f, 0.75f}, {0.9f, 0.75f},
                               {0.9f, 0.35f},   {0.2f, 0.15f},   {0.2f, -1.0f}};
  std::array<SDL_FPoint, 7> pts{};
  for (size_t i = 0; i < pts.size(); ++i) {
    pts[i] = {cx + (corners[i][0] - 0.08f) * c, cy + (corners[i][1] + 0.1f) * c};
  }
  stroke_polygon(pts, 1.3f * ui_scale(), color);
}

// Eight points at 45° steps from straight up alternate radius c and 0.35c, giving four long tips.
void Painter::icon_star(float cx, float cy, float c, SDL_FColor color) {
  std::array<SDL_FPoint, 8> pts{};
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * kPi / 4.0f - kPi / 2.0f;
    const float r = k % 2 == 0 ? c : 0.35f * c;
    pts[static_cast<size_t>(k)] = {cx + r * std::cos(a), cy + r * std::sin(a)};
  }
  stroke_polygon(pts, 1.3f * ui_scale(), color);
}

// Dots are at least one pixel, spaced 2.5 dots apart: s = 2 gives 3-pixel dots every 7.5 pixels.
// Alpha falls from 0.6 to 0.3 once tooltips_seen reaches 3.
void Painter::dotted_underline(float x1, float x2, float y) {
  const float s = ui_scale();
  const float alpha = Glossary::get().tooltips_seen < 3 ? 0.6f : 0.3f;
  const SDL_FColor c = Theme::get().color(key::gold_dim, alpha);
  const float dot = std::max(nearest(1.5f * s), 1.0f);
  const float top = nearest(y);
  for (float x = nearest(x1); x < x2; x += 2.5f * dot) fill_rect(SDL_FRect{x, top, dot, dot}, c);
}

}  // namespace vaun::ui
