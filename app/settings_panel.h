#pragma once

#include "app/server_field.h"
#include "app/settings.h"
#include "ui/nodes.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// A small card over any screen with the settings that last: the interface zoom,
// how fast words appear, whether the thinking weave moves, and whether the window
// flashes for narration that arrives while it is in the background, whether the
// story log is kept, whether the newest words show below a page read back, what is
// spoken and by which voice, and the server. Its rows scroll when the card cannot
// show them all (a small window, a large zoom), following the keyboard's focus.
struct SettingsPanel {
  bool open = false;
  // What the controls of the last frame do when pressed, by the node each registered:
  // the frame's nodes say which control a press reaches.
  struct Hit {
    ui::NodeId id;
    std::function<void(Settings&)> change;
  };
  std::vector<Hit> hits;
  SDL_FRect card{};
  ServerField server;
  // What the built-in voice row says of a voice the player turned on that could not
  // start; empty when there is nothing to say.
  std::string voice_note;
  // The part of the card the rows are seen in, how far they are scrolled (output
  // pixels) and their whole height.
  SDL_FRect list{};
  float scroll = 0.0f;
  float rows_height = 0.0f;
  // Where each control the keyboard reaches lies within the rows, from the last frame.
  struct Place {
    ui::NodeId id;
    float top;
    float bottom;
  };
  std::vector<Place> places;

  void draw(ui::Painter& painter, const Settings& settings, const SDL_FRect& rect);
  // A press at (x, y): the settings it makes, if it hit a control. A press
  // outside the card closes the panel; a press anywhere but the server box ends
  // its editing, leaving the setting as it was.
  std::optional<Settings> press(const Settings& settings, float x, float y);
  // The wheel: positive pixels scroll towards the end, held within the rows.
  void scroll_by(float pixels);

 private:
  // The control the keyboard has just reached (or the server box being edited) is
  // scrolled into view, once: the wheel may take it out of view again.
  void follow_focus();
  ui::NodeId followed_ = 0;
};

// Ctrl+, (either Ctrl) opens and closes the panel.
bool is_settings_key(const SDL_KeyboardEvent& key);

}  // namespace vaun::client
