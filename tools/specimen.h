#pragma once

#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL_rect.h>

namespace vaun::tools {

// Logical size of the sheet at scale 1.
inline constexpr float kSheetWidth = 1200.0f;
inline constexpr float kSheetHeight = 2210.0f;

// What every section draws with: the painter, the UI scale and the sheet.
struct SpecimenCtx {
  ui::Painter& painter;
  float s = 1.0f;
  SDL_FRect page{};
};

// A theme colour, as every section draws with.
inline SDL_FColor color(ui::ColorKey key, float alpha = 1.0f) { return ui::Theme::get().color(key, alpha); }

// The whole sheet: backdrop, then one section per part of the toolkit.
void draw_specimen(SpecimenCtx& ctx);

void draw_shapes(SpecimenCtx& ctx, float top);
void draw_ornaments(SpecimenCtx& ctx, float top);
void draw_fonts(SpecimenCtx& ctx, float top);
void draw_numbers(SpecimenCtx& ctx, float top);
void draw_rich_text(SpecimenCtx& ctx, float top);
void draw_tooltips(SpecimenCtx& ctx, float top);
void draw_scrolling(SpecimenCtx& ctx, float top);
void draw_swatches(SpecimenCtx& ctx, float top);

// A small caps heading with a hairline; returns the y below it.
float section_heading(SpecimenCtx& ctx, const char* title, float top);

}  // namespace vaun::tools
