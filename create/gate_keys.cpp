// The choose screen from the keyboard. Tab, Shift+Tab, Enter, Space and the ring
// are the keyboard's focus of every screen, over the cards, the "WAKE AS" button
// and the own link; what is the screen's own: the arrows go across the row of
// cards (stopping at its ends) and down from it to the buttons under it, Escape
// chooses again, and a card picked with Enter hands the focus to its "WAKE AS"
// button, so picking and confirming are two presses, as with the mouse.
// On the connecting screen Enter takes the offer of the local world, when it stands.
#include "create/gate_screen.h"

#include "create/gate_parts.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"

#include <algorithm>

namespace vaun::client {

namespace {

bool is(ui::NodeId focus, ui::NodeId id) { return id != 0 && focus == id; }

// The place of the card the keyboard has reached; -1 when it is on none.
int32_t card_of(const GateScreen& gate, ui::NodeId focus) {
  const auto at = std::find(gate.card_ids.begin(), gate.card_ids.end(), focus);
  return focus != 0 && at != gate.card_ids.end() ? static_cast<int32_t>(at - gate.card_ids.begin()) : -1;
}

// Where the arrows start from when no card has the focus: the picked card, or the first.
ui::NodeId home_card(const GateScreen& gate) {
  if (gate.card_ids.empty()) return 0;
  const auto n = static_cast<int32_t>(gate.card_ids.size());
  return gate.card_ids[static_cast<size_t>(gate.chosen >= 0 && gate.chosen < n ? gate.chosen : 0)];
}

ui::NodeId across(const GateScreen& gate, ui::NodeId focus, int step) {
  const auto n = static_cast<int32_t>(gate.card_ids.size());
  const int32_t at = card_of(gate, focus);
  if (n == 0) return focus;
  if (at < 0) return home_card(gate);
  return gate.card_ids[static_cast<size_t>(std::clamp(at + step, 0, n - 1))];
}

ui::NodeId down(const GateScreen& gate, ui::NodeId focus) {
  const bool on_card = card_of(gate, focus) >= 0;
  const bool on_none = !on_card && !is(focus, gate.confirm_id) && !is(focus, gate.own_id);
  if ((on_card || on_none) && gate.confirm_id != 0) return gate.confirm_id;
  if (!is(focus, gate.own_id) && gate.own_id != 0) return gate.own_id;
  return on_none ? home_card(gate) : focus;
}

ui::NodeId up(const GateScreen& gate, ui::NodeId focus) {
  if (is(focus, gate.own_id) && gate.confirm_id != 0) return gate.confirm_id;
  return card_of(gate, focus) >= 0 ? focus : home_card(gate);
}

}  // namespace

bool GateScreen::keeps_key(const SDL_Event& event) {
  if (event.type != SDL_EVENT_KEY_DOWN) return false;
  const std::optional<ui::Command> command = ui::command_for(event.key, ui::KeyPlace::Choosing);
  return command == ui::Command::CardLeft || command == ui::Command::CardRight || command == ui::Command::CardUp ||
         command == ui::Command::CardDown || command == ui::Command::ChooseAgain;
}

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

void GateScreen::pick(int32_t card, const Model& model) {
  chosen = card;
  // The card the keyboard used hands it on to the button that wakes as it.
  ui::NodeId& focus = ui::frame_nodes().focus;
  if (is(focus, card_ids[static_cast<size_t>(card)])) {
    focus = gold_button_id(wake_label(model.pregens[static_cast<size_t>(card)]));
  }
}

bool GateScreen::handle_key(const SDL_KeyboardEvent& key) {
  const std::optional<ui::Command> command = ui::command_for(key, ui::KeyPlace::Choosing);
  if (!command) return false;
  ui::NodeId& focus = ui::frame_nodes().focus;
  switch (*command) {
    case ui::Command::CardLeft:
      focus = across(*this, focus, -1);
      return true;
    case ui::Command::CardRight:
      focus = across(*this, focus, 1);
      return true;
    case ui::Command::CardDown:
      focus = down(*this, focus);
      return true;
    case ui::Command::CardUp:
      focus = up(*this, focus);
      return true;
    case ui::Command::Pick:
      // A control reached is used as every screen uses it; with none, Enter reaches a card.
      if (ui::frame_nodes().last().find(focus) != nullptr) return false;
      focus = home_card(*this);
      return true;
    default:
      return false;
  }
}

}  // namespace vaun::client
