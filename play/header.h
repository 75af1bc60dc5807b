#pragma once

#include "session/model.h"

#include <SDL3/SDL_rect.h>

#include <cstdint>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// Where the sun (by day, 06:00 to 18:00) or the moon (by night) stands on the
// time-of-day arc: `angle` runs from pi (left end) over 1.5 pi (top) to 2 pi
// (right end), y pointing down.
struct ArcMarker {
  bool day = true;
  float angle = 0.0f;
};

ArcMarker time_arc_marker(uint32_t minute);

void draw_time_arc(ui::Painter& painter, float cx, float cy, float radius, uint32_t minute, float now);

// Place, region and day, the time of day and the day's thread.
void draw_header(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float content_x);

}  // namespace vaun::client
