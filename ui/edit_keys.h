#pragma once

// The keys every text field answers the same way, and the clipboard actions
// behind them and the clipboard menu.

#include "ui/text_edit.h"

#include <SDL3/SDL_events.h>

namespace vaun::ui {

// What an event did to a field.
struct EditResult {
  bool used = false;
  bool changed = false;    // the words changed
  bool paste_cut = false;  // a paste was cut to fit
};

// Typed text: replaces the selection, within the limits.
EditResult edit_typed(TextEdit& e, const EditLimits& limits, const char* words);

// Ctrl+A; Shift with the arrows, Home and End; Ctrl with the arrows, Backspace and
// Delete for words; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y; Ctrl+X, Ctrl+C and Ctrl+V;
// Shift+F10 and the menu key open the clipboard menu. Home and End go to the
// start and end of the text. Keys a field leaves to others (Enter, Up, Down,
// Escape, Ctrl+C with nothing selected) are not used.
EditResult edit_key(TextEdit& e, const EditLimits& limits, const SDL_KeyboardEvent& key);

// Typed text and the keys above.
EditResult edit_event(TextEdit& e, const EditLimits& limits, const SDL_Event& event);

// Whether a clipboard action can be taken now (the menu greys out the others).
bool edit_item_enabled(const TextEdit& e, EditItem item);

// Cut, copy, paste or select all, with the system clipboard.
EditResult run_edit_item(TextEdit& e, const EditLimits& limits, EditItem item);

}  // namespace vaun::ui
