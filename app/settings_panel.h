#pragma once

#include "app/server_field.h"
#include "app/settings.h"
#include "ui/nodes.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <optional>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// A small card over any screen with the settings that last: the interface zoom,
// how fast words appear, whether the thinking weave moves, and whether the window
// flashes for narration that arrives while it is in the background, whether the
// story log is kept, whether the newest words show below a page read back, and the server.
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

  void draw(ui::Painter& painter, const Settings& settings, const SDL_FRect& rect);
  // A press at (x, y): the settings it makes, if it hit a control. A press
  // outside the card closes the panel; a press anywhere but the server box ends
  // its editing, leaving the setting as it was.
  std::optional<Settings> press(const Settings& settings, float x, float y);
};

// Ctrl+, (either Ctrl) opens and closes the panel.
bool is_settings_key(const SDL_KeyboardEvent& key);

}  // namespace vaun::client
