#pragma once

#include "session/model.h"

#include <SDL3/SDL_rect.h>

#include <string>

namespace vaun::client {

// Where each part of the header goes this frame, and what of it fits. Parts are
// given up from the least important when the header is too narrow for them all:
// the region first, then the phase's words (the arc still shows the time), and
// the place's name shrinks and is cut last. The rectangles are what each part
// covers, so no two of the shown parts ever meet.
struct HeaderLayout {
  std::string place;  // the name as drawn: possibly cut with an ellipsis
  float place_points = 0.0f;
  SDL_FRect place_rect{};
  std::string region;  // upper-cased; empty when it did not fit or there is none
  SDL_FRect second_rect{};  // region and day together
  float day_x = 0.0f;
  std::string day;  // "DAY 2", with its leading dot when a region stands before it
  bool show_phase = true;
  std::string phase;
  SDL_FRect phase_rect{};
  float arc_cx = 0.0f;
  float arc_cy = 0.0f;
  float arc_radius = 0.0f;
  SDL_FRect arc_rect{};  // the arc with its horizon, the sun's glow and the day's thread
};

HeaderLayout header_layout(const Model& model, const SDL_FRect& rect, float content_x);

bool rects_meet(const SDL_FRect& a, const SDL_FRect& b);

}  // namespace vaun::client
