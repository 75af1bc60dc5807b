/*
 * Holds the one table of key bindings that both the handlers and the key list read. Each
 * KeyBinding pairs a key, an optional number-pad twin and the modifiers it needs with a Command,
 * and points at a KeyRow that gives its KeyPlace and the key list's words. command_for walks the
 * table for one place and picks the match needing the most modifier kinds; is_command wraps that
 * for a whole event. Places are only compared for equality, so one key may mean different commands
 * in different places, and the caller chooses which place it asks about.
 */
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>

#include <array>
#include <optional>
#include <string_view>

namespace vaun::ui {

// Where a key works. The key list shows a group for each; the find box's keys
// stand with the rest of the story's, and those of what stands over any screen
// (the settings, the question before quitting) and of the controls any screen
// draws with the keys of every screen; so do the keys of the screen reader's
// news (Speaking), which work wherever something is said.
enum class KeyPlace { Playing, Finding, TextField, Choosing, Connecting, Making, Over, Controls, Everywhere, Speaking };

// What a key asks for, by name, so the handlers and the key list read one table.
enum class Command {
  // Everywhere.
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Settings,
  KeyList,
  ReloadTheme,
  Quit,
  // Wherever something is said through the screen reader.
  ReadNewest,  // the digit pressed with it says which: 1 the newest
  SayAgain,
  Quiet,
  // Alt+0 and Alt+V share the kSayAgain row, so the key list shows SayAgain and SayVitals on a
  // single line.
  SayVitals,
  // Playing.
  Send,
  // The input box inserts a line break for NewLine only where lines may break; in a single-line
  // box NewLine sends, as Send does.
  NewLine,
  // The input box steps back through the history only when the caret is at the start, the box is
  // empty or the history is already being browsed; otherwise it leaves Up unused.
  EarlierWords,
  // Down is used only while the history is being browsed.
  LaterWords,
  // PageBack and PageOn are bound in Playing, Making and Over, each place with its own row in the
  // key list.
  PageBack,
  PageOn,
  // Bound twice: to Ctrl+Home, and to Home alone; the table cannot see the input box, so with no
  // modifier held, Home gives StoryStart in Playing whatever the box holds.
  StoryStart,
  StoryEnd,
  // Escape has a binding in six places (Playing, Finding, Choosing, Making, Over, Controls); only
  // the place passed to command_for decides which command it is.
  Hurry,
  CopyStory,
  // Ctrl+C is CopySelection in Playing and Copy in TextField; since one call asks about one place,
  // the two never compete.
  CopySelection,
  SaveStory,
  FindInStory,
  // The find box, while it is open.
  FindNext,
  FindBack,
  CloseFind,
  // Any text field.
  SelectBack,
  SelectOn,
  SelectAll,
  WordBack,
  WordOn,
  EraseWordBack,
  EraseWordOn,
  Cut,
  Copy,
  Paste,
  Undo,
  // Ctrl+Shift+Z matches the Undo binding too; Redo needs two kinds and wins.
  Redo,
  // Reached by Shift+F10 or by the Application key with nothing held.
  EditMenu,
  // Choosing a character.
  CardLeft,
  CardRight,
  CardUp,
  CardDown,
  // Enter, keypad Enter and Space all give Pick.
  Pick,
  ChooseAgain,
  // Connecting.
  PlayLocal,
  // Making a character and levelling up.
  KeepField,
  Dismiss,
  // Over any screen.
  Close,
  // The controls of any screen.
  NextControl,
  PreviousControl,
  // Right and Down give NextInGroup, Left and Up PreviousInGroup; the key list steps over its
  // lines with these and with Tab.
  NextInGroup,
  PreviousInGroup,
  UseControl,
  // Bound to Escape but listed on the kUseControl line, whose words mention Escape.
  LeaveControl,
};

// One line of the key list: several bindings may share it.
struct KeyRow {
  // Every binding that points at this row works where the row says, since command_for compares the
  // row's place; the key list also files the row under the heading that names this place.
  KeyPlace place;
  // Only shown: matching reads KeyBinding's key and held, so these words have to be kept in step
  // with the bindings by hand.
  std::string_view keys;  // as the key list writes them
  std::string_view does;  // the key list's words for them
};

// One key bound to a command.
struct KeyBinding {
  // Compared with the event's keycode rather than its scancode, so it follows the keyboard layout.
  SDL_Keycode key;
  SDL_Keycode keypad;  // the same on the number pad, or SDLK_UNKNOWN
  // Counted by kind, not by side: SDL_KMOD_CTRL covers two bits yet counts as one, and a binding
  // needing more kinds outranks one needing fewer on the same key.
  SDL_Keymod held;     // modifiers that must be held (either side); others may be too
  // Several bindings may name one command, as the nine Alt digits do for ReadNewest.
  Command command;
  // The key list drops repeats by comparing these addresses, so bindings meant to share a line
  // must point at the same KeyRow.
  const KeyRow* row;
};

namespace rows {
// Under its heading, the key list orders rows by the first binding in the table that names each
// one, not by the order written here.
inline constexpr KeyRow kSend{KeyPlace::Playing, "Enter", "send your words"};
inline constexpr KeyRow kNewLine{KeyPlace::Playing, "Shift+Enter", "a new line"};
inline constexpr KeyRow kHistory{KeyPlace::Playing, "Up / Down", "your earlier words"};
inline constexpr KeyRow kPages{KeyPlace::Playing, "PageUp / PageDown", "pages; PageUp keeps newest below"};
inline constexpr KeyRow kEnds{KeyPlace::Playing, "Ctrl+Home / Ctrl+End", "the story's start / its end"};
inline constexpr KeyRow kEndsEmpty{KeyPlace::Playing, "Home / End", "the same, while the box is empty"};
inline constexpr KeyRow kHurry{KeyPlace::Playing, "Escape", "all words at once; close sheet, pane"};
inline constexpr KeyRow kCopySelection{KeyPlace::Playing, "Ctrl+C", "copy the selected story text"};
inline constexpr KeyRow kCopyStory{KeyPlace::Playing, "Ctrl+Shift+C", "copy the whole story"};
inline constexpr KeyRow kSave{KeyPlace::Playing, "Ctrl+S", "save the story as a transcript"};
inline constexpr KeyRow kFind{KeyPlace::Playing, "Ctrl+F", "find words in the story"};
// Nine bindings share this row; the command does not carry which digit was pressed, so that stays
// in the key event.
inline constexpr KeyRow kReadNewest{KeyPlace::Speaking, "Alt+1 \xE2\x80\xA6 Alt+9", "say the newest entry \xE2\x80\xA6 the ninth again"};
// Finding rows appear under the PLAYING heading of the key list.
inline constexpr KeyRow kFound{KeyPlace::Finding, "Enter / Shift+Enter", "find box: the next / the one before"};
inline constexpr KeyRow kCloseFind{KeyPlace::Finding, "Escape", "close the find box"};

inline constexpr KeyRow kSelect{KeyPlace::TextField, "Shift+arrows / Ctrl+A", "select; select all"};
inline constexpr KeyRow kWords{KeyPlace::TextField, "Ctrl+Left / Ctrl+Right", "a word back / on"};
inline constexpr KeyRow kErase{KeyPlace::TextField, "Ctrl+Backspace / Delete", "remove a word"};
inline constexpr KeyRow kClipboard{KeyPlace::TextField, "Ctrl+X / Ctrl+C / Ctrl+V", "cut, copy, paste"};
inline constexpr KeyRow kUndo{KeyPlace::TextField, "Ctrl+Z / Ctrl+Shift+Z", "undo, redo"};
inline constexpr KeyRow kMenu{KeyPlace::TextField, "Shift+F10, right-click", "cut, copy, paste menu"};

inline constexpr KeyRow kMove{KeyPlace::Choosing, "Arrows / Tab", "move between the characters"};
inline constexpr KeyRow kPick{KeyPlace::Choosing, "Enter / Space", "pick, then wake as the one picked"};
inline constexpr KeyRow kAgain{KeyPlace::Choosing, "Escape", "choose again; make your own"};

inline constexpr KeyRow kLocal{KeyPlace::Connecting, "Enter", "play in a local world when the server is silent"};

inline constexpr KeyRow kKeepField{KeyPlace::Making, "Enter", "keep a field's words and move on"};
inline constexpr KeyRow kDismiss{KeyPlace::Making, "Escape", "clear the filter, else close what is open"};
inline constexpr KeyRow kStepPages{KeyPlace::Making, "PageUp / PageDown", "the step's choices above / below"};

// Rows of Controls, Over, Speaking and Everywhere all show under the EVERYWHERE heading.
inline constexpr KeyRow kControls{KeyPlace::Controls, "Tab / Shift+Tab", "the next control / the one before"};
inline constexpr KeyRow kGroup{KeyPlace::Controls, "Arrows", "within a group: tabs, chips, list rows"};
inline constexpr KeyRow kUseControl{KeyPlace::Controls, "Enter / Space", "use the control reached; Escape leaves it"};
inline constexpr KeyRow kClose{KeyPlace::Over, "Escape", "close the settings; stay when asked to quit"};
// The key list asks Over for PageOn and PageBack, so these two bindings are what page it.
inline constexpr KeyRow kScrollList{KeyPlace::Over, "PageUp / PageDown", "this list, when it is taller than the window"};
// Ctrl+= or Ctrl with keypad plus; Ctrl+0 (ZoomReset, Everywhere) and Alt+0 (SayAgain, Speaking)
// differ both in place and in the modifier held.
inline constexpr KeyRow kZoomIn{KeyPlace::Everywhere, "Ctrl+=", "zoom in"};
inline constexpr KeyRow kZoomOut{KeyPlace::Everywhere, "Ctrl+-", "zoom out"};
inline constexpr KeyRow kZoomReset{KeyPlace::Everywhere, "Ctrl+0", "zoom back to 100 %"};
inline constexpr KeyRow kSettings{KeyPlace::Everywhere, "Ctrl+,", "settings"};
// The key list checks F1 in Everywhere to open and close itself.
inline constexpr KeyRow kKeyList{KeyPlace::Everywhere, "F1", "this list; Escape closes it"};
inline constexpr KeyRow kTheme{KeyPlace::Everywhere, "F5", "reload the theme"};
inline constexpr KeyRow kQuit{KeyPlace::Everywhere, "Ctrl+Q", "quit"};
inline constexpr KeyRow kSayAgain{KeyPlace::Speaking, "Alt+0 / Alt+V", "say the last news again / your vitals"};
inline constexpr KeyRow kQuiet{KeyPlace::Speaking, "Alt+.", "quiet the news waiting to be said"};
}  // namespace rows

// Two modifier kinds, so any binding needing it outranks a plain Ctrl binding on the same key in
// the same place.
inline constexpr SDL_Keymod kCtrlShift = SDL_KMOD_CTRL | SDL_KMOD_SHIFT;

// Every key the client answers as a command, in the key list's order. Where two
// bindings of a place share a key, the one needing more of the modifiers held wins.
inline constexpr std::array kKeyBindings{
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::Send, &rows::kSend},
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_SHIFT, Command::NewLine, &rows::kNewLine},
    KeyBinding{SDLK_UP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::EarlierWords, &rows::kHistory},
    KeyBinding{SDLK_DOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::LaterWords, &rows::kHistory},
    KeyBinding{SDLK_PAGEUP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageBack, &rows::kPages},
    KeyBinding{SDLK_PAGEDOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageOn, &rows::kPages},
    KeyBinding{SDLK_HOME, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::StoryStart, &rows::kEnds},
    KeyBinding{SDLK_END, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::StoryEnd, &rows::kEnds},
    KeyBinding{SDLK_HOME, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::StoryStart, &rows::kEndsEmpty},
    KeyBinding{SDLK_END, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::StoryEnd, &rows::kEndsEmpty},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::Hurry, &rows::kHurry},
    KeyBinding{SDLK_C, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::CopySelection, &rows::kCopySelection},
    KeyBinding{SDLK_C, SDLK_UNKNOWN, kCtrlShift, Command::CopyStory, &rows::kCopyStory},
    KeyBinding{SDLK_S, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::SaveStory, &rows::kSave},
    KeyBinding{SDLK_F, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::FindInStory, &rows::kFind},
    KeyBinding{SDLK_1, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_2, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_3, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_4, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_5, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_6, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_7, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_8, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_9, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::ReadNewest, &rows::kReadNewest},
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::FindNext, &rows::kFound},
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_SHIFT, Command::FindBack, &rows::kFound},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::CloseFind, &rows::kCloseFind},

    KeyBinding{SDLK_LEFT, SDLK_UNKNOWN, SDL_KMOD_SHIFT, Command::SelectBack, &rows::kSelect},
    KeyBinding{SDLK_RIGHT, SDLK_UNKNOWN, SDL_KMOD_SHIFT, Command::SelectOn, &rows::kSelect},
    KeyBinding{SDLK_A, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::SelectAll, &rows::kSelect},
    KeyBinding{SDLK_LEFT, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::WordBack, &rows::kWords},
    KeyBinding{SDLK_RIGHT, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::WordOn, &rows::kWords},
    KeyBinding{SDLK_BACKSPACE, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::EraseWordBack, &rows::kErase},
    KeyBinding{SDLK_DELETE, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::EraseWordOn, &rows::kErase},
    KeyBinding{SDLK_X, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Cut, &rows::kClipboard},
    KeyBinding{SDLK_C, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Copy, &rows::kClipboard},
    KeyBinding{SDLK_V, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Paste, &rows::kClipboard},
    KeyBinding{SDLK_Z, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Undo, &rows::kUndo},
    KeyBinding{SDLK_Z, SDLK_UNKNOWN, kCtrlShift, Command::Redo, &rows::kUndo},
    KeyBinding{SDLK_F10, SDLK_UNKNOWN, SDL_KMOD_SHIFT, Command::EditMenu, &rows::kMenu},
    KeyBinding{SDLK_APPLICATION, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::EditMenu, &rows::kMenu},

    KeyBinding{SDLK_LEFT, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::CardLeft, &rows::kMove},
    KeyBinding{SDLK_RIGHT, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::CardRight, &rows::kMove},
    KeyBinding{SDLK_UP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::CardUp, &rows::kMove},
    KeyBinding{SDLK_DOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::CardDown, &rows::kMove},
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::Pick, &rows::kPick},
    KeyBinding{SDLK_SPACE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::Pick, &rows::kPick},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::ChooseAgain, &rows::kAgain},

    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::PlayLocal, &rows::kLocal},

    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::KeepField, &rows::kKeepField},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::Dismiss, &rows::kDismiss},
    KeyBinding{SDLK_PAGEUP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageBack, &rows::kStepPages},
    KeyBinding{SDLK_PAGEDOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageOn, &rows::kStepPages},

    KeyBinding{SDLK_EQUALS, SDLK_KP_PLUS, SDL_KMOD_CTRL, Command::ZoomIn, &rows::kZoomIn},
    KeyBinding{SDLK_MINUS, SDLK_KP_MINUS, SDL_KMOD_CTRL, Command::ZoomOut, &rows::kZoomOut},
    KeyBinding{SDLK_0, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::ZoomReset, &rows::kZoomReset},
    KeyBinding{SDLK_COMMA, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Settings, &rows::kSettings},
    KeyBinding{SDLK_F1, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::KeyList, &rows::kKeyList},
    KeyBinding{SDLK_F5, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::ReloadTheme, &rows::kTheme},
    KeyBinding{SDLK_Q, SDLK_UNKNOWN, SDL_KMOD_CTRL, Command::Quit, &rows::kQuit},
    KeyBinding{SDLK_0, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::SayAgain, &rows::kSayAgain},
    KeyBinding{SDLK_PERIOD, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::Quiet, &rows::kQuiet},
    KeyBinding{SDLK_V, SDLK_UNKNOWN, SDL_KMOD_ALT, Command::SayVitals, &rows::kSayAgain},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::Close, &rows::kClose},
    KeyBinding{SDLK_PAGEUP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageBack, &rows::kScrollList},
    KeyBinding{SDLK_PAGEDOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PageOn, &rows::kScrollList},
    KeyBinding{SDLK_TAB, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::NextControl, &rows::kControls},
    KeyBinding{SDLK_TAB, SDLK_UNKNOWN, SDL_KMOD_SHIFT, Command::PreviousControl, &rows::kControls},
    KeyBinding{SDLK_LEFT, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PreviousInGroup, &rows::kGroup},
    KeyBinding{SDLK_UP, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::PreviousInGroup, &rows::kGroup},
    KeyBinding{SDLK_RIGHT, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::NextInGroup, &rows::kGroup},
    KeyBinding{SDLK_DOWN, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::NextInGroup, &rows::kGroup},
    KeyBinding{SDLK_RETURN, SDLK_KP_ENTER, SDL_KMOD_NONE, Command::UseControl, &rows::kUseControl},
    KeyBinding{SDLK_SPACE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::UseControl, &rows::kUseControl},
    KeyBinding{SDLK_ESCAPE, SDLK_UNKNOWN, SDL_KMOD_NONE, Command::LeaveControl, &rows::kUseControl},
};

// The command a key press asks for where it was pressed; nothing for a key not bound there.
std::optional<Command> command_for(const SDL_KeyboardEvent& key, KeyPlace place);

// The event is a press of a key bound to `command` in `place`.
bool is_command(const SDL_Event& event, KeyPlace place, Command command);

}  // namespace vaun::ui
