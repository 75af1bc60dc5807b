#include "ui/redraw.h"

#include <algorithm>
#include <vector>

namespace vaun::ui {

namespace {

// Parts due within this much of the earliest one are drawn with it.
constexpr float kSameFrame = 1.0f / 60.0f;

struct Part {
  float t;
  SDL_FRect area;
};

float g_whole = kNever;
std::vector<Part> g_parts;

}  // namespace

void redraw_at(float t) { g_whole = std::min(g_whole, t); }

void redraw_area_at(float t, const SDL_FRect& area) { g_parts.push_back(Part{t, area}); }

void redraw_during(float now, float start, float end) {
  if (now < start) {
    redraw_at(start);
  } else if (now < end) {
    redraw_next();
  }
}

RedrawPlan take_redraw_plan() {
  RedrawPlan plan;
  float first_part = kNever;
  for (const Part& p : g_parts) first_part = std::min(first_part, p.t);
  plan.due = std::min(g_whole, first_part);
  plan.whole = g_whole <= first_part;
  // Only the parts due together: a part due later is asked for again by the
  // frame drawn now, so two small parts far apart never become one large one.
  bool any = false;
  for (const Part& p : g_parts) {
    if (plan.whole || p.t > first_part + kSameFrame) continue;
    if (any) {
      SDL_GetRectUnionFloat(&plan.area, &p.area, &plan.area);
    } else {
      plan.area = p.area;
      any = true;
    }
  }
  g_whole = kNever;
  g_parts.clear();
  return plan;
}

}  // namespace vaun::ui
