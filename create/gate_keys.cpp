// The choose screen from the keyboard: the arrows move between the cards, Tab
// and Shift+Tab through the cards and the buttons under them, and Enter does what
// a click on the focused one does. A card picked with Enter hands the focus to
// its "WAKE AS" button, so picking and confirming are two presses, as with the mouse.
// On the connecting screen Enter takes the offer of the local world, when it stands.
#include "create/gate_screen.h"

#include "ui/geometry.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

namespace {

// The focusable parts in Tab order, as `GateScreen::focus` names them.
std::vector<int32_t> focus_order(const GateScreen& gate) {
  std::vector<int32_t> order;
  for (size_t i = 0; i < gate.card_ids.size(); ++i) order.push_back(static_cast<int32_t>(i));
  if (gate.confirm_id != 0) order.push_back(GateScreen::kFocusConfirm);
  if (gate.own_id != 0) order.push_back(GateScreen::kFocusOwn);
  return order;
}

int32_t cycled(const std::vector<int32_t>& order, int32_t from, int step) {
  if (order.empty()) return -1;
  const auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) return step > 0 ? order.front() : order.back();
  const auto n = static_cast<int32_t>(order.size());
  const int32_t i = static_cast<int32_t>(at - order.begin());
  return order[static_cast<size_t>(((i + step) % n + n) % n)];
}

// Where the arrows start from when no card has the focus: the picked card, or the first.
int32_t home_card(const GateScreen& gate) {
  if (gate.card_ids.empty()) return -1;
  const auto n = static_cast<int32_t>(gate.card_ids.size());
  return gate.chosen >= 0 && gate.chosen < n ? gate.chosen : 0;
}

int32_t across(const GateScreen& gate, int step) {
  const auto n = static_cast<int32_t>(gate.card_ids.size());
  if (n == 0) return gate.focus;
  if (gate.focus < 0 || gate.focus >= n) return home_card(gate);
  return std::clamp(gate.focus + step, 0, n - 1);
}

int32_t down(const GateScreen& gate) {
  const bool on_card = gate.focus >= 0;
  if ((on_card || gate.focus == -1) && gate.confirm_id != 0) return GateScreen::kFocusConfirm;
  if (gate.focus != GateScreen::kFocusOwn && gate.own_id != 0) return GateScreen::kFocusOwn;
  return gate.focus == -1 ? home_card(gate) : gate.focus;
}

int32_t up(const GateScreen& gate) {
  if (gate.focus == GateScreen::kFocusOwn && gate.confirm_id != 0) return GateScreen::kFocusConfirm;
  return gate.focus >= 0 ? gate.focus : home_card(gate);
}

}  // namespace

// The offer of the local world answers its button and Enter, and only while it is
// on screen.
bool GateScreen::handle_offer(const SDL_Event& event, float mouse_x, float mouse_y, const Model& model) {
  if (local_id == 0 || model.screen != Screen::Connecting) return false;
  const ui::Node* target = ui::frame_nodes().last().target_at(mouse_x, mouse_y);
  const bool pressed = event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && target != nullptr && target->id == local_id;
  const bool entered = ui::is_command(event, ui::KeyPlace::Connecting, ui::Command::PlayLocal);
  if (!pressed && !entered) return false;
  if (on_play_local) on_play_local();
  return true;
}

bool GateScreen::activate_focus(const Model& model) {
  const auto n = static_cast<int32_t>(std::min(card_ids.size(), model.pregens.size()));
  if (focus >= 0 && focus < n) {
    chosen = focus;
    focus = kFocusConfirm;
    return true;
  }
  if (focus == kFocusConfirm && chosen >= 0 && static_cast<size_t>(chosen) < model.pregens.size()) {
    if (on_choose) on_choose(model.pregens[static_cast<size_t>(chosen)].id);
    return true;
  }
  if (focus == kFocusOwn && own_id != 0) {
    chosen = -1;
    focus = -1;
    if (on_create_own) on_create_own();
    return true;
  }
  focus = home_card(*this);
  return true;
}

bool GateScreen::handle_key(const SDL_KeyboardEvent& key, const Model& model) {
  const std::optional<ui::Command> command = ui::command_for(key, ui::KeyPlace::Choosing);
  if (!command) return false;
  switch (*command) {
    case ui::Command::PreviousCard:
    case ui::Command::NextCard:
      focus = cycled(focus_order(*this), focus, *command == ui::Command::PreviousCard ? -1 : 1);
      return true;
    case ui::Command::CardLeft:
      focus = across(*this, -1);
      return true;
    case ui::Command::CardRight:
      focus = across(*this, 1);
      return true;
    case ui::Command::CardDown:
      focus = down(*this);
      return true;
    case ui::Command::CardUp:
      focus = up(*this);
      return true;
    case ui::Command::Pick:
      return activate_focus(model);
    default:
      return false;
  }
}

void GateScreen::draw_focus(ui::Painter& painter, const Drawn& drawn) const {
  SDL_FRect target{};
  float radius = 10.0f;
  const float s = ui::Theme::get().scale;
  if (focus >= 0 && static_cast<size_t>(focus) < drawn.cards.size()) {
    target = drawn.cards[static_cast<size_t>(focus)];
    // A lifted card moved up; the ring goes with it.
    if (focus == hovered || focus == chosen) target.y -= 4.0f * s;
  } else if (focus == kFocusConfirm) {
    target = drawn.confirm;
    radius = drawn.confirm.h / 2.0f / s;
  } else if (focus == kFocusOwn) {
    target = drawn.own;
    radius = 6.0f;
  }
  if (target.h <= 0.0f) return;
  const float out = 5.0f * s;
  const SDL_FRect ring{target.x - out, target.y - out, target.w + 2.0f * out, target.h + 2.0f * out};
  painter.stroke_round_rect(ring, radius * s + out, 1.5f * s, ui::Theme::get().color(ui::key::thread, 0.9f));
}

}  // namespace vaun::client
