/*
 * Keeps what the drawing code asks of the next frame as shared main-thread state: one earliest
 * time for the whole picture and an unsorted list of timed areas. The asking functions only lower
 * the whole time or append areas; take_redraw_plan reads both, decides between a whole and a
 * partial frame, and clears them. record_asks wraps a draw call to capture its own asks without
 * losing earlier ones, and ask_again replays the asks still in the future. areas_due merges
 * overlapping areas for a frame drawn late.
 */
#include "ui/redraw.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vaun::ui {

namespace {

// Parts due within this much of the earliest one are drawn with it.
constexpr float kSameFrame = 1.0f / 60.0f;

// Only ever lowered between plans, so the earliest whole-frame time wins; kNever means none asked.
float g_whole = kNever;
// Appended in order asked, duplicates kept; emptied by take_redraw_plan.
std::vector<RedrawPart> g_parts;
bool g_event_in_parts = false;

}  // namespace

void redraw_at(float t) { g_whole = std::min(g_whole, t); }

void redraw_area_at(float t, const SDL_FRect& area) { g_parts.push_back(RedrawPart{t, area}); }

void event_changes_only_parts() { g_event_in_parts = true; }

bool take_event_changes_only_parts() { return std::exchange(g_event_in_parts, false); }

// Before `start` one frame at `start`; inside the span the next frame; at or after `end` nothing.
// With start 2 and end 3: now 1 asks 2, now 2.5 asks 0.
void redraw_during(float now, float start, float end) {
  if (now < start) {
    redraw_at(start);
  } else if (now < end) {
    redraw_next();
  }
}

void redraw_area_during(float now, float start, float end, const SDL_FRect& area) {
  if (now < start) {
    redraw_area_at(start, area);
  } else if (now < end) {
    redraw_area_at(0.0f, area);
  }
}

RedrawAsks record_asks(const std::function<void()>& draw) {
  // The whole time is reset so only what `draw` asks shows in `asks.whole`; parts are told apart
  // by their index.
  const float whole_before = g_whole;
  const size_t parts_before = g_parts.size();
  g_whole = kNever;
  draw();
  RedrawAsks asks;
  asks.whole = g_whole;
  asks.parts.assign(g_parts.begin() + static_cast<std::ptrdiff_t>(parts_before), g_parts.end());
  // Earlier asks kept: with 5 before and 3 asked by `draw`, both `asks.whole` and the state become
  // 3.
  g_whole = std::min(g_whole, whole_before);
  return asks;
}

void ask_again(const RedrawAsks& asks, float now) {
  if (asks.whole > now) redraw_at(asks.whole);
  for (const RedrawPart& p : asks.parts) {
    if (p.t > now) g_parts.push_back(p);
  }
}

RedrawPlan take_redraw_plan() {
  RedrawPlan plan;
  float first_part = kNever;
  for (const RedrawPart& p : g_parts) first_part = std::min(first_part, p.t);
  plan.due = std::min(g_whole, first_part);
  // Ties go to whole; with no parts `first_part` is kNever, so the plan is whole.
  plan.whole = g_whole <= first_part;
  // Only the parts due together: a part due later is asked for again by the
  // frame drawn now, so two small parts far apart never become one large one.
  bool any = false;
  for (const RedrawPart& p : g_parts) {
    // Parts within one frame of the earliest join it: first at 2.0, a part at 2.01 joins, one at
    // 2.05 does not.
    if (plan.whole || p.t > first_part + kSameFrame) continue;
    if (any) {
      SDL_GetRectUnionFloat(&plan.area, &p.area, &plan.area);
    } else {
      plan.area = p.area;
      any = true;
    }
  }
  g_whole = kNever;
  // The swap leaves the shared list empty for the next frame.
  plan.parts.swap(g_parts);
  return plan;
}

std::vector<SDL_FRect> areas_due(const std::vector<RedrawPart>& parts, float now) {
  std::vector<SDL_FRect> areas;
  for (const RedrawPart& p : parts) {
    if (p.t <= now + kSameFrame) areas.push_back(p.area);
  }
  // Join overlapping areas until none overlap.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < areas.size() && !joined; ++i) {
      for (size_t j = i + 1; j < areas.size(); ++j) {
        if (!SDL_HasRectIntersectionFloat(&areas[i], &areas[j])) continue;
        SDL_GetRectUnionFloat(&areas[i], &areas[j], &areas[i]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
  return areas;
}

}  // namespace vaun::ui
