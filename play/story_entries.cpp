// Drawing story entries by kind: narration, the player's words, rewards and
// system notes (rolls and chronicles are cards), and the weaving indicator.
#include "play/cards.h"
#include "play/spoken.h"
#include "play/story_view.h"

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Read from the theme on each call; narration and the player's words pass it to draw_layout with
// the clip bounds, while the other kinds draw without it.
float text_fade() { return Theme::get().px(ui::key::entry_edge_fade); }

// The label's size and text are shared by draw_player and waiting_label_width, so the width
// measured for the label is the width drawn.
constexpr float kWaitingPoints = 11.0f;
constexpr std::string_view kWaiting = "WAITING TO SEND";

// A player entry is its text in dim ink with a thread down the left margin, capped by a dot at the
// first line; while the entry is pending, the thread is at half strength and the waiting label is
// set right-aligned on the first line's baseline.
void draw_player(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& l, float x, float y, float width,
                 float reveal, float e, float clip_top, float clip_bottom) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui::draw_layout(l.layout, l.style, x + l.inset, y, theme.color(ui::key::ink_dim), reveal, clip_top, clip_bottom,
                  text_fade());
  TTF_Font* italic = ui::Fonts::get().font(l.style.italic, l.style.size);
  const float m = ui::line_height(italic);
  const float h = l.layout.line_height;
  // Snapped with ui::nearest and moved half a pixel, so the vertical thread sits on a pixel's
  // centre.
  const float a = ui::nearest(x + 3.0f * s) + 0.5f;
  const float f = entry.pending ? e * 0.5f : e;
  // (h - m) / 2 centres the italic font's line inside the layout's line; the thread starts 0.22 of
  // that font height further down and ends 0.2 of it above the last line's matching point. With h
  // = 24 and m = 20 it starts at y + 6.4.
  const float top = y + (h - m) / 2.0f + 0.22f * m;
  painter.line(a, top, a, y + l.height - (h - m) / 2.0f - 0.2f * m, 1.4f * s, theme.color(ui::key::thread, 0.7f * f));
  painter.fill_circle(a, top, 2.2f * s, theme.color(ui::key::thread, 0.8f * f));
  if (!entry.pending) return;
  // The label's top is this baseline less its own ascent, so both texts share the first line's
  // baseline.
  const float baseline = y + (h - m) / 2.0f + ui::ascent(italic);
  ui::draw_caps(kWaiting, x + width, baseline - ui::ascent(ui::caps_font(kWaitingPoints)), kWaitingPoints,
                theme.color(ui::key::gold_dim), ui::kAlignRight);
}

void draw_reward(ui::Painter& painter, const EntryLayout& l, float x, float y, float e) {
  const Theme& theme = Theme::get();
  const SDL_FColor gold = theme.color(ui::key::gold, e);
  painter.diamond(x + 14.0f * theme.scale, y + l.layout.line_height / 2.0f, 4.5f * theme.scale, true, gold);
  ui::draw_layout(l.layout, l.style, x + l.inset, y, gold);
}

void draw_system(ui::Painter& painter, const EntryLayout& l, float x, float y, float width, float e) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const SDL_FColor ink = theme.color(ui::key::ink_dim, e);
  // Only a single line with pieces is centred between rules; a wrapped or empty note is drawn from
  // the left edge. system_offset in story_text.cpp finds the same shift, so selections line up
  // with what is drawn here.
  if (l.layout.lines.size() != 1 || l.layout.lines[0].pieces.empty()) {
    ui::draw_layout(l.layout, l.style, x, y, ink);
    return;
  }
  const ui::LayoutPiece& last = l.layout.lines[0].pieces.back();
  // The right end of the last piece is the line's width. With width 600, line_w 200 and scale 1, g
  // is 200: the left rule runs from x + 40 to x + 180 and the right one from x + 420 to x + 560.
  const float line_w = last.x + last.width;
  const float g = (width - line_w) / 2.0f;
  const float mid = y + l.layout.line_height / 2.0f;
  const SDL_FColor rule = theme.color(ui::key::edge, e);
  painter.line(x + 40.0f * s, mid, x + g - 20.0f * s, mid, s, rule);
  painter.line(x + g + line_w + 20.0f * s, mid, x + width - 40.0f * s, mid, s, rule);
  ui::draw_layout(l.layout, l.style, x + g, y, ink);
}

}  // namespace

float waiting_label_width() { return ui::measure_caps(kWaiting, kWaitingPoints); }

void draw_entry(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
                float width, float reveal, float age, float clip_top, float clip_bottom) {
  // A negative reveal means fully shown; otherwise strength grows over the first three units of
  // reveal, so reveal 1.5 gives 0.5.
  const float e = reveal < 0.0f ? 1.0f : std::clamp(reveal / 3.0f, 0.0f, 1.0f);
  const std::string& kind = entry.kind;
  if (kind == "roll") {
    draw_roll(painter, entry, layout, x, y, reveal);
  } else if (kind == "chronicle") {
    draw_chronicle(painter, entry, layout, x, y, width, reveal, age, clip_top, clip_bottom);
  } else if (kind == "player") {
    draw_player(painter, entry, layout, x, y, width, reveal, e, clip_top, clip_bottom);
  } else if (kind == "reward") {
    draw_reward(painter, layout, x, y, e);
  } else if (kind == "system") {
    draw_system(painter, layout, x, y, width, e);
  } else {
    // Any other kind, narration among them, is drawn in full ink with the reveal and the clipped
    // edge fade.
    ui::draw_layout(layout.layout, layout.style, x, y, Theme::get().color(ui::key::ink), reveal, clip_top, clip_bottom,
                    text_fade());
  }
}

namespace {

// The loom's geometry for one frame.
struct Loom {
  float left = 0.0f;
  float width = 0.0f;
  float s = 1.0f;
  // A multiplier on every alpha of the loom, from 0 to 1.
  float fade_in = 1.0f;
};

// A weft thread across [u0, u1] of the frame, waving over and under the warp.
void draw_weft(ui::Painter& painter, const Loom& loom, float row_y, float u0, float u1, bool odd, float width,
               SDL_FColor c) {
  // 73 points make 72 segments over [u0, u1]. u is a fraction of the whole frame, so cos(10πu)
  // puts five waves across it whatever part is drawn, one per 0.2: over one warp thread and under
  // the next at their 0.1 spacing. An odd row is shifted by π and crosses each warp the other way.
  std::array<SDL_FPoint, 73> points{};
  const float phase = odd ? kPi : 0.0f;
  for (size_t k = 0; k < points.size(); ++k) {
    const float u = u0 + static_cast<float>(k) * (u1 - u0) / 72.0f;
    points[k] = SDL_FPoint{loom.left + u * loom.width, row_y + 2.2f * loom.s * std::cos(10.0f * kPi * u + phase)};
  }
  painter.polyline(points, width, c);
}

// The ticks where the weft passes over a warp thread: every other one, by parity.
void draw_ticks(ui::Painter& painter, const Loom& loom, float top, float height, int parity, float upto,
                bool from_right, SDL_FColor c) {
  // Warp threads stand at u = i / 10 for i from 0 to 10. Only those behind the shuttle get a tick:
  // at or left of upto when it travels right, at or right of it when from_right. With parity 1 and
  // upto 0.45 from the left, ticks fall at 0.1 and 0.3.
  for (int i = 0; i <= 10; ++i) {
    if (i % 2 != parity) continue;
    const float u = static_cast<float>(i) / 10.0f;
    if (from_right ? u < upto : u > upto) continue;
    painter.fill_rect(SDL_FRect{loom.left + u * loom.width, top, loom.s, height}, c);
  }
}

void draw_warp(ui::Painter& painter, const Loom& loom, float y) {
  const float s = loom.s;
  const SDL_FColor c = Theme::get().color(ui::key::ink_faint, 0.55f * loom.fade_in);
  const SDL_FColor clear = ui::with_alpha(c, 0.0f);
  // Each of the eleven threads is solid from y - 20s to y + 4s and fades to clear over 10s above
  // and below, so it spans y - 30s to y + 14s.
  for (int i = 0; i <= 10; ++i) {
    const float x = loom.left + static_cast<float>(i) * loom.width / 10.0f + 0.5f - s / 2.0f;
    painter.gradient_v(SDL_FRect{x, y - 30.0f * s, s, 10.0f * s}, clear, c);
    painter.fill_rect(SDL_FRect{x, y - 20.0f * s, s, 24.0f * s}, c);
    painter.gradient_v(SDL_FRect{x, y + 4.0f * s, s, 10.0f * s}, c, clear);
  }
}

void draw_shuttle(ui::Painter& painter, float c, float y, float s, SDL_FColor colour) {
  const SDL_FPoint lens[6] = {{c + 9.0f * s, y},           {c + 4.05f * s, y - 3.0f * s},
                              {c - 4.05f * s, y - 3.0f * s}, {c - 9.0f * s, y},
                              {c - 4.05f * s, y + 3.0f * s}, {c + 4.05f * s, y + 3.0f * s}};
  painter.fill_polygon(lens, colour);
}

// Seconds after since before the words begin to show, and how long they take to reach full
// strength.
constexpr float kWordsAfter = 4.0f;
constexpr float kWordsFadeIn = 1.5f;
// Standing still, the loom shows the picture of a moment well into its weaving.
constexpr float kStillLoomAt = 2.4f;

const char* weaving_words(float elapsed) {
  return elapsed >= kLongTurn ? kLongTurnWords.data() : "The Vaun is weaving\xE2\x80\xA6";
}

// The words below the loom tell how long the Vaun has been at it, so they keep
// to the clock even when the loom stands still; a still loom asks for no frames
// of its own, so the words ask for theirs.
void draw_weaving_words(float x, float y, float width, float now, float since) {
  // The first call covers the words' fade-in; the second, with start and end equal, covers the
  // moment they change to the long-turn words.
  const float elapsed = std::max(now - since, 0.0f);
  ui::redraw_during(now, since + kWordsAfter, since + kWordsAfter + kWordsFadeIn);
  ui::redraw_during(now, since + kLongTurn, since + kLongTurn);
  // At 4.75 seconds the words are at (4.75 - 4) / 1.5 = 0.5.
  const float alpha = std::clamp((elapsed - kWordsAfter) / kWordsFadeIn, 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  TTF_Font* font = ui::Fonts::get().font("story_italic", 15.0f);
  const char* words = weaving_words(elapsed);
  const float top = y + 16.0f * Theme::get().scale;
  const float w = ui::draw_text(font, words, x + width / 2.0f, top, Theme::get().color(ui::key::ink_faint, alpha),
                                ui::kAlignCenter);
  ui::add_text(words, SDL_FRect{x + (width - w) / 2.0f, top, w, ui::line_height(font)});
}

}  // namespace

void draw_weaving(ui::Painter& painter, float x, float y, float width, float now, float since, bool moves) {
  const Theme& theme = Theme::get();
  Loom loom;
  loom.s = theme.scale;
  const float s = loom.s;
  // A still loom is drawn at kStillLoomAt, where pass is 1 and p is 0.5, so the shuttle stands
  // mid-frame on a right-to-left row with one finished row above. The loom fades in over its first
  // half second.
  const float elapsed = moves ? std::max(now - since, 0.0f) : kStillLoomAt;
  loom.fade_in = std::min(2.0f * elapsed, 1.0f);
  // Capped at 180 scaled pixels and rounded to a multiple of ten, so each of the ten warp gaps
  // spans a whole number of pixels; at scale 1 a 600-wide column gets a 180-wide loom.
  loom.width = ui::nearest(std::min(180.0f * s, width) / 10.0f) * 10.0f;
  loom.left = ui::nearest(x + (width - loom.width) / 2.0f);
  const float f = loom.fade_in;

  // Each pass of the shuttle takes 1.6 seconds; q eases p by 3p² - 2p³, slow at both ends, so p =
  // 0.25 gives q ≈ 0.16 and p = 0.5 gives 0.5.
  const int pass = static_cast<int>(elapsed / 1.6f);
  const float p = std::fmod(elapsed, 1.6f) / 1.6f;
  const float q = (3.0f - 2.0f * p) * p * p;
  const bool odd = pass % 2 == 1;

  const SDL_FColor tick = theme.color(ui::key::ink_faint, 0.8f * f);
  // Up to four finished rows stack upward 4s apart, each 0.1 fainter than the one below, from 0.45
  // down to 0.15, with the tick parity alternating by row.
  for (int v = 1; v <= std::min(pass, 4); ++v) {
    const float row_y = y - 4.0f * s * static_cast<float>(v);
    const float alpha = (0.45f - 0.1f * static_cast<float>(v - 1)) * f;
    draw_weft(painter, loom, row_y, 0.0f, 1.0f, v % 2 == 1, 1.2f * s, theme.color(ui::key::thread, alpha));
    draw_ticks(painter, loom, row_y - 1.5f * s, 4.0f * s, v % 2 == 1 ? 0 : 1, 1.0f, false, tick);
  }
  draw_warp(painter, loom, y);

  // g is the shuttle's place across the frame: even passes go from 0 to 1, odd passes go right to
  // left from 1 to 0, and the current row's weft is drawn only from its starting side to g.
  const float g = odd ? 1.0f - q : q;
  if (odd) {
    draw_weft(painter, loom, y, g, 1.0f, true, 1.6f * s, theme.color(ui::key::thread, f));
  } else {
    draw_weft(painter, loom, y, 0.0f, g, false, 1.6f * s, theme.color(ui::key::thread, f));
  }
  draw_ticks(painter, loom, y - 3.5f * s, 7.0f * s, odd ? 0 : 1, g, odd, tick);
  draw_shuttle(painter, loom.left + g * loom.width, y, s, theme.color(ui::key::sun, f));
  // The words keep the real clock even when moves is false.
  draw_weaving_words(x, y, width, now, since);
}

}  // namespace vaun::client
