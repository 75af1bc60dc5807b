#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vaun::client {

// Where the player writes what their character says or does.
struct InputBox {
  std::function<void(const std::string&)> on_submit;
  std::string placeholder;
  size_t max_bytes = 600;
  bool can_send = true;
  bool show_hint = true;
  bool show_caret = true;
  std::string text;
  size_t cursor = 0;  // a byte offset, always at the start of a UTF-8 character
  std::vector<std::string> history;
  int history_index = -1;
  float last_edit = 0.0f;
  float now = 0.0f;
};

}  // namespace vaun::client
