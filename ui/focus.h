#pragma once

// Moving the keyboard's focus over the controls of the last frame drawn, in the
// order they were drawn, and the ring that shows where it stands.

#include "ui/nodes.h"

#include <SDL3/SDL_events.h>

#include <functional>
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
void draw_focus_ring(Painter& painter, const SDL_FRect& bounds, const SDL_FColor& color);

// The ring around the control the keyboard has reached in the frame being drawn,
// in the colour and at the lift its node asks for; nothing while the keyboard has
// not moved, so such frames are as they always were.
void draw_reached_ring(Painter& painter, const NodeRegistry& nodes);

// Presses the pointer's first button at a point (output pixels) and lets it go,
// each event handed to `send`, as a click there would be.
void click_at(SDL_FPoint at, const std::function<void(const SDL_Event&)>& send);

// The keyboard's way over the controls of any screen: Tab and Shift+Tab move over
// the last frame's controls, the arrows from a control to the others of its group;
// Enter or Space does what a click on the one reached does, and Escape leaves it;
// a press of the pointer ends it. A text field reached takes the keys, as a click
// would give them to it, and from then on the screen says where they go (Enter may
// move them on to the next field).
class KeyboardFocus {
 public:
  // `click` does what a click at the point (output pixels) does. True when the event was used.
  bool handle(NodeRegistry& nodes, const SDL_Event& event, const std::function<void(SDL_FPoint)>& click);

 private:
  bool swallow_space_ = false;  // the Space that used a control is not typed
};

}  // namespace vaun::ui
