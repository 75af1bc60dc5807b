#pragma once

// The small clipboard menu of a text field (Cut, Copy, Paste, Select all),
// opened by a right press on the field, Shift+F10 or the menu key, and worked
// with the pointer or the arrows, Enter and Escape.

#include "ui/edit_keys.h"
#include "ui/text_edit.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <string_view>

namespace vaun::ui {

class Painter;

std::string_view edit_item_label(EditItem item);
std::string_view edit_item_keys(EditItem item);

// Opens the menu at `at`, or at the caret as next drawn; from the keyboard the
// first entry that can be taken is the current one.
void open_edit_menu(TextEdit& e, SDL_FPoint at, bool at_caret);
SDL_FPoint caret_foot(const TextEdit& e);
void close_edit_menu(TextEdit& e);

// While the menu is open it takes every key, typed text and press: the arrows,
// Home and End move between the entries that can be taken, Enter or Space takes
// one, Escape closes; the pointer picks one, a press elsewhere closes it. False
// when the menu is closed.
bool edit_menu_event(TextEdit& e, const EditLimits& limits, const SDL_Event& event, float x, float y,
                     EditResult& result);

// A right press on the part of the field that showed: the menu opens there. True
// when it did.
bool edit_menu_press(TextEdit& e, const SDL_Event& event, float x, float y);

// The menu over everything else, kept inside `bounds`; nothing when closed.
void draw_edit_menu(Painter& painter, TextEdit& e, const SDL_FRect& bounds);

}  // namespace vaun::ui
