#pragma once

#include "app/settings.h"
#include "ui/nodes.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <optional>
#include <string>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// The settings panel's server address: a box the player types a ws:// or wss://
// address into. Enter keeps it once the link could use it; until then the setting
// stays as it was and the line under the box says what is wrong.
struct ServerField {
  bool editing = false;
  std::string draft;
  std::string error;  // why the last Enter was refused
  // What this run plays on when that is not the setting (the command line's server,
  // or the local world taken instead); set by App before each frame.
  std::string note;
  SDL_FRect box{};  // as last drawn

  // The box from x to right on the row at y (height h), and the line under the row.
  void draw(ui::Painter& painter, const Settings& settings, float x, float right, float y, float h, float line_left);
  // A press in the box begins editing with the address the setting holds.
  void begin(const Settings& settings);
  void cancel();
  // A key or typed text while editing; `used` says whether the field took it. The
  // settings it makes when Enter brought a good address.
  std::optional<Settings> handle_event(const Settings& settings, const SDL_Event& event, bool& used);
};

// The box's node in the frame.
ui::NodeId server_field_id();

// The most a typed address may hold.
inline constexpr size_t kServerFieldLimit = 512;

}  // namespace vaun::client
