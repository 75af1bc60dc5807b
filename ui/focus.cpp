/*
 * Moves the keyboard's focus over the nodes of the registry's last frame in their stored order,
 * and turns using a control into a synthesized click at its middle. next_focus and next_in_group
 * walk frame.nodes round in a circle with the same wrap arithmetic; press_point and click_at turn
 * a node into pointer events; draw_reached_ring draws in the frame being built.
 * KeyboardFocus::handle ties them together: it reads and rewrites nodes.focus and asks for a
 * redraw after each change. Its only own state is swallow_space_, which is carried from a Space
 * key down to the text event that follows it.
 */
#include "ui/focus.h"

#include "ui/key_bindings.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <string_view>

namespace vaun::ui {

namespace {

// The place of the node to count from; -1 before the first.
int place_of(const NodeFrame& frame, NodeId from) {
  // An id that is given and found wins; 0, or an id the frame lacks, falls to the first node
  // marked kFocused.
  const auto n = static_cast<int>(frame.nodes.size());
  for (int i = 0; from != 0 && i < n; ++i) {
    if (frame.nodes[static_cast<size_t>(i)].id == from) return i;
  }
  for (int i = 0; i < n; ++i) {
    if (frame.nodes[static_cast<size_t>(i)].has(kFocused)) return i;
  }
  return -1;
}

}  // namespace

NodeId next_focus(const NodeFrame& frame, NodeId from, int step) {
  const auto n = static_cast<int>(frame.nodes.size());
  if (n == 0 || step == 0) return 0;
  const int way = step > 0 ? 1 : -1;
  int at = place_of(frame, from);
  // Going backwards from nowhere, starting at n makes the first step land on the last node.
  if (at < 0 && way < 0) at = n;
  // At most n steps, so each node is checked once and the starting node itself last; a frame with
  // no focusable node gives 0.
  for (int moved = 0; moved < n; ++moved) {
    at = ((at + way) % n + n) % n;
    const Node& node = frame.nodes[static_cast<size_t>(at)];
    if (node.focusable()) return node.id;
  }
  return 0;
}

NodeId next_in_group(const NodeFrame& frame, NodeId from, int step) {
  const Node* node = from != 0 ? frame.find(from) : nullptr;
  if (node == nullptr || step == 0) return 0;
  const auto n = static_cast<int>(frame.nodes.size());
  const int way = step > 0 ? 1 : -1;
  // The node's index, taken from its place in frame.nodes.
  int at = static_cast<int>(node - frame.nodes.data());
  // Starting at 1 makes n-1 steps, which skip `from` itself; a group is same role and same parent,
  // and a node alone returns `from`.
  for (int moved = 1; moved < n; ++moved) {
    at = ((at + way) % n + n) % n;
    const Node& other = frame.nodes[static_cast<size_t>(at)];
    if (other.role == node->role && other.parent == node->parent && other.focusable()) return other.id;
  }
  return from;
}

std::optional<SDL_FPoint> press_point(const NodeFrame& frame, NodeId id) {
  const Node* node = id != 0 ? frame.find(id) : nullptr;
  if (node == nullptr || node->has(kHidden)) return std::nullopt;
  // Hidden nodes give no point, so using one clicks nothing. Example: rect {100, 40, 80, 20} gives
  // (140, 50).
  const SDL_FRect r = frame.output_rect(*node);
  return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

void draw_focus_ring(Painter& painter, const SDL_FRect& bounds, const SDL_FColor& color) {
  const float s = Theme::get().scale;
  const float gap = 3.0f * s;
  // The ring stands 3 scaled pixels outside the bounds on every side.
  const SDL_FRect ring{bounds.x - gap, bounds.y - gap, bounds.w + 2.0f * gap, bounds.h + 2.0f * gap};
  painter.stroke_round_rect(ring, 6.0f * s, 1.5f * s, color);
}

void draw_reached_ring(Painter& painter, const NodeRegistry& nodes) {
  // Drawn from the frame being built, whereas handle moves over last(); nodes.focus 0 draws
  // nothing.
  const NodeFrame& frame = nodes.building();
  const Node* reached = nodes.focus != 0 ? frame.find(nodes.focus) : nullptr;
  if (reached == nullptr || reached->has(kHidden)) return;
  SDL_FRect around = frame.output_rect(*reached);
  // Raised by the node's lift, scaled to output pixels, so the ring follows a control drawn
  // lifted.
  around.y -= reached->lift * frame.scale;
  // A ring colour with zero alpha means the node asked for none, and the theme's gold is used.
  draw_focus_ring(painter, around, reached->ring.a > 0.0f ? reached->ring : Theme::get().color(key::gold));
}

void click_at(SDL_FPoint at, const std::function<void(const SDL_Event&)>& send) {
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.down = true;
  press.button.clicks = 1;
  press.button.x = at.x;
  press.button.y = at.y;
  send(press);
  // The release copies the press, so it has the same point, button and click count.
  SDL_Event release = press;
  release.type = SDL_EVENT_MOUSE_BUTTON_UP;
  release.button.down = false;
  send(release);
}

bool KeyboardFocus::handle(NodeRegistry& nodes, const SDL_Event& event, const std::function<void(SDL_FPoint)>& click) {
  // Only the text event right after the Space that used a control is eaten, and only when it is
  // exactly one space; other text clears the flag and goes on.
  if (event.type == SDL_EVENT_TEXT_INPUT && swallow_space_) {
    swallow_space_ = false;
    return event.text.text && std::string_view(event.text.text) == " ";
  }
  // A pointer press ends keyboard focus but is still left to others.
  if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) nodes.focus = 0;
  if (event.type != SDL_EVENT_KEY_DOWN) return false;
  swallow_space_ = false;
  const std::optional<Command> command = command_for(event.key, KeyPlace::Controls);
  // The click that uses a control must not end the keyboard's focus; the control
  // may hand it on, as a card picked hands it to the button that confirms it.
  const auto use = [&](NodeId id) {
    const NodeId kept = nodes.focus;
    if (const std::optional<SDL_FPoint> at = press_point(nodes.last(), id)) click(*at);
    // The click may set focus to 0 (a press passing through handle does); the earlier focus is
    // then restored, but a focus the click moved elsewhere is kept.
    if (nodes.focus == 0) nodes.focus = kept;
    redraw_next();
  };
  if (command == Command::NextControl || command == Command::PreviousControl) {
    nodes.focus = next_focus(nodes.last(), nodes.focus, command == Command::NextControl ? 1 : -1);
    // A field reached takes the keys as a click gives them, and shows it with its caret.
    const Node* field = nodes.focus != 0 ? nodes.last().find(nodes.focus) : nullptr;
    // A held field is not clicked again; either way focus goes to 0 so no ring shows and the
    // field's own key handling takes over.
    if (field != nullptr && field->role == Role::TextField) {
      if (!field->has(kHeld)) use(nodes.focus);
      nodes.focus = 0;
    }
    redraw_next();
    return true;
  }
  const Node* reached = nodes.focus != 0 ? nodes.last().find(nodes.focus) : nullptr;
  // A control gone from the screen gives the keyboard back to what the screen says has it.
  if (reached == nullptr) nodes.focus = 0;
  // On a field the keys are the field's own.
  if (reached == nullptr || reached->role == Role::TextField) return false;
  // The arrows stay within the reached control's group.
  if (command == Command::NextInGroup || command == Command::PreviousInGroup) {
    nodes.focus = next_in_group(nodes.last(), nodes.focus, command == Command::NextInGroup ? 1 : -1);
    redraw_next();
    return true;
  }
  if (command == Command::LeaveControl) {
    nodes.focus = 0;
    redraw_next();
    return true;
  }
  if (command != Command::UseControl) return false;
  use(nodes.focus);
  // SDL sends a text event after the Space key; the flag makes the next call eat it.
  swallow_space_ = event.key.key == SDLK_SPACE;
  return true;
}

}  // namespace vaun::ui
