#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// One wrapped line of the input box: the bytes [start, end) of its text.
struct LineRange {
  size_t start = 0;
  size_t end = 0;
};

using MeasureText = std::function<float(std::string_view)>;

// Breaks the text at line feeds and, where a line is wider than `width`, at its
// last space that fits (or inside a word too long for any line). An empty text
// is one empty line.
std::vector<LineRange> wrap_input(std::string_view text, float width, const MeasureText& measure);

// The wrapped line that holds the caret: the last whose range contains it.
size_t caret_line(const std::vector<LineRange>& lines, size_t cursor);

// The first of `visible` lines to show so that the caret's line is among them,
// moving as little as possible from `top`.
size_t scrolled_top(size_t top, size_t caret, size_t line_count, size_t visible);

// Where a paste of `text` is cut to keep to `room` bytes: the whole text when it
// fits; else before the last word that would not fit whole (its spaces dropped),
// or at the last whole character when one word is longer than the room.
size_t paste_cut(std::string_view text, size_t room);

// The line shown in the box for a while after a paste had to be cut.
inline constexpr const char* kPasteCutNotice = "paste cut to fit";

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
  // What was in the box when the history was browsed back from it.
  std::string draft;
  float last_edit = 0.0f;
  float now = 0.0f;
  // The first wrapped line shown once the text outgrows the box's four lines.
  size_t top_line = 0;
  // A short word to the player beside the counter, shown until `notice_until`.
  std::string notice;
  float notice_until = 0.0f;

  float height(float width) const;
  void draw(ui::Painter& painter, const SDL_FRect& rect, float time);
  bool handle_event(const SDL_Event& event);

  // The box holds `words` alone, the caret at their end.
  void set_text(std::string words);
  void insert(std::string_view words);
  // Text from the clipboard: cut between words when it does not fit, and says so.
  void paste(std::string_view words);
  void delete_back(bool word);
  void delete_forward();
  void history_step(int delta);
  // Enter: hands the words over unless they are blank or sending must wait.
  void send();

 private:
  size_t room_left() const;
  bool handle_key(const SDL_KeyboardEvent& key);
  float wrap_width(float width) const;
  std::vector<LineRange> wrapped(float width) const;
};

}  // namespace vaun::client
