// The keys every text field answers, driven through the input box: selection,
// word steps, undo and redo, the clipboard and its menu.
#include "ui/input_box.h"
#include "ui/edit_menu.h"

#include "../play/page.h"
#include "tests/support/sdl_events.h"
#include "ui/key_bindings.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vaun::ui {
namespace {

using vaun::test::key;
using vaun::test::typed;

// The clipboard lives with the video subsystem, even the offscreen one. It stays
// up: quitting it would take the test page's renderer with it.
class InputClipboard : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no clipboard test runs without video.
  void SetUp() override { ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError(); }
};

// One thing the player does: a key with its modifiers, typed text (a character
// per event, as typing delivers it), or words put on the clipboard elsewhere.
struct Act {
  // act checks clip first, then typed, and only then sends the key, so each Act is meant to set
  // just one of them.
  SDL_Keycode key = 0;
  SDL_Keymod mod = SDL_KMOD_NONE;
  const char* typed = nullptr;
  const char* clip = nullptr;
};
// press leaves typed and clip null; type and clip leave key at 0.
Act press(SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) { return Act{k, mod}; }
Act type(const char* words) { return Act{0, SDL_KMOD_NONE, words}; }
Act clip(const char* words) { return Act{0, SDL_KMOD_NONE, nullptr, words}; }
constexpr SDL_Keymod kCtrl = SDL_KMOD_LCTRL;
constexpr SDL_Keymod kShift = SDL_KMOD_LSHIFT;
// This pairs left Ctrl with right Shift, so the cases also check that the two modifiers may come
// from different sides.
constexpr SDL_Keymod kCtrlShift = SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT;

// A clipboard Act only sets the clipboard; a later Ctrl+V or menu Paste reads it. Typed words go
// in one UTF-8 character per event: continuation bytes, whose top two bits are 10, join the byte
// before them. So "caf" plus a two-byte letter is four events.
void act(InputBox& box, const Act& a) {
  if (a.clip) {
    ASSERT_TRUE(SDL_SetClipboardText(a.clip)) << SDL_GetError();
  } else if (a.typed) {
    const std::string words = a.typed;
    for (size_t i = 0; i < words.size();) {
      size_t n = 1;
      while (i + n < words.size() && (static_cast<unsigned char>(words[i + n]) & 0xC0u) == 0x80u) ++n;
      const std::string one = words.substr(i, n);
      box.handle_event(typed(one.c_str()));
      i += n;
    }
  } else {
    box.handle_event(key(a.key, a.mod));
  }
}

// What is selected, as Ctrl+C hands it over; nothing when Ctrl+C copies nothing.
std::string selected_by_copy(InputBox& box) {
  const char* unchanged = "\x01unchanged";
  EXPECT_TRUE(SDL_SetClipboardText(unchanged));
  box.handle_event(key(SDLK_C, kCtrl));
  char* copied = SDL_GetClipboardText();
  std::string words = copied ? copied : "";
  SDL_free(copied);
  return words == unchanged ? "" : words;
}

// Every key the table binds for any text field, pressed on the input box, does
// what its command names. Each case starts from "one two" typed, the caret at
// its end, "clip" on the clipboard.
struct FieldCase {
  ui::Command command;
  // These run after "one two" is typed and before the key, to set up what the command needs, such
  // as the caret at the start or a selection.
  std::vector<Act> before;
  // Given the box and the clipboard text after the key, this says whether the command's effect is
  // there.
  std::function<bool(const InputBox&, const std::string& clipboard)> reached;
};

// A null read becomes the empty string.
std::string clipboard_words() {
  char* words = SDL_GetClipboardText();
  std::string got = words ? words : "";
  SDL_free(words);
  return got;
}

// Every text-field binding needs a case, so a new binding without one fails the ASSERT below. From
// "one two" with the caret at 7: selecting back leaves the selection start and the caret at 6; a
// word back puts the caret at 4, the start of "two"; erasing a word back leaves "one "; paste adds
// "clip" at the end.
TEST_F(InputClipboard, EveryKeyOfATextFieldReachesItsCommand) {
  using ui::Command;
  const Act home = press(SDLK_HOME);
  const Act all = press(SDLK_A, kCtrl);
  const std::vector<FieldCase> cases = {
      {Command::SelectBack, {}, [](const InputBox& b, auto&) { return ui::selection_start(b) == 6 && b.cursor == 6; }},
      {Command::SelectOn, {home}, [](const InputBox& b, auto&) { return ui::selection_end(b) == 1 && b.cursor == 1; }},
      {Command::SelectAll, {},
       [](const InputBox& b, auto&) { return ui::selection_end(b) - ui::selection_start(b) == 7; }},
      {Command::WordBack, {}, [](const InputBox& b, auto&) { return b.cursor == 4 && !ui::has_selection(b); }},
      {Command::WordOn, {home}, [](const InputBox& b, auto&) { return b.cursor > 0 && b.cursor < 7; }},
      {Command::EraseWordBack, {}, [](const InputBox& b, auto&) { return b.text == "one "; }},
      {Command::EraseWordOn, {home},
       [](const InputBox& b, auto&) { return !b.text.starts_with("one") && b.text.ends_with("two"); }},
      {Command::Cut, {all}, [](const InputBox& b, auto& clip) { return b.text.empty() && clip == "one two"; }},
      {Command::Copy, {all}, [](const InputBox& b, auto& clip) { return b.text == "one two" && clip == "one two"; }},
      {Command::Paste, {}, [](const InputBox& b, auto&) { return b.text == "one twoclip"; }},
      {Command::Undo, {}, [](const InputBox& b, auto&) { return b.text.size() < 7; }},
      {Command::Redo, {press(SDLK_Z, kCtrl)}, [](const InputBox& b, auto&) { return b.text == "one two"; }},
      {Command::EditMenu, {}, [](const InputBox& b, auto&) { return b.menu.open; }},
  };
  // Bindings for other places are skipped.
  for (const ui::KeyBinding& b : ui::kKeyBindings) {
    if (b.row->place != ui::KeyPlace::TextField) continue;
    // Finds the case for this binding by projecting each case to its command.
    const auto c = std::ranges::find(cases, b.command, &FieldCase::command);
    ASSERT_NE(c, cases.end()) << b.row->keys << ": no case shows what this command does";
    // The trace names the binding's keys and SDL's name for the key, so a failure shows which
    // binding went wrong.
    SCOPED_TRACE(std::string(b.row->keys) + " pressed as " + SDL_GetKeyName(b.key));
    InputBox box;
    act(box, type("one two"));
    for (const Act& a : c->before) act(box, a);
    // The clipboard is set after the before acts, so it holds "clip" when the key is pressed; the
    // Paste case reads it.
    ASSERT_TRUE(SDL_SetClipboardText("clip"));
    act(box, press(b.key, b.held));
    EXPECT_TRUE(c->reached(box, clipboard_words()));
  }
}

// Each case sets max_bytes before set_text, runs its acts, then checks the text, the caret and
// what Ctrl+C copies. Paste at the cap, traced: ten bytes with three selected leave room for 3.
// "ab cd" cut to 3 bytes ends on the space, so "ab" is kept, giving "ab3456789" with the caret at
// 2.
TEST_F(InputClipboard, EditingKeysTable) {
  struct Case {
    const char* what;
    const char* start;
    size_t max_bytes;
    std::vector<Act> acts;
    const char* text;
    size_t cursor;
    const char* selected;
  };
  // Thirteen bytes, three more than the cap of 10 it is used with. After Backspace and Ctrl+Z the
  // text is the ten digits, not the 13 bytes.
  const char* long_text = "0123456789ABC";
  const std::vector<Case> cases = {
      {"gloom, Ctrl+A, Backspace, dragon",
       "",
       600,
       {type("gloom"), press(SDLK_A, kCtrl), press(SDLK_BACKSPACE), type("dragon")},
       "dragon",
       6,
       ""},
      {"typing replaces the selection",
       "",
       600,
       {type("gloom"), press(SDLK_LEFT, kShift), press(SDLK_LEFT, kShift), type("ss")},
       "gloss",
       5,
       ""},
      {"Shift+Home selects back to the start",
       "the river",
       600,
       {press(SDLK_HOME, kShift)},
       "the river",
       0,
       "the river"},
      {"Shift+End selects on to the end",
       "the river",
       600,
       {press(SDLK_HOME), press(SDLK_RIGHT), press(SDLK_END, kShift)},
       "the river",
       9,
       "he river"},
      {"Left ends a selection at its start", "abc", 600, {press(SDLK_A, kCtrl), press(SDLK_LEFT)}, "abc", 0, ""},
      {"Right ends a selection at its end",
       "abc",
       600,
       {press(SDLK_HOME), press(SDLK_RIGHT, kShift), press(SDLK_RIGHT, kShift), press(SDLK_RIGHT)},
       "abc",
       2,
       ""},
      {"Shift+Left takes both bytes of an accented letter",
       "caf\xC3\xA9",
       600,
       {press(SDLK_LEFT, kShift)},
       "caf\xC3\xA9",
       3,
       "\xC3\xA9"},
      {"Shift+Right takes all three bytes of a euro sign",
       "a\xE2\x82\xAC"
       "b",
       600,
       {press(SDLK_HOME), press(SDLK_RIGHT, kShift), press(SDLK_RIGHT, kShift)},
       "a\xE2\x82\xAC"
       "b",
       4,
       "a\xE2\x82\xAC"},
      {"Ctrl+Shift+Left selects the word before",
       "hold fast",
       600,
       {press(SDLK_LEFT, kCtrlShift)},
       "hold fast",
       5,
       "fast"},
      {"Ctrl+Left and Ctrl+Right step by words",
       "hold fast now",
       600,
       {press(SDLK_LEFT, kCtrl), press(SDLK_LEFT, kCtrl), press(SDLK_RIGHT, kCtrl)},
       "hold fast now",
       9,
       ""},
      {"Ctrl+Backspace takes the word and the spaces after it",
       "hold fast ",
       600,
       {press(SDLK_BACKSPACE, kCtrl)},
       "hold ",
       5,
       ""},
      {"Ctrl+Delete takes the spaces and the word after the caret",
       "hold fast now",
       600,
       {press(SDLK_HOME), press(SDLK_RIGHT, kCtrl), press(SDLK_DELETE, kCtrl)},
       "hold now",
       4,
       ""},
      {"Ctrl+Delete inside a word takes the rest of it",
       "hold fast",
       600,
       {press(SDLK_HOME), press(SDLK_RIGHT), press(SDLK_RIGHT), press(SDLK_DELETE, kCtrl)},
       "ho fast",
       2,
       ""},
      {"Delete takes the selection only",
       "a big dog",
       600,
       {press(SDLK_LEFT, kCtrlShift), press(SDLK_LEFT, kCtrlShift), press(SDLK_DELETE)},
       "a ",
       2,
       ""},
      {"Ctrl+X cuts the selection",
       "hold fast",
       600,
       {press(SDLK_LEFT, kCtrlShift), press(SDLK_X, kCtrl)},
       "hold ",
       5,
       ""},
      {"an undo takes back the last word typed",
       "",
       600,
       {type("I look around"), press(SDLK_Z, kCtrl)},
       "I look ",
       7,
       ""},
      {"a second undo the word before",
       "",
       600,
       {type("I look around"), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl)},
       "I ",
       2,
       ""},
      {"undoing past the first word leaves the empty box",
       "",
       600,
       {type("I look around"), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl)},
       "",
       0,
       ""},
      {"Ctrl+Shift+Z and Ctrl+Y redo in the same steps",
       "",
       600,
       {type("I look around"), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl), press(SDLK_Z, kCtrl),
        press(SDLK_Z, kCtrlShift), press(SDLK_Y, kCtrl)},
       "I look ",
       7,
       ""},
      {"a caret move ends a run of typing",
       "",
       600,
       {type("abc"), press(SDLK_LEFT), type("X"), press(SDLK_Z, kCtrl)},
       "abc",
       2,
       ""},
      {"Backspaces in a row undo together",
       "",
       600,
       {type("abcdef"), press(SDLK_BACKSPACE), press(SDLK_BACKSPACE), press(SDLK_BACKSPACE), press(SDLK_Z, kCtrl)},
       "abcdef",
       6,
       ""},
      {"an undo gives back what was selected",
       "",
       600,
       {type("gloom"), press(SDLK_A, kCtrl), type("d"), press(SDLK_Z, kCtrl)},
       "gloom",
       5,
       "gloom"},
      {"a new edit ends what could be redone",
       "",
       600,
       {type("ab"), press(SDLK_Z, kCtrl), type("x"), press(SDLK_Z, kCtrlShift)},
       "x",
       1,
       ""},
      {"a paste replaces the selection",
       "gloom",
       600,
       {clip("dragon"), press(SDLK_A, kCtrl), press(SDLK_V, kCtrl)},
       "dragon",
       6,
       ""},
      {"a paste over a selection at the cap is cut between words",
       "0123456789",
       10,
       {clip("ab cd"), press(SDLK_HOME), press(SDLK_RIGHT, kShift), press(SDLK_RIGHT, kShift),
        press(SDLK_RIGHT, kShift), press(SDLK_V, kCtrl)},
       "ab3456789",
       2,
       ""},
      {"an undo keeps to the cap", long_text, 10, {press(SDLK_BACKSPACE), press(SDLK_Z, kCtrl)}, "0123456789", 10, ""},
  };
  // A caret move ends a run of typing: "abc", then Left to 2 and "X", gives "abXc", and one undo
  // takes only the "X". An undo after typing over a selection brings back the selection as well as
  // the words.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputBox box;
    box.max_bytes = c.max_bytes;
    box.set_text(c.start);
    for (const Act& a : c.acts) act(box, a);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.cursor, c.cursor);
    EXPECT_EQ(selected_by_copy(box), c.selected);
  }
}

// Only the type and the button are filled; the pointer position is passed to handle_menu_event
// separately.
SDL_Event mouse(SDL_EventType type, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  return e;
}

SDL_FPoint middle(const SDL_FRect& r) { return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

// An EditItem's value is its index in menu.items.
size_t item(ui::EditItem i) { return static_cast<size_t>(i); }

// Presses the middle of a menu entry.
bool take(InputBox& box, ui::EditItem i) {
  const SDL_FPoint p = middle(box.menu.items[item(i)]);
  return box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN), p.x, p.y);
}

// The box is drawn at y 900 on a page 1000 high, so a press at 920 falls inside it and near the
// foot. x 200 is left of the box. No draw_edit_menu runs after the first, so each later take
// reopens the menu at the same point and uses those entry rects.
TEST_F(InputClipboard, ARightPressOpensTheMenuAndThePointerTakesItsEntries) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  InputBox box;
  box.insert("hold fast");
  box.handle_event(key(SDLK_LEFT, kCtrlShift));
  const SDL_FRect rect{300.0f, 900.0f, 640.0f, box.height(640.0f)};
  box.draw(page.painter(), rect, 1.0f);

  EXPECT_FALSE(box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 200.0f, 920.0f))
      << "a right press beside the box is not the box's";
  EXPECT_FALSE(box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN), 320.0f, 920.0f))
      << "a left press opens nothing";
  EXPECT_FALSE(box.menu.open);
  ASSERT_TRUE(box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 320.0f, 920.0f));
  ASSERT_TRUE(box.menu.open);
  EXPECT_EQ(box.menu.focus, -1) << "opened by the pointer, nothing is chosen yet";
  // Near the window's foot the menu opens upwards, inside the page.
  ui::draw_edit_menu(page.painter(), box, SDL_FRect{0, 0, 1600, 1000});
  EXPECT_LE(box.menu.rect.y + box.menu.rect.h, 920.0f);
  EXPECT_GE(box.menu.rect.y, 0.0f);
  EXPECT_FLOAT_EQ(box.menu.rect.x, 320.0f);

  // Motion over an entry is taken and moves focus to it. Pressing Copy copies "fast", the word
  // Ctrl+Shift+Left selected, and closes the menu.
  const SDL_FPoint over_copy = middle(box.menu.items[item(ui::EditItem::Copy)]);
  EXPECT_TRUE(box.handle_menu_event(mouse(SDL_EVENT_MOUSE_MOTION), over_copy.x, over_copy.y));
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::Copy)));
  EXPECT_TRUE(take(box, ui::EditItem::Copy));
  EXPECT_FALSE(box.menu.open);
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "fast");
  SDL_free(copied);
  EXPECT_EQ(box.text, "hold fast");

  box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 320.0f, 920.0f);
  EXPECT_TRUE(take(box, ui::EditItem::Cut));
  EXPECT_EQ(box.text, "hold ");

  // Nothing selected now: Cut stays greyed and a press on it changes nothing.
  box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 320.0f, 920.0f);
  // A press on the greyed Cut is still taken but leaves the menu open, so Paste can be pressed
  // without reopening. Paste puts back "fast", which the earlier Cut left on the clipboard.
  EXPECT_TRUE(take(box, ui::EditItem::Cut));
  EXPECT_TRUE(box.menu.open);
  EXPECT_EQ(box.text, "hold ");
  EXPECT_TRUE(take(box, ui::EditItem::Paste));
  EXPECT_EQ(box.text, "hold fast") << "the words cut come back";
  box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 320.0f, 920.0f);
  EXPECT_TRUE(take(box, ui::EditItem::SelectAll));
  EXPECT_EQ(ui::selected_text(box), "hold fast");

  // A press anywhere else closes the menu and goes no further.
  box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT), 320.0f, 920.0f);
  EXPECT_TRUE(box.handle_menu_event(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN), 1500.0f, 100.0f));
  EXPECT_FALSE(box.menu.open);
  EXPECT_EQ(box.text, "hold fast");
}

// Opened from the keyboard, focus starts on the first entry that can be taken. Up and Down skip
// entries that cannot be taken and wrap at the ends.
TEST_F(InputClipboard, ShiftF10OpensTheMenuAtTheCaretAndTheKeysWorkIt) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  ASSERT_TRUE(SDL_SetClipboardText("dragon"));
  InputBox box;
  box.insert("gloom");
  const SDL_FRect rect{300.0f, 300.0f, 640.0f, box.height(640.0f)};
  box.draw(page.painter(), rect, 1.0f);
  ASSERT_TRUE(box.handle_event(key(SDLK_F10, kShift)));
  ASSERT_TRUE(box.menu.open);
  // Nothing selected: Cut and Copy cannot be taken, so the arrows pass them by.
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::Paste)));
  ui::draw_edit_menu(page.painter(), box, SDL_FRect{0, 0, 1600, 1000});
  EXPECT_FLOAT_EQ(box.menu.rect.x, box.caret.x) << "it stands below the caret";
  EXPECT_FLOAT_EQ(box.menu.rect.y, box.caret.y + box.caret.h);

  // While the menu is open, typed text goes to the menu and is never inserted.
  EXPECT_TRUE(box.handle_event(typed("x")));
  EXPECT_EQ(box.text, "gloom") << "typing does not reach the box behind the menu";
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::SelectAll)));
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::Paste))) << "round past the greyed entries";
  // Up from Paste returns to SelectAll, and Return takes it: the whole word is selected and the
  // menu closes.
  box.handle_event(key(SDLK_UP));
  box.handle_event(key(SDLK_RETURN));
  EXPECT_FALSE(box.menu.open);
  EXPECT_EQ(ui::selected_text(box), "gloom");

  // The menu key opens it too; with words selected it starts on Cut.
  box.handle_event(key(SDLK_APPLICATION));
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::Cut)));
  box.handle_event(key(SDLK_ESCAPE));
  EXPECT_FALSE(box.menu.open);
  EXPECT_EQ(box.text, "gloom") << "Escape only closes it";

  // With "gloom" selected, End then Up in the open menu lands on Paste, and keypad Enter pastes
  // "dragon" over the selection.
  box.handle_event(key(SDLK_F10, kShift));
  box.handle_event(key(SDLK_END));
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.menu.focus, static_cast<int>(item(ui::EditItem::Paste)));
  box.handle_event(key(SDLK_KP_ENTER));
  EXPECT_EQ(box.text, "dragon") << "the paste replaced the selection";
  EXPECT_FALSE(box.menu.open);

  // At the window's foot it opens above the caret's line, leaving the words in view.
  box.draw(page.painter(), SDL_FRect{300.0f, 930.0f, 640.0f, box.height(640.0f)}, 2.0f);
  box.handle_event(key(SDLK_F10, kShift));
  ui::draw_edit_menu(page.painter(), box, SDL_FRect{0, 0, 1600, 1000});
  EXPECT_LE(box.menu.rect.y + box.menu.rect.h, box.caret.y);
}

// single_line makes Shift+Enter submit as Enter does. Sending empties the box, so the later paste
// is the whole text. The pasted CR LF and the tab each become one space.
TEST_F(InputClipboard, ANameFieldTakesNoLineBreaks) {
  std::vector<std::string> sent;
  InputBox name;
  name.single_line = true;
  name.on_submit = [&](const std::string& t) { sent.push_back(t); };
  name.insert("Wren");
  name.handle_event(key(SDLK_RETURN, kShift));
  EXPECT_EQ(sent, std::vector<std::string>{"Wren"}) << "Shift+Enter ends the field as Enter does";
  ASSERT_TRUE(SDL_SetClipboardText("Wren\r\nof the\tFord"));
  name.handle_event(key(SDLK_V, kCtrl));
  EXPECT_EQ(name.text, "Wren of the Ford");
}

}  // namespace
}  // namespace vaun::ui
