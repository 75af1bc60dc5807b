/*
 * Builds a woven-cloth tile in memory, uploads it as a nearest-sampled texture and tiles it over
 * an area, optionally darkened at the edges by a vignette of four gradients. draw first calls
 * generate when stale finds the colour, strength or theme scale differ from those stored by the
 * last successful generate. Translucent or vignette-free draws go straight to draw_cloth, while an
 * opaque vignetted page goes through the page Layer, keyed on a string of its inputs. release
 * drops the texture and the cached page together.
 */
#include "ui/backdrop.h"

#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_surface.h>

#include <cmath>
#include <numbers>

namespace vaun::ui {

namespace {

// A tile is 24 by 24 cells.
constexpr int kCellsPerTile = 24;
constexpr float kPi = std::numbers::pi_v<float>;

// Scales one colour channel by factor, clamps it to 0..1 and rounds it to a byte; 0.5 with factor
// 1.1 gives 0.55 * 255 = 140.25, so 140.
uint8_t channel(float value, float factor) {
  return static_cast<uint8_t>(std::lround(std::clamp(value * factor, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

WeaveTile make_weave_tile(SDL_FColor color, float strength, float scale) {
  WeaveTile tile;
  // Cell side is scale * 4 rounded, never under 3 pixels; scale 1 gives 4-pixel cells and a
  // 96-pixel tile.
  tile.cell = std::max(static_cast<int>(nearest(scale * 4.0f)), 3);
  tile.size = tile.cell * kCellsPerTile;
  tile.rgba.resize(static_cast<size_t>(tile.size) * static_cast<size_t>(tile.size) * 4);
  const float cell = static_cast<float>(tile.cell);
  uint8_t* px = tile.rgba.data();
  for (int r = 0; r < tile.size; ++r) {
    for (int c = 0; c < tile.size; ++c) {
      // o and k are the cell's row and column; fr and fc are the pixel centre's position inside
      // the cell, strictly between 0 and 1.
      const int o = r / tile.cell;
      const int k = c / tile.cell;
      const float fr = (static_cast<float>(r % tile.cell) + 0.5f) / cell;
      const float fc = (static_cast<float>(c % tile.cell) + 0.5f) / cell;
      // Neighbouring cells alternate between threads running across and down.
      const bool across_rows = (o + k) % 2 == 0;
      const float across = across_rows ? fr : fc;
      const float along = across_rows ? fc : fr;
      // A byte mixed from the cell's column and row gives each cell its own slight brightness.
      const uint32_t v = ((static_cast<uint32_t>(k) * 93u) ^ (static_cast<uint32_t>(o) * 19349663u)) & 0xFFu;
      // The across term runs 0.75 to 1 over the thread's width, and the along term falls to 0 at
      // the cell's ends. The per-cell term runs 0.9 to about 1.1; at a cell's centre with v = 0,
      // shade is 0.9.
      const float shade = (std::sin(kPi * across) * 0.25f + 0.75f) * std::sin(kPi * along) *
                          (static_cast<float>(v) / 255.0f * 0.2f + 0.9f);
      // A shade of 0.55 leaves the colour as given, and strength scales how far the rest stray;
      // shade 0.9 at strength 0.5 gives 1.175.
      const float factor = (shade - 0.55f) * strength + 1.0f;
      *px++ = channel(color.r, factor);
      *px++ = channel(color.g, factor);
      *px++ = channel(color.b, factor);
      *px++ = 255;
    }
  }
  return tile;
}

// A missing texture counts as stale, so a failed generate is tried again on the next draw.
bool Backdrop::stale(SDL_FColor color, float weave_strength, float ui_scale) const {
  return !texture || color.r != red || color.g != green || color.b != blue ||
         weave_strength != strength || ui_scale != scale;
}

void Backdrop::generate(SDL_Renderer* renderer, SDL_FColor color, float weave_strength, float ui_scale) {
  // Releasing first drops the old texture and the cached page even if the new tile fails.
  release();
  WeaveTile tile = make_weave_tile(color, weave_strength, ui_scale);
  // The surface reads tile.rgba in place, so the texture is made and the surface destroyed while
  // tile still lives.
  SDL_Surface* surface = SDL_CreateSurfaceFrom(tile.size, tile.size, SDL_PIXELFORMAT_RGBA32,
                                               tile.rgba.data(), tile.size * 4);
  if (!surface) {
    SDL_Log("backdrop tile not made: %s", SDL_GetError());
    return;
  }
  texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_DestroySurface(surface);
  if (!texture) {
    SDL_Log("backdrop texture not made: %s", SDL_GetError());
    return;
  }
  // Nearest sampling keeps the tile's pixels hard-edged wherever it is scaled.
  SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
  // The inputs are stored only after success; on failure texture stays null, so stale keeps asking
  // again.
  red = color.r;
  green = color.g;
  blue = color.b;
  strength = weave_strength;
  scale = ui_scale;
}

void Backdrop::draw(Painter& painter, const SDL_FRect& area, SDL_FColor color, float weave_strength,
                    float alpha, bool vignette, const SDL_FRect& covered) {
  const Theme& theme = Theme::get();
  if (stale(color, weave_strength, theme.scale)) generate(painter.renderer, color, weave_strength, theme.scale);
  // Translucent or unvignetted draws skip the cached page and are drawn direct.
  if (!vignette || alpha < 1.0f) {
    draw_cloth(painter, area, alpha, vignette);
    return;
  }
  // The whole page, opaque: the vignette's large gradients are rasterised only
  // when the page's size, colour or the theme change.
  char inputs[160];
  // %a prints floats exactly, so any change to a channel or the strength changes the key. The
  // texture flag makes the page redraw once the texture finally exists.
  SDL_snprintf(inputs, sizeof inputs, "%d %a %a %a %a %d", theme.revision, static_cast<double>(color.r),
               static_cast<double>(color.g), static_cast<double>(color.b), static_cast<double>(weave_strength),
               texture ? 1 : 0);
  page.draw(painter, area, inputs, [&](const SDL_FRect& local) {
    // The tiling can leave the last column of the area uncovered; there the page
    // shows its plain colour, as the frame's clear does below a page drawn direct.
    painter.fill_rect(local, SDL_FColor{color.r, color.g, color.b, 1.0f});
    draw_cloth(painter, local, 1.0f, true);
  }, covered);
}

void Backdrop::draw_cloth(Painter& painter, const SDL_FRect& area, float alpha, bool vignette) {
  const Theme& theme = Theme::get();
  if (texture) {
    SDL_SetTextureAlphaModFloat(texture, alpha);
    // The tile repeats at its own size across the whole area.
    SDL_RenderTextureTiled(painter.renderer, texture, nullptr, 1.0f, &area);
  }
  if (!vignette) return;
  // Vignette bands are 28% of the shorter side; a 1000 by 600 area gets 168-pixel bands.
  const float w = 0.28f * std::min(area.w, area.h);
  const SDL_FColor edge = theme.color(key::vignette);
  const SDL_FColor clear = with_alpha(edge, 0.0f);
  // The page is kept whole in a layer and drawn afresh only when it changes: its
  // wide, faint vignette takes the renderer's smooth interpolation, whose rounding
  // matches a graphics card's.
  painter.gradient_v(SDL_FRect{area.x, area.y, area.w, w}, edge, clear, true);
  painter.gradient_v(SDL_FRect{area.x, area.y + area.h - w, area.w, w}, clear, edge, true);
  painter.gradient_h(SDL_FRect{area.x, area.y, w, area.h}, edge, clear, true);
  painter.gradient_h(SDL_FRect{area.x + area.w - w, area.y, w, area.h}, clear, edge, true);
}

void Backdrop::release() {
  // texture is nulled afterwards, so a second call leaves it alone.
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  page.release();
}

}  // namespace vaun::ui
