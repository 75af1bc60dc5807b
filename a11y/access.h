#pragma once

// The window's nodes for screen readers: each drawn frame's nodes are handed over,
// a screen reader reads them and may press or focus one, and new story text is
// announced through it. Where the platform has no accessibility bus (or the player
// turned it off) there is no bridge and the client runs as before.

#include "ui/nodes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Where the window stands on the screen, to turn a node's logical bounds into the
// screen pixels a screen reader's pointer and magnifier use.
struct WindowPlace {
  int x = 0;  // the window's content, in screen coordinates
  int y = 0;
  float density = 1.0f;  // output pixels per window coordinate
  int width = 0;         // window coordinates
  int height = 0;
  bool active = false;  // the window has the keyboard
};

// What a screen reader asked of a node; done on the main thread by the next loop turn.
struct AccessRequest {
  enum class Kind { Press, Focus };
  Kind kind = Kind::Press;
  ui::NodeId id = 0;
};

class AccessBridge {
 public:
  virtual ~AccessBridge() = default;
  // The frame just drawn, and where the window is.
  virtual void show(const ui::NodeFrame& frame, const WindowPlace& place) = 0;
  // Said to the player by their screen reader, after what it is saying now unless
  // `interrupt`.
  virtual void announce(std::string_view text, bool interrupt) = 0;
  // Answers what the bus has asked since the last turn; main thread, each loop turn.
  virtual void serve() = 0;
  virtual std::vector<AccessRequest> take_requests() = 0;
};

// Joins the platform's accessibility bus under the application's name; null when
// there is none. `wake` is called from another thread when the bus has something to
// serve, so the main loop can sleep until then.
std::unique_ptr<AccessBridge> start_access_bridge(std::string_view app_name, std::function<void()> wake);

}  // namespace vaun::client
