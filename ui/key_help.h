#pragma once

#include "ui/nodes.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <span>
#include <string_view>

namespace vaun::ui {

class Painter;

// One line of the key list: the keys and what they do.
struct KeyHelpRow {
  std::string_view keys;
  std::string_view does;
};

// A group of the list under its own heading.
struct KeyHelpGroup {
  std::string_view heading;
  std::span<const KeyHelpRow> rows;
};

// Every key the client answers, grouped by where it works.
std::span<const KeyHelpGroup> key_help_groups();

// The small list of keys F1 shows over any screen.
struct KeyHelp {
  bool open = false;
  // The panel as last drawn: where its text ended up, for tests and hit checks.
  SDL_FRect panel{};
  float text_scale = 1.0f;
  // Opened by its key, the list takes the keyboard's focus to its first line, so a
  // screen reader starts reading there; closed, the focus goes back where it was.
  NodeId had_focus = 0;
  bool reach_first = false;
  // A window too short for the list at a readable size scrolls it instead (output
  // pixels from its top); the wheel, PageUp and PageDown move it.
  float scroll = 0.0f;
  float scroll_max = 0.0f;

  // F1 opens and closes it; while open, Escape or a press closes it, Tab and the
  // arrows move over its lines, the wheel and the page keys scroll it, and every
  // other key or typed text is held back from the screen beneath. True when the
  // event was used.
  bool handle_event(const SDL_Event& event);
  void draw(Painter& painter, const SDL_FRect& window);

 private:
  void set_open(bool now_open);
  void scroll_by(float delta);
  // Brings the line the keyboard reached into the panel's view.
  void follow_focus(float top, float bottom);
};

}  // namespace vaun::ui
