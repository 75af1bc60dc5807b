// Editing the input box: the keys every text field has, the history of what was
// sent, and sending.
#include "ui/input_box.h"

#include "ui/edit_menu.h"
#include "ui/key_bindings.h"

#include <algorithm>
#include <utility>

namespace vaun::ui {

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

constexpr float kNoticeSeconds = 6.0f;

}  // namespace

void InputBox::set_text(std::string words) { ui::replace_all(*this, std::move(words)); }

void InputBox::insert(std::string_view words) {
  ui::insert_words(*this, limits(), words);
  last_edit = now;
}

void InputBox::paste(std::string_view words) {
  ui::EditResult result{true};
  result.paste_cut = ui::paste_words(*this, limits(), words);
  edited(result);
}

void InputBox::delete_back(bool word) {
  if (ui::erase_back(*this, word)) last_edit = now;
}

void InputBox::delete_forward() {
  if (ui::erase_forward(*this, false)) last_edit = now;
}

void InputBox::edited(const ui::EditResult& result) {
  if (!result.used) return;
  last_edit = now;
  if (result.paste_cut) {
    notice = kPasteCutNotice;
    notice_until = now + kNoticeSeconds;
  }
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
  set_text({});
  if (on_submit) on_submit(words);
}

std::string InputBox::unsent_words() const {
  const bool browsing = history_index >= 0 && static_cast<size_t>(history_index) < history.size();
  if (browsing && text == history[static_cast<size_t>(history_index)]) return draft;
  return text;
}

// Enter sends (Shift+Enter breaks the line where lines may break); Up and Down
// step through the words sent before. Nothing when the key is none of those.
std::optional<bool> InputBox::command_key(const SDL_KeyboardEvent& key) {
  const std::optional<ui::Command> command = ui::command_for(key, ui::KeyPlace::Playing);
  if (command == ui::Command::NewLine && !single_line) {
    insert("\n");
    return true;
  }
  if (command == ui::Command::NewLine || command == ui::Command::Send) {
    send();
    return true;
  }
  if (command == ui::Command::EarlierWords) {
    if (cursor != 0 && !text.empty() && history_index < 0) return false;
    history_step(-1);
    return true;
  }
  if (command == ui::Command::LaterWords) {
    if (history_index < 0) return false;
    history_step(+1);
    return true;
  }
  return std::nullopt;
}

bool InputBox::handle_key(const SDL_KeyboardEvent& key) {
  if (const std::optional<bool> used = command_key(key)) return *used;
  const ui::EditResult result = ui::edit_key(*this, limits(), key);
  // Home and End leave the blink alone, as moving to a known place needs no
  // caret to find.
  if (key.key != SDLK_HOME && key.key != SDLK_END) edited(result);
  return result.used;
}

bool InputBox::handle_event(const SDL_Event& event) {
  const bool typing = event.type == SDL_EVENT_TEXT_INPUT || event.type == SDL_EVENT_KEY_DOWN;
  if (menu.open && typing) return handle_menu_event(event, -1.0f, -1.0f);
  if (event.type == SDL_EVENT_TEXT_INPUT) {
    if (event.text.text) insert(event.text.text);
    return true;
  }
  if (event.type == SDL_EVENT_KEY_DOWN) return handle_key(event.key);
  return false;
}

bool InputBox::handle_menu_event(const SDL_Event& event, float x, float y) {
  ui::EditResult result;
  if (ui::edit_menu_event(*this, limits(), event, x, y, result)) {
    edited(result);
    return true;
  }
  return ui::edit_menu_press(*this, event, x, y);
}

}  // namespace vaun::ui
