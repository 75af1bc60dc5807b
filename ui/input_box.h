#pragma once

#include "ui/edit_keys.h"
#include "ui/text_edit.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

class Painter;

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

// The line shown in the box for a while after a paste had to be cut.
inline constexpr const char* kPasteCutNotice = "paste cut to fit";

// Where the player writes what their character says or does. Its words, caret,
// selection and undo steps are those of every text field.
struct InputBox : ui::TextEdit {
  std::function<void(const std::string&)> on_submit;
  std::string placeholder;
  std::string name = "Your words";  // what a screen reader calls the field
  size_t max_bytes = 600;
  bool single_line = false;  // no line breaks: Shift+Enter sends as Enter does
  bool can_send = true;
  bool show_hint = true;
  bool show_caret = true;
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

  ui::EditLimits limits() const { return ui::EditLimits{max_bytes, single_line}; }
  float height(float width) const;
  void draw(ui::Painter& painter, const SDL_FRect& rect, float time);
  // Typed text and keys; while the clipboard menu is open, it takes them.
  bool handle_event(const SDL_Event& event);
  // The clipboard menu: a right press on the box opens it, and while it is open
  // every event is its. True when the event was used.
  bool handle_menu_event(const SDL_Event& event, float x, float y);

  // The box holds `words` alone, the caret at their end, nothing to undo.
  void set_text(std::string words);
  void insert(std::string_view words);
  // Text from the clipboard: cut between words when it does not fit, and says so.
  void paste(std::string_view words);
  void delete_back(bool word);
  void delete_forward();
  void history_step(int delta);
  // Enter: hands the words over unless they are blank or sending must wait.
  void send();
  // What the player was writing and has not sent: the words in the box, or the
  // draft when the box shows an earlier line of the history unchanged.
  std::string unsent_words() const;

 private:
  void edited(const ui::EditResult& result);
  bool handle_key(const SDL_KeyboardEvent& key);
  std::optional<bool> command_key(const SDL_KeyboardEvent& key);
  float wrap_width(float width) const;
  std::vector<LineRange> wrapped(float width) const;
};

}  // namespace vaun::ui
