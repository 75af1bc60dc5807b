#pragma once

// The character sheet drawer: a tall panel beside the story (and the live preview
// beside the creation and level-up screens). A fixed top shows who the character
// is, their vitals and ability scores; below it a tab bar and a scrolling body with
// the Character, Gear, Spells and Journal tabs. Any screen can own one.

#include "session/model.h"
#include "ui/nodes.h"
#include "ui/rich_text.h"
#include "ui/scroll.h"
#include "ui/tab_bar.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vaun::ui {
class Layer;
class Painter;
}

namespace vaun::client {

// The drawer's panel behind everything it shows (its colour, the shadow on its
// left, the edge lines), kept as a picture; one for every drawer, since one is
// drawn at a time. Release it before the renderer goes away.
ui::Layer& drawer_panel();

// The node the "Show all 18 skills" toggle registers.
ui::NodeId skills_toggle_id();

class SheetDrawer {
 public:
  // Draws the model's character into `rect`; nothing is drawn outside it.
  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float dt);
  // True when the event was used (a wheel over the body, the "LEVEL UP" button).
  bool handle_event(const SDL_Event& event, float px, float py);
  // Selects a tab by name, ignoring case; a name not (yet) among the tabs waits
  // for the next rebuild.
  void set_tab(std::string_view name);
  // Character, Gear, Spells (only with spells) and Journal, keeping the selection by name.
  void rebuild_tabs(const Model& model);
  // The tab shown, or "Character" before the first rebuild.
  std::string_view selected_tab() const;

  // A paragraph's layout, kept until its text, style, width or the theme changes.
  const ui::TextLayout& paragraph_layout(std::string_view text, const ui::TextStyle& style, float width);

  std::function<void()> on_level_up;
  ui::TabBar tabs;
  ui::ScrollState scroll;
  bool show_all_skills = false;
  int32_t minute = 0;
  float trailing_gap = 0.0f;
  bool compact = false;
  SDL_FRect content_rect{};
  std::string pending_tab;
  float content_height = 0.0f;
  float last_wheel = 0.0f;
  float last_draw = 0.0f;
  // Where the "LEVEL UP" button and the skills toggle stood in the last frame
  // (output pixels); empty when not drawn. A press reaches them through the frame's
  // nodes, so neither answers under a panel drawn over it.
  SDL_FRect level_up_rect() const;
  SDL_FRect skills_toggle_rect() const;

 private:
  float draw_top(ui::Painter& painter, const Model& model, float x, float y, float w);
  void draw_body(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float x, float w);
  // A press on the button or the toggle the frame's topmost control under it is.
  bool press(float px, float py);

  // Where the drawer was last drawn: a zoomed top can reach past its bottom, and
  // what lies out there belongs to the screen around it.
  SDL_FRect drawn_rect_{};
  std::unordered_map<std::string, ui::TextLayout> layouts_;
  int layouts_revision_ = -1;
};

}  // namespace vaun::client
