#include "play/play_screen.h"

namespace vaun::client {

PlayScreen::PlayScreen() {
  input.placeholder = "Say or do something…";
  input.on_submit = [this](const std::string& text) {
    if (on_send) on_send(text);
  };
}

}  // namespace vaun::client
