#pragma once

// Moving the keyboard's focus over the controls of the last frame drawn, in the
// order they were drawn, and the ring that shows where it stands.

#include "ui/nodes.h"

#include <optional>

namespace vaun::ui {

class Painter;

// The control `step` places after (or, negative, before) `from`, round from the
// last to the first; `from` 0, or a control no longer drawn, counts from the node
// the frame marks focused (the field that has the keyboard), else from the start.
// 0 when the frame has no control.
NodeId next_focus(const NodeFrame& frame, NodeId from, int step);

// Within a group (the controls of one role under one parent, the tabs of a bar),
// the one `step` places after or before `from`, round from the last to the first;
// `from` itself when it is alone, 0 when the frame does not have it.
NodeId next_in_group(const NodeFrame& frame, NodeId from, int step);

// Where a press reaches the control (output pixels): the middle of its bounds;
// none when the frame does not have it.
std::optional<SDL_FPoint> press_point(const NodeFrame& frame, NodeId id);

// A ring just outside a control's bounds (output pixels), so the player sees what
// Enter or Space would use.
void draw_focus_ring(Painter& painter, const SDL_FRect& bounds);

}  // namespace vaun::ui
