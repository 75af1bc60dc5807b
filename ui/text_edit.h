#pragma once

// Words the player edits: the text, the caret and the selection, the steps that
// undo and redo, and the small clipboard menu. Every text field of the client
// (the story's input box, the find box, the creation fields and filters) edits
// through these, so the same keys do the same things in each.

#include <SDL3/SDL_rect.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

// What a field may hold; given with every change, so a paste or an undo keeps
// to it as typing does.
struct EditLimits {
  size_t max_bytes = SIZE_MAX;
  bool single_line = false;  // line feeds arrive as spaces
};

// The anchor of a field with nothing selected. The selection is opened only on
// purpose, so whoever moves the caret from outside never selects by accident.
inline constexpr size_t kNoAnchor = SIZE_MAX;

// The words as they stood before an undoable change.
struct EditSnapshot {
  std::string text;
  size_t cursor = 0;
  size_t anchor = kNoAnchor;
};

// The run of small changes an undo step is still gathering.
enum class EditRun { None, Typing, ErasingBack, ErasingForward };

// The clipboard menu's entries, in the order shown.
enum class EditItem { Cut, Copy, Paste, SelectAll };
inline constexpr size_t kEditItems = 4;

struct EditMenu {
  bool open = false;
  // Opened from the keyboard: it stands below the caret as drawn next, or
  // above its line where the window ends.
  bool at_caret = false;
  SDL_FPoint at{};
  float line = 0.0f;       // the height above `at` an upward menu keeps clear
  int focus = -1;          // the entry the arrows or the pointer are on; -1 none
  bool can_paste = false;  // the clipboard held text when the menu opened
  // As last laid out, and the window part it was kept inside.
  SDL_FRect rect{};
  std::array<SDL_FRect, kEditItems> items{};
  SDL_FRect bounds{};
};

struct TextEdit {
  std::string text{};
  size_t cursor = 0;          // a byte offset at the start of a UTF-8 character
  size_t anchor = kNoAnchor;  // the selection's other end, or kNoAnchor
  std::vector<EditSnapshot> undo_steps{};
  std::vector<EditSnapshot> redo_steps{};
  EditRun run = EditRun::None;
  EditMenu menu{};
  // Where the field was last drawn, as much of it as showed, and its caret's
  // line: for the pointer and for the menu key.
  SDL_FRect drawn{};
  SDL_FRect caret{};
};

// Undo steps kept per field; the oldest go first.
inline constexpr size_t kUndoSteps = 200;

bool has_selection(const TextEdit& e);
// The selection's ends; both the caret when nothing is selected.
size_t selection_start(const TextEdit& e);
size_t selection_end(const TextEdit& e);
std::string_view selected_text(const TextEdit& e);

// Caret and anchor back inside the text and on character starts, after the
// text was changed from outside.
void settle(TextEdit& e);

// The text replaced from outside: the caret at its end, nothing selected, and
// nothing left to undo (the words are new, not an edit of the old ones).
void replace_all(TextEdit& e, std::string words);

// Typing or an insertion: replaces the selection, cut to what the limits leave
// room for, never inside a character. The bytes inserted.
size_t insert_words(TextEdit& e, const EditLimits& limits, std::string_view words, EditRun run = EditRun::Typing);

// A paste: like an insertion, but cut between words when it does not fit whole;
// true when it had to be cut.
bool paste_words(TextEdit& e, const EditLimits& limits, std::string_view words);

// Backspace and Delete: the selection when there is one, else one character or,
// with `word`, a word with the spaces between it and the caret. False when
// nothing was removed.
bool erase_back(TextEdit& e, bool word);
bool erase_forward(TextEdit& e, bool word);

// The selection removed and returned.
std::string cut_selection(TextEdit& e);
// Every word removed, as one step an undo gives back.
void clear_words(TextEdit& e);

// The caret to `to`; `extend` keeps the anchor where it was, so the selection
// grows or shrinks, else nothing stays selected.
void move_caret(TextEdit& e, size_t to, bool extend);
void select_all(TextEdit& e);

// Where a word step from `at` lands: back to the start of the word before it
// (over the spaces first), or on to the end of the word after it.
size_t word_back(std::string_view text, size_t at);
size_t word_forward(std::string_view text, size_t at);

// False when there is nothing to undo or redo.
bool undo(TextEdit& e, const EditLimits& limits);
bool redo(TextEdit& e, const EditLimits& limits);

// Where a paste of `text` is cut to keep to `room` bytes: the whole text when it
// fits; else before the last word that would not fit whole (its spaces dropped),
// or at the last whole character when one word is longer than the room.
size_t paste_cut(std::string_view text, size_t room);

}  // namespace vaun::ui
