// The editing keys of every text field, and the clipboard behind Cut, Copy and
// Paste.
#include "ui/edit_keys.h"

#include "common/log.h"
#include "common/utf8.h"
#include "ui/edit_menu.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

#include <string>

namespace vaun::ui {

namespace {

// The clipboard takes a NUL-terminated copy of the words; a refusal is logged and reported as
// false.
bool to_clipboard(std::string_view words) {
  if (SDL_SetClipboardText(std::string(words).c_str())) return true;
  client::log_line("text field: the clipboard refused the words (%s)", SDL_GetError());
  return false;
}

EditResult paste_clipboard(TextEdit& e, const EditLimits& limits) {
  // The first field marks the event as handled, so a paste with nothing to paste still counts.
  EditResult result{true};
  if (!SDL_HasClipboardText()) return result;
  char* clip = SDL_GetClipboardText();
  if (clip == nullptr) {
    client::log_line("text field: the clipboard could not be read (%s)", SDL_GetError());
    return result;
  }
  const std::string before = e.text;
  result.paste_cut = paste_words(e, limits, clip);
  // Whether the text changed is found by comparing it with a copy taken before.
  result.changed = e.text != before;
  // SDL_GetClipboardText's string must be freed with SDL_free.
  SDL_free(clip);
  return result;
}

// Left and Right: a selection collapses to the side pressed towards; Ctrl goes by words.
size_t horizontal_target(const TextEdit& e, bool forward, bool ctrl, bool shift) {
  if (ctrl) return forward ? word_forward(e.text, e.cursor) : word_back(e.text, e.cursor);
  // Without Shift, an existing selection collapses to its start or end instead of moving one
  // character.
  if (has_selection(e) && !shift) return forward ? selection_end(e) : selection_start(e);
  return forward ? client::utf8_next(e.text, e.cursor) : client::utf8_prev(e.text, e.cursor);
}

EditResult moved(TextEdit& e, size_t to, bool extend) {
  move_caret(e, to, extend);
  return EditResult{true};
}

// An erase counts as handled only when something was erased, and then also as a change.
EditResult erased(bool changed) { return EditResult{changed, changed}; }

// Ctrl with a letter: the clipboard, undo and select all.
EditResult ctrl_letter(TextEdit& e, const EditLimits& limits, SDL_Keycode key, bool shift) {
  switch (key) {
    case SDLK_A:
      select_all(e);
      return EditResult{true};
    case SDLK_Z: {
      // Ctrl+Shift+Z redoes, plain Ctrl+Z undoes; either counts as handled even when nothing
      // changed.
      const bool changed = shift ? redo(e, limits) : undo(e, limits);
      return EditResult{true, changed};
    }
    case SDLK_Y:
      return EditResult{true, redo(e, limits)};
    case SDLK_X:
      return run_edit_item(e, limits, EditItem::Cut);
    case SDLK_C:
      // Ctrl+Shift+C belongs to whoever copies more than the field.
      return shift ? EditResult{} : run_edit_item(e, limits, EditItem::Copy);
    case SDLK_V:
      return run_edit_item(e, limits, EditItem::Paste);
    default:
      return EditResult{};
  }
}

}  // namespace

EditResult edit_typed(TextEdit& e, const EditLimits& limits, const char* words) {
  if (words == nullptr) return EditResult{};
  const size_t n = insert_words(e, limits, words);
  return EditResult{true, n > 0};
}

EditResult edit_key(TextEdit& e, const EditLimits& limits, const SDL_KeyboardEvent& key) {
  const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
  const bool shift = (key.mod & SDL_KMOD_SHIFT) != 0;
  // settle runs before any key reads the cursor or selection.
  settle(e);
  switch (key.key) {
    case SDLK_LEFT:
    case SDLK_RIGHT:
      return moved(e, horizontal_target(e, key.key == SDLK_RIGHT, ctrl, shift), shift);
    case SDLK_HOME:
      return moved(e, 0, shift);
    case SDLK_END:
      return moved(e, e.text.size(), shift);
    case SDLK_BACKSPACE:
      return erased(erase_back(e, ctrl));
    case SDLK_DELETE:
      return erased(erase_forward(e, ctrl));
    case SDLK_F10:
      // Only Shift+F10 opens the menu; plain F10 is left unhandled.
      if (!shift) return EditResult{};
      open_edit_menu(e, caret_foot(e), true);
      return EditResult{true};
    case SDLK_APPLICATION:
      open_edit_menu(e, caret_foot(e), true);
      return EditResult{true};
    default:
      // Keys not listed are handled only with Ctrl, and only when ctrl_letter knows them.
      return ctrl ? ctrl_letter(e, limits, key.key, shift) : EditResult{};
  }
}

EditResult edit_event(TextEdit& e, const EditLimits& limits, const SDL_Event& event) {
  if (event.type == SDL_EVENT_TEXT_INPUT) return edit_typed(e, limits, event.text.text);
  if (event.type == SDL_EVENT_KEY_DOWN) return edit_key(e, limits, event.key);
  return EditResult{};
}

bool edit_item_enabled(const TextEdit& e, EditItem item) {
  switch (item) {
    case EditItem::Cut:
    case EditItem::Copy:
      return has_selection(e);
    case EditItem::Paste:
      // Paste is enabled by the menu's can_paste flag, not by reading the clipboard here.
      return e.menu.can_paste;
    case EditItem::SelectAll:
      return !e.text.empty();
  }
  // Reached only for a value outside the four listed items.
  return false;
}

EditResult run_edit_item(TextEdit& e, const EditLimits& limits, EditItem item) {
  settle(e);
  switch (item) {
    case EditItem::Cut:
      if (!has_selection(e)) return EditResult{};
      // Words the clipboard did not take stay where they were.
      if (!to_clipboard(selected_text(e))) return EditResult{true};
      cut_selection(e);
      return EditResult{true, true};
    case EditItem::Copy:
      if (!has_selection(e)) return EditResult{};
      // A failed copy is already logged and still reports the key as handled.
      to_clipboard(selected_text(e));
      return EditResult{true};
    case EditItem::Paste:
      return paste_clipboard(e, limits);
    case EditItem::SelectAll:
      select_all(e);
      return EditResult{true};
  }
  return EditResult{};
}

}  // namespace vaun::ui
