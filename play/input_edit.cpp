// Editing the input box: typing, deleting, moving the caret, the history of what
// was sent, and sending.
#include "play/input_box.h"

#include "common/utf8.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <utility>

namespace vaun::client {

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

constexpr float kNoticeSeconds = 6.0f;

// Line ends from other systems come as CR LF; the box keeps only the LF.
std::string without_returns(std::string_view words) {
  std::string clean;
  clean.reserve(words.size());
  for (char c : words) {
    if (c != '\r') clean += c;
  }
  return clean;
}

}  // namespace

size_t InputBox::room_left() const { return max_bytes > text.size() ? max_bytes - text.size() : 0; }

void InputBox::set_text(std::string words) {
  text = std::move(words);
  cursor = text.size();
}

void InputBox::insert(std::string_view words) {
  std::string clean = without_returns(words);
  const size_t room = room_left();
  // Cut on a character boundary: half a character would be unreadable and would
  // put the caret inside a character.
  clean.resize(utf8_fit(clean, room));
  cursor = std::min(cursor, text.size());
  text.insert(cursor, clean);
  cursor += clean.size();
  last_edit = now;
}

size_t paste_cut(std::string_view text, size_t room) {
  const size_t fit = utf8_fit(text, room);
  if (fit >= text.size() || blank(text[fit])) return fit;
  size_t space = fit;
  while (space > 0 && !blank(text[space - 1])) --space;
  // One word longer than the whole room: a character cut is all there is.
  if (space == 0) return fit;
  while (space > 0 && blank(text[space - 1])) --space;
  return space;
}

void InputBox::paste(std::string_view words) {
  const std::string clean = without_returns(words);
  const size_t keep = paste_cut(clean, room_left());
  if (keep < clean.size()) {
    notice = kPasteCutNotice;
    notice_until = now + kNoticeSeconds;
  }
  insert(std::string_view(clean).substr(0, keep));
}

void InputBox::delete_back(bool word) {
  cursor = std::min(cursor, text.size());
  if (cursor == 0) return;
  size_t c = utf8_prev(text, cursor);
  if (word && c > 0) {
    // The word before the caret goes together with the spaces after it.
    while (c > 0 && blank(text[c - 1])) --c;
    while (c > 0 && !blank(text[c - 1])) --c;
  }
  text.erase(c, cursor - c);
  cursor = c;
  last_edit = now;
}

void InputBox::delete_forward() {
  cursor = std::min(cursor, text.size());
  text.erase(cursor, utf8_next(text, cursor) - cursor);
  last_edit = now;
}

void InputBox::history_step(int delta) {
  if (history.empty()) return;
  const int size = static_cast<int>(history.size());
  const int from = history_index < 0 ? size : history_index;
  const int index = std::clamp(from + delta, 0, size);
  // The words being written are the newest slot: leaving it keeps them, and
  // coming back past the newest words sent gives them back.
  if (from == size) draft = text;
  history_index = index;
  set_text(index == size ? draft : history[static_cast<size_t>(index)]);
}

void InputBox::send() {
  std::string words = text;
  while (!words.empty() && blank(words.back())) words.pop_back();
  // Nothing but spaces: nothing to send, and the box should not go on offering to.
  if (words.empty()) {
    set_text({});
    return;
  }
  if (!can_send) return;
  history.push_back(words);
  history_index = -1;
  draft.clear();
  text.clear();
  cursor = 0;
  if (on_submit) on_submit(words);
}

bool InputBox::handle_key(const SDL_KeyboardEvent& key) {
  const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
  const bool shift = (key.mod & SDL_KMOD_SHIFT) != 0;
  switch (key.key) {
    case SDLK_BACKSPACE:
      delete_back(ctrl);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (shift) {
        insert("\n");
      } else {
        send();
      }
      return true;
    case SDLK_V: {
      if (!ctrl) return false;
      if (SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) paste(clip);
        SDL_free(clip);
      }
      return true;
    }
    case SDLK_DELETE:
      delete_forward();
      return true;
    case SDLK_HOME:
      cursor = 0;
      return true;
    case SDLK_END:
      cursor = text.size();
      return true;
    case SDLK_LEFT:
      cursor = utf8_prev(text, std::min(cursor, text.size()));
      last_edit = now;
      return true;
    case SDLK_RIGHT:
      cursor = utf8_next(text, cursor);
      last_edit = now;
      return true;
    case SDLK_UP:
      if (cursor != 0 && !text.empty() && history_index < 0) return false;
      history_step(-1);
      return true;
    case SDLK_DOWN:
      if (history_index < 0) return false;
      history_step(+1);
      return true;
    default:
      return false;
  }
}

bool InputBox::handle_event(const SDL_Event& event) {
  if (event.type == SDL_EVENT_TEXT_INPUT) {
    if (event.text.text) insert(event.text.text);
    return true;
  }
  if (event.type == SDL_EVENT_KEY_DOWN) return handle_key(event.key);
  return false;
}

}  // namespace vaun::client
