#include "ui/redraw.h"

#include <algorithm>

namespace vaun::ui {

namespace {

float g_due = kNever;

}  // namespace

void redraw_at(float t) { g_due = std::min(g_due, t); }

void redraw_during(float now, float start, float end) {
  if (now < start) {
    redraw_at(start);
  } else if (now < end) {
    redraw_next();
  }
}

float take_redraw_due() {
  const float due = g_due;
  g_due = kNever;
  return due;
}

}  // namespace vaun::ui
