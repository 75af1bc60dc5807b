#pragma once

#include "play/input_box.h"

#include <functional>
#include <string>

namespace vaun::client {

// The screen on which the game is played: story, input box, header and sheet.
class PlayScreen {
 public:
  PlayScreen();
  PlayScreen(const PlayScreen&) = delete;
  PlayScreen& operator=(const PlayScreen&) = delete;

  std::function<void(const std::string&)> on_send;
  InputBox input;
  bool drawer_open = false;
};

}  // namespace vaun::client
