#pragma once

#include "ui/nodes.h"
#include "ui/redraw.h"

#include <SDL3/SDL_rect.h>

#include <functional>

namespace vaun::ui {

class Painter;

// Drawing that a frame drawn in part leaves out when no part reaches it: its
// code costs nearly as much clipped away as drawn (every text looked up, every
// shape cut). Left out, it asks again for what its last drawing asked for that
// is still to come (`last_asks`, kept by the caller between frames), and shows
// the nodes it registered (`last_nodes`), so the frame describes it still. What
// lies under the pointer is always drawn, since it registers its hover zones anew
// every frame.
void draw_if_reached(Painter& painter, const SDL_FRect& bounds, SDL_FPoint pointer, float now,
                     RedrawAsks& last_asks, KeptNodes& last_nodes, const std::function<void()>& draw);

}  // namespace vaun::ui
