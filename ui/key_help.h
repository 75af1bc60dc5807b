#pragma once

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

  // F1 opens and closes it; while open, Escape or a press closes it and every
  // other key or typed text is held back from the screen beneath. True when the
  // event was used.
  bool handle_event(const SDL_Event& event);
  void draw(Painter& painter, const SDL_FRect& window);
};

}  // namespace vaun::ui
