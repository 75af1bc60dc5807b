/*
 * Paces the interactive loop: how long it sleeps, how much time an animation step covers, and
 * whether a frame redraws only parts of the window. Parts asked for by events join the Pacing plan
 * and are drawn alone only while still fresh. Then only their pixel rectangles reach the window.
 */
#include "app/pacing.h"

#include "ui/fonts.h"
#include "ui/theme.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_rect.h>

#include <algorithm>
#include <cmath>

namespace vaun::client {

namespace {

constexpr float kLongestStep = 0.1f;
constexpr float kStepAfterSleep = 1.0f / 60.0f;

}  // namespace

// due 5, now 1: min(4, 0.5) gives 500 ms; a wait of 0.0007 s rounds up to 1, and a past due gives
// 0.
int sleep_milliseconds(const Pacing& pacing, float now) {
  const float wait = std::min(pacing.due - now, kLongestSleepSeconds);
  if (!(wait > 0.0f)) return 0;
  return static_cast<int>(std::ceil(wait * 1000.0f));
}

// A clock gone backwards steps 0; after a sleep, 0.5 s since the last frame steps only 1/60 s.
float frame_step(const Pacing& pacing, float now) {
  const float step = std::max(now - pacing.last_frame, 0.0f);
  return std::min(step, pacing.slept ? kStepAfterSleep : kLongestStep);
}

bool fold_event_parts(Pacing& pacing, float now) {
  ui::RedrawPlan asked = ui::take_redraw_plan();
  if (asked.due == ui::kNever) return true;
  if (asked.whole) return false;
  // A plan due only later loses its whole flag, since those later changes are asked for again; a
  // plan already due keeps it.
  if (pacing.due > now) pacing.whole = false;
  pacing.due = std::min(pacing.due, now);
  for (ui::RedrawPart& part : asked.parts) {
    part.t = std::min(part.t, now);
    pacing.parts.push_back(part);
  }
  return true;
}

// due 1.0, last_frame 1.05: now 1.12 is 0.07 late and draws in part, now 1.2 is 0.15 late and
// draws whole.
bool draw_in_part(const Pacing& pacing, float now) {
  return !pacing.whole && now - std::max(pacing.due, pacing.last_frame) <= kLatestPartSeconds;
}

bool present_parts(SDL_Renderer* renderer, SDL_Window* window, const std::vector<SDL_FRect>& areas) {
  int w = 0;
  int h = 0;
  if (!SDL_GetWindowSizeInPixels(window, &w, &h)) return false;
  const SDL_Rect whole{0, 0, w, h};
  std::vector<SDL_Rect> parts;
  for (const SDL_FRect& area : areas) {
    // Whole pixels around the part, within the window.
    const int left = static_cast<int>(std::floor(area.x));
    const int top = static_cast<int>(std::floor(area.y));
    // x 10.4, w 5.2 covers pixels 10 to 16, width 6.
    const SDL_Rect outer{left, top, static_cast<int>(std::ceil(area.x + area.w)) - left,
                         static_cast<int>(std::ceil(area.y + area.h)) - top};
    SDL_Rect part{};
    if (SDL_GetRectIntersection(&outer, &whole, &part)) parts.push_back(part);
  }
  if (parts.empty()) return true;  // nothing of them shows
  // The flush finishes the renderer's drawing before the rectangles are copied to the window.
  if (!SDL_FlushRenderer(renderer) ||
      !SDL_UpdateWindowSurfaceRects(window, parts.data(), static_cast<int>(parts.size()))) {
    SDL_Log("could not show part of the window: %s", SDL_GetError());
    return false;
  }
  return true;
}

void tint_redrawn(ui::Painter& painter, const SDL_FRect& area) {
  painter.fill_rect(area, SDL_FColor{1.0f, 0.0f, 0.6f, 0.18f});
}

float frame_seconds(SDL_Window* window) {
  const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
  const float hz = mode && mode->refresh_rate > 1.0f ? mode->refresh_rate : 60.0f;
  return 1.0f / hz;
}

std::function<void()> main_loop_waker(uint32_t* type_out) {
  Uint32 type = SDL_RegisterEvents(1);
  if (type_out) *type_out = type;
  if (type == 0) {
    SDL_Log("no event type left for waking the main loop; messages wait for its next look");
    // An empty function: callers must test it before calling it.
    return {};
  }
  return [type] {
    // One waiting wake is enough: a flood of messages must not fill the event
    // queue, where the window's own events (quit among them) would be lost.
    if (SDL_HasEvent(type)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  };
}

bool reload_theme_if_changed() {
  if (!ui::Theme::get().reload_if_changed()) return false;
  ui::Fonts::get().flush();
  return true;
}

}  // namespace vaun::client
