// vaun_specimen --out FILE.png [--scale S]
//
// Draws a sheet of everything the drawing toolkit offers, headless, with the
// shipped theme and fonts, so theme authors and reviewers can see every shape,
// face and widget at a given UI scale without running the game.
#include "tools/specimen.h"
#include "common/files.h"
#include "ui/backdrop.h"
#include "ui/fonts.h"
#include "ui/png.h"
#include "ui/rich_text.h"
#include "ui/scroll.h"
#include "ui/tab_bar.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vaun::tools {

namespace {

// The sheet's left margin in scale-1 units. Every use multiplies it by ctx.s.
constexpr float kLeft = 60.0f;

// Draws 14 entries shifted up by scroll through draw_faded, which gets the area's top and bottom
// and a fade distance of 40*s. Each entry's ink takes the alpha passed to the callback. For
// example, at scale 1 with scroll 30, the first entry starts 30 px above the area's top.
void draw_faded_list(SpecimenCtx& ctx, const SDL_FRect& area, float scroll) {
  TTF_Font* font = ui::Fonts::get().font("story", 17.0f);
  const float lh = ui::line_height(font);
  ctx.painter.draw_faded(area, area.y, area.y + area.h, 40.0f * ctx.s, [&](const SDL_FRect& r, float alpha) {
    for (int i = 0; i < 14; ++i) {
      const std::string text = "Entry " + std::to_string(i + 1) + " of the chronicle, fading at the edges";
      ui::draw_text(font, text, r.x, r.y - scroll + static_cast<float>(i) * lh, color(ui::key::ink, alpha),
                    ui::kAlignLeft);
    }
  });
}

}  // namespace

// The caps title sits at top. The hairline is one scaled pixel high, 22 units lower, spanning the
// sheet minus both margins (1080 units). The return value is in unscaled units, so callers go on
// working at scale 1 and multiply by s when drawing.
float section_heading(SpecimenCtx& ctx, const char* title, float top) {
  const float s = ctx.s;
  ui::draw_caps(title, kLeft * s, top * s, 12.0f, color(ui::key::gold), ui::kAlignLeft);
  ctx.painter.fill_rect(SDL_FRect{kLeft * s, (top + 22.0f) * s, (kSheetWidth - 2 * kLeft) * s, s},
                        color(ui::key::edge));
  return top + 36.0f;
}

void draw_scrolling(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float y = section_heading(ctx, "SCROLLING AND TABS", top);
  ui::TabBar tabs;
  tabs.labels = {"Vitals", "Gear", "Spells", "Journal", "Character"};
  // One tab selected and another hovered, so both states show in one picture.
  tabs.selected = 1;
  tabs.hovered = 3;
  tabs.draw(ctx.painter, SDL_FRect{kLeft * s, y * s, 520 * s, 40 * s});

  const SDL_FRect area{kLeft * s, (y + 56) * s, 480 * s, 180 * s};
  // The card extends 12 units left, 28 right and 8 above and below the list, leaving room for the
  // scrollbar 16 units to the right of the list.
  ctx.painter.fill_round_rect(SDL_FRect{area.x - 12 * s, area.y - 8 * s, area.w + 40 * s, area.h + 16 * s},
                              8 * s, color(ui::key::card));
  draw_faded_list(ctx, area, 30.0f * s);
  ui::ScrollState state;
  // Content is 14 line heights, matching the 14 entries of draw_faded_list. Offset matches its
  // scroll of 30*s, so the thumb agrees with the list drawn above.
  state.content = 14 * ui::line_height(ui::Fonts::get().font("story", 17.0f));
  state.view = area.h;
  state.offset = 30.0f * s;
  ui::scrollbar(ctx.painter, SDL_FRect{area.x + area.w + 16 * s, area.y, 4 * s, area.h}, state,
                color(ui::key::ink_faint));
}

void draw_swatches(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float y = section_heading(ctx, "THEME COLOURS", top);
  TTF_Font* font = ui::Fonts::get().font("ui", 11.0f);
  int i = 0;
  for (const auto& [key, value] : ui::Theme::get().colors) {
    // Eight swatches per row, 135 units apart, with rows 44 apart. For example, the tenth colour
    // (i = 9) sits in column 1 of row 1, at x = 60 + 135 = 195 units.
    const float x = (kLeft + static_cast<float>(i % 8) * 135.0f) * s;
    const float row = (y + static_cast<float>(i / 8) * 44.0f) * s;
    ctx.painter.fill_round_rect(SDL_FRect{x, row, 24 * s, 24 * s}, 4 * s, value);
    ctx.painter.stroke_round_rect(SDL_FRect{x, row, 24 * s, 24 * s}, 4 * s, s, color(ui::key::edge));
    ui::draw_text(font, key, x + 30 * s, row + 5 * s, color(ui::key::ink_dim), ui::kAlignLeft);
    ++i;
  }
}

void draw_specimen(SpecimenCtx& ctx) {
  const ui::Theme& theme = ui::Theme::get();
  const float s = ctx.s;
  const SDL_FColor bg = theme.color(ui::key::bg);
  // Clears the whole target to the theme background before the backdrop and sections draw over it.
  SDL_SetRenderDrawColorFloat(ctx.painter.renderer, bg.r, bg.g, bg.b, 1.0f);
  SDL_RenderClear(ctx.painter.renderer);
  ui::Backdrop page;
  page.draw(ctx.painter, ctx.page, bg, theme.size(ui::key::weave_strength), 1.0f, true);

  ui::draw_text(ui::Fonts::get().font("display", 30.0f), "The Vaun \xE2\x80\x94 toolkit specimen", kLeft * s,
                30 * s, color(ui::key::ink), ui::kAlignLeft);
  ctx.painter.divider(kLeft * s, (kSheetWidth - kLeft) * s, 82 * s, color(ui::key::gold_dim), true);
  // Each section is given a fixed top in scale-1 units. Its content must fit before the next top,
  // and everything must fit within the 2210-unit sheet height.
  draw_shapes(ctx, 100);
  draw_ornaments(ctx, 360);
  draw_fonts(ctx, 470);
  draw_numbers(ctx, 850);
  draw_rich_text(ctx, 1110);
  draw_tooltips(ctx, 1430);
  draw_scrolling(ctx, 1700);

  // A chronicle card's own weave, without the vignette.
  ui::Backdrop card;
  // Placed right of the scrolling section's list, 36 units below its top of 1700, where
  // section_heading puts its content.
  const SDL_FRect card_box{640 * s, 1736 * s, 500 * s, 236 * s};
  card.draw(ctx.painter, card_box, theme.color(ui::key::card), theme.size(ui::key::card_weave_strength), 1.0f, false);
  ctx.painter.stroke_round_rect(card_box, 2 * s, s, color(ui::key::card_edge));
  ui::draw_caps("CARD WEAVE", card_box.x + 20 * s, card_box.y + 20 * s, 11.0f, color(ui::key::ink_dim), ui::kAlignLeft);
  draw_swatches(ctx, 2000);
  // Both backdrops are released only after all drawing, while the renderer still exists.
  card.release();
  page.release();
}

}  // namespace vaun::tools

namespace {

// Bad arguments exit 2. Every other failure in main exits 1.
int usage() {
  std::fputs("usage: vaun_specimen --out FILE.png [--scale S]\n", stderr);
  return 2;
}

// A colour key missing from the theme draws opaque magenta; say so, since a
// theme author may not spot a few such pixels on a large sheet.
void report_magenta(SDL_Surface* pixels) {
  // Converts to RGBA32 so that the bytes are red, green, blue, alpha in memory whatever format the
  // read-back used. Alpha is not compared.
  SDL_Surface* rgba = SDL_ConvertSurface(pixels, SDL_PIXELFORMAT_RGBA32);
  // If the conversion fails, the check is skipped silently; the PNG is already saved.
  if (!rgba) return;
  long count = 0;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, which may exceed w*4.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) count += row[x * 4] == 255 && row[x * 4 + 1] == 0 && row[x * 4 + 2] == 255;
  }
  SDL_DestroySurface(rgba);
  if (count > 0) SDL_Log("specimen: %ld pixels drawn magenta; a theme colour is missing", count);
}

int fail(const char* what) {
  SDL_Log("specimen: %s: %s", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vaun;
  std::string out;
  float scale = 1.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      // strtof gives 0 for a non-number, and the range check below rejects it. A NaN fails both
      // comparisons, so the negated form rejects it too.
      scale = std::strtof(argv[++i], nullptr);
    } else {
      return usage();
    }
  }
  if (out.empty() || !(scale >= 0.5f && scale <= 4.0f)) return usage();

  ui::Theme& theme = ui::Theme::get();
  const auto theme_file = ui::data_root() / "data" / "ui" / "theme.json";
  if (!theme.load(theme_file)) {
    SDL_Log("theme.json missing or invalid under %s", client::path_utf8(ui::data_root()).c_str());
    return 1;
  }
  // The theme is loaded and scaled before fonts are started and anything is drawn.
  theme.scale = scale;

  // The pixel size is truncated. At scale 1.5 the sheet is 1800 x 3315.
  const int w = static_cast<int>(tools::kSheetWidth * scale);
  const int h = static_cast<int>(tools::kSheetHeight * scale);
  SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail("no surface");
  // A software renderer draws straight into the surface, so no window or display is needed.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) return fail("no renderer");
  // Stays 1 unless the PNG is saved.
  int code = 1;
  {
    ui::Painter painter(renderer);
    if (ui::Fonts::get().init(renderer)) {
      tools::SpecimenCtx ctx{painter, scale, SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)}};
      tools::draw_specimen(ctx);
      SDL_Surface* pixels = SDL_RenderReadPixels(renderer, nullptr);
      std::string error;
      // The magenta count is reported only for a picture that was saved.
      if (pixels && ui::save_png(out, pixels, error)) {
        report_magenta(pixels);
        code = 0;
      } else {
        SDL_Log("could not save %s: %s", out.c_str(), pixels ? error.c_str() : SDL_GetError());
      }
      SDL_DestroySurface(pixels);
    } else {
      fail("fonts");
    }
    // Fonts are shut down whether or not init succeeded.
    ui::Fonts::get().shutdown();
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroySurface(surface);
  TTF_Quit();
  SDL_Quit();
  return code;
}
