#pragma once

#include "create/choose_layout.h"
#include "session/model.h"
#include "ui/nodes.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// What the window shows while the player is not in the game: connecting, signing
// in through the browser, and choosing one of the ready-made characters. A card is
// picked with one click and confirmed with a second click on its button, since a
// character cannot be given back.
class GateScreen {
 public:
  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& area, float now);
  bool handle_event(const SDL_Event& event, float mouse_x, float mouse_y, const Model& model);
  // The keys the choose screen answers before the keys every screen shares: the
  // arrows among its cards and the buttons under them, and Escape to choose again.
  static bool keeps_key(const SDL_Event& event);

  std::function<void(const std::string&)> on_choose;
  std::function<void()> on_create_own;
  std::function<void()> on_sign_in;
  // The server has not answered for a while: the connecting screen offers the local
  // world instead, a button or Enter. App sets the flag each frame.
  bool offer_local = false;
  std::function<void()> on_play_local;
  // The controls of the last frame, by the node each registered (0: not drawn).
  // A press or the pointer acts on the frame's topmost control under it, so a
  // control under a panel drawn over it is neither pressed nor lit.
  ui::NodeId local_id = 0;  // the offer's button
  std::vector<ui::NodeId> card_ids;
  ui::NodeId confirm_id = 0;
  ui::NodeId sign_in_id = 0;
  // The "MAKE YOUR OWN" link under the cards; shown only when the server allows it
  // and this client can build a character.
  ui::NodeId own_id = 0;
  // Where a control stood in the last frame (output pixels); empty when it was not drawn.
  static SDL_FRect rect_of(ui::NodeId id);
  SDL_FRect card_rect(size_t index) const;
  SDL_FRect local_rect() const { return rect_of(local_id); }
  SDL_FRect confirm_rect() const { return rect_of(confirm_id); }
  SDL_FRect sign_in_rect() const { return rect_of(sign_in_id); }
  SDL_FRect own_rect() const { return rect_of(own_id); }
  bool can_create_own = false;
  bool own_hovered = false;
  int32_t hovered = -1;
  int32_t chosen = -1;
  // How far the choose screen is scrolled when the window is too short for it.
  float scroll = 0.0f;
  float scroll_max = 0.0f;

 private:
  void scroll_choose(const ChooseLayout& layout, const Model& model, const SDL_FRect& area, float scale);
  SDL_FRect reached_rect(const ChooseLayout& layout, const Model& model, float scale) const;
  int32_t shown_chosen = -1;
  bool handle_key(const SDL_KeyboardEvent& key);
  bool handle_offer(const SDL_Event& event, float mouse_x, float mouse_y, const Model& model);
  void draw_local_offer(ui::Painter& painter, float cx, float y);
  void pick(int32_t card, const Model& model);
  // The card the last frame's topmost control under the point is; -1 when none.
  int32_t card_at(const ui::Node* target) const;
  void draw_sign_in(ui::Painter& painter, const Model& model, float cx, float y);
  void draw_choose(ui::Painter& painter, const Model& model, const SDL_FRect& area);
  void draw_confirm(ui::Painter& painter, const Model& model, float cx, float y);
  void draw_own_link(ui::Painter& painter, const Model& model, float cx, float y);
};

// The node the card of the ready-made character at `i` registers: known by the
// character it offers wherever it stands, and by its place too when the list
// names that character more than once.
ui::NodeId pregen_card_id(const std::vector<Pregen>& pregens, size_t i);

// The words of the button that wakes as a picked character.
std::string wake_label(const Pregen& pregen);

// The node of the "MAKE YOUR OWN" link under the cards.
ui::NodeId own_link_id();

// The words of the button that offers the local world while the server is silent.
inline constexpr std::string_view kPlayLocalLabel = "Play in a local world instead";

// The loom that works while the client waits: warp threads and a weft that
// crosses them once every few seconds.
void draw_weaving_loom(ui::Painter& painter, float cx, float cy, float width, float t);

// The points of the weft woven so far at time t (the last one is the shuttle).
std::vector<SDL_FPoint> loom_weft(float cx, float cy, float width, float t, float scale);

}  // namespace vaun::client
