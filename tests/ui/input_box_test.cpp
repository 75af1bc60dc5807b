// The input box: wrapping, editing keys, the byte limit, history and sending.
#include "ui/input_box.h"

#include "../play/page.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "tests/support/sdl_events.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::ui {
namespace {

// Ten pixels a byte: wrapping can be checked by counting.
float ten_per_byte(std::string_view t) { return 10.0f * static_cast<float>(t.size()); }

// Flattens the wrapped lines into start and end byte pairs, so one EXPECT_EQ compares a whole wrap
// and prints both sides when it fails.
std::vector<std::pair<size_t, size_t>> ranges(const std::vector<LineRange>& lines) {
  std::vector<std::pair<size_t, size_t>> out;
  for (const LineRange& l : lines) out.emplace_back(l.start, l.end);
  return out;
}

// Each case gives the [start, end) byte range of every line wrap_input returns. At ten pixels a
// byte, a width of 35 holds three bytes, so "abcdefghij" breaks at 3, 6 and 9. At width 5 not even
// one byte fits, yet each line still holds one character. A space where a line breaks belongs to
// neither line: "hello world" at 60 gives 0–5 and 6–11. A trailing line feed leaves an empty last
// line, {4, 4}. Three two-byte letters at width 25 go one to a line, since two would take 40
// pixels.
TEST(InputWrap, BreaksAtFeedsSpacesAndInsideLongWords) {
  struct Case {
    std::string text;
    float width;
    std::vector<std::pair<size_t, size_t>> lines;
  };
  const std::vector<Case> cases = {
      {"", 100, {{0, 0}}},
      {"hello world", 1000, {{0, 11}}},
      {"hello world", 60, {{0, 5}, {6, 11}}},
      {"one two three", 80, {{0, 7}, {8, 13}}},
      {"abc\ndef", 1000, {{0, 3}, {4, 7}}},
      {"abc\n", 1000, {{0, 3}, {4, 4}}},
      {"a\n\nb", 1000, {{0, 1}, {2, 2}, {3, 4}}},
      {"abcdefghij", 35, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
      {"ab", 5, {{0, 1}, {1, 2}}},
      // Two-byte letters are never split, even when a line holds only one.
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 25, {{0, 2}, {2, 4}, {4, 6}}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 45, {{0, 4}, {4, 6}}},
  };
  // One test runs every case, so the text and the width go into the failure message.
  for (const Case& c : cases) {
    EXPECT_EQ(ranges(wrap_input(c.text, c.width, ten_per_byte)), c.lines) << '"' << c.text << "\" at " << c.width;
  }
}

TEST(InputWrap, CaretLineAndScrollingKeepTheCaretInView) {
  const std::vector<LineRange> lines = {{0, 5}, {6, 11}, {11, 11}};
  EXPECT_EQ(caret_line(lines, 0), 0u);
  EXPECT_EQ(caret_line(lines, 5), 0u);
  EXPECT_EQ(caret_line(lines, 7), 1u);
  EXPECT_EQ(caret_line(lines, 11), 2u);  // the last line that holds it

  struct Case {
    size_t top, caret, count, expected;
  };
  // Each case is the top, the caret's line, the line count and the expected top, with 4 as the
  // last argument, and the results fit a four-line view. Caret 4 below a view starting at 0 moves
  // the top to 1, making the caret the bottom line. Caret 2 above a view at 4 moves the top to 2.
  // A top of 6 with eight lines comes back to 4, the lowest top that still fills the view. With
  // only three lines the top is 0.
  for (const Case& c : std::vector<Case>{{0, 3, 8, 0}, {0, 4, 8, 1}, {0, 7, 8, 4}, {4, 2, 8, 2}, {6, 7, 8, 4},
                                          {3, 1, 3, 0}}) {
    EXPECT_EQ(scrolled_top(c.top, c.caret, c.count, 4), c.expected) << c.top << " " << c.caret << " " << c.count;
  }
}

using vaun::test::key;
using vaun::test::typed;

// Ctrl+Backspace at the end of "hold fast" removes "fast" and keeps the space before it. A second
// press on "hold " removes the word and its trailing space together. Left Ctrl and right Ctrl both
// count.
TEST(InputEditing, WordDeletionTakesTheWordWithItsSpaces) {
  InputBox box;
  box.insert("hold fast");
  // handle_event returns true for a key it acted on.
  EXPECT_TRUE(box.handle_event(key(SDLK_BACKSPACE, SDL_KMOD_LCTRL)));
  EXPECT_EQ(box.text, "hold ");
  box.handle_event(key(SDLK_BACKSPACE, SDL_KMOD_RCTRL));
  EXPECT_EQ(box.text, "");
  EXPECT_EQ(box.cursor, 0u);
  box.handle_event(key(SDLK_BACKSPACE, SDL_KMOD_LCTRL));  // nothing left: nothing happens
  EXPECT_EQ(box.text, "");

  // Without Ctrl, Backspace takes a single character.
  box.insert("ab");
  box.handle_event(key(SDLK_BACKSPACE));
  EXPECT_EQ(box.text, "a");
}

// The text is six bytes: "caf" is three, the accented letter two and "!" one. Caret moves step
// over a whole UTF-8 character and stamp last_edit with now; the caret's blink is timed from
// last_edit.
TEST(InputEditing, CaretKeysMoveOverWholeCharacters) {
  InputBox box;
  box.handle_event(typed("caf\xC3\xA9!"));  // "café!"
  ASSERT_EQ(box.cursor, 6u);
  box.now = 5.0f;
  box.handle_event(key(SDLK_LEFT));
  EXPECT_EQ(box.cursor, 5u);
  box.handle_event(key(SDLK_LEFT));
  EXPECT_EQ(box.cursor, 3u) << "both bytes of the accented letter at once";
  EXPECT_EQ(box.last_edit, 5.0f);
  box.handle_event(key(SDLK_RIGHT));
  EXPECT_EQ(box.cursor, 5u);
  // From 5, Left goes back to 3, so Delete removes both bytes of the accented letter and Backspace
  // then removes the "f" before the caret.
  box.handle_event(key(SDLK_LEFT));
  box.handle_event(key(SDLK_DELETE));
  EXPECT_EQ(box.text, "caf!");
  EXPECT_EQ(box.cursor, 3u);
  box.handle_event(key(SDLK_BACKSPACE));
  EXPECT_EQ(box.text, "ca!");

  // The later now shows whether Home and End stamp last_edit.
  box.now = 9.0f;
  box.handle_event(key(SDLK_HOME));
  EXPECT_EQ(box.cursor, 0u);
  box.handle_event(key(SDLK_END));
  EXPECT_EQ(box.cursor, 3u);
  EXPECT_EQ(box.last_edit, 5.0f) << "Home and End do not restart the blink";

  // Events the box does not use, such as F1 or mouse motion, come back false.
  EXPECT_FALSE(box.handle_event(key(SDLK_F1)));
  SDL_Event motion{};
  motion.type = SDL_EVENT_MOUSE_MOTION;
  EXPECT_FALSE(box.handle_event(motion));
}

// The default limit is 600 bytes. Input past the limit is cut there, but a UTF-8 character that
// would cross the limit is dropped whole: with 599 bytes used, the two-byte letter adds nothing.
TEST(InputEditing, InsertionsStopAtTheByteLimitOnACharacterBoundary) {
  InputBox box;
  box.insert(std::string(700, 'a'));
  EXPECT_EQ(box.text.size(), 600u);
  EXPECT_EQ(box.cursor, 600u);

  InputBox two;
  two.insert(std::string(599, 'a'));
  two.insert("\xC3\xA9");  // two bytes with room for one: nothing of it
  EXPECT_EQ(two.text.size(), 599u);
  // Two single-byte deletions leave 597 bytes and room for 3. Of "x", the two-byte letter and "y",
  // the first two fit exactly and "y" is dropped.
  two.delete_back(false);
  two.delete_back(false);
  two.insert("x\xC3\xA9y");
  EXPECT_EQ(two.text.substr(597), "x\xC3\xA9");

  // A CR LF pair is stored as one line feed. Setting cursor directly moves the insertion point,
  // and the caret ends just after the inserted byte.
  InputBox feeds;
  feeds.insert("a\r\nb");
  EXPECT_EQ(feeds.text, "a\nb");
  feeds.cursor = 1;
  feeds.insert("Z");
  EXPECT_EQ(feeds.text, "aZ\nb");
  EXPECT_EQ(feeds.cursor, 2u);
}

TEST(InputEditing, PasteTakesTheClipboardUpToTheLimit) {
  // The clipboard needs the video subsystem, even in a test.
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
  ASSERT_TRUE(SDL_SetClipboardText(std::string(700, 'w').c_str())) << SDL_GetError();
  InputBox box;
  // Seven hundred bytes with no space to break on are cut at the 600-byte limit.
  EXPECT_TRUE(box.handle_event(key(SDLK_V, SDL_KMOD_LCTRL)));
  EXPECT_EQ(box.text, std::string(600, 'w'));
  EXPECT_FALSE(box.handle_event(key(SDLK_V))) << "V alone is typed text, not a paste";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// paste_cut returns how many leading bytes of a paste to keep within room bytes. Room 12 ends
// inside "runs", so the cut backs up to the end of "river" and keeps 9. Room 10 ends on the space
// after "river" and also keeps 9. With no break before the limit, as in "unbroken", it cuts at
// room, stepping back only to keep a UTF-8 character whole: room 4 would split the accented
// letter, so 3 is kept. In the last case everything after "a" within 6 bytes is blank, so 1 is
// kept.
TEST(InputEditing, APasteTooLongIsCutBetweenWordsAndSaysSo) {
  struct Case {
    const char* text;
    size_t room;
    size_t keep;
  };
  const std::vector<Case> cases = {
      {"the river runs", 40, 14},                 // fits whole
      {"the river runs", 12, 9},                  // "the river": the half word and its space go
      {"the river runs", 10, 9},                  // a cut on the space keeps the word before it
      {"the river runs", 9, 9},                   // a cut just after a word keeps it
      {"unbroken", 5, 5},                         // one word longer than the room: cut at a character
      {"caf\xC3\xA9 noir", 4, 3},                 // the same, never inside a character
      {"a \n\n  b", 6, 1},                      // line feeds count as spaces
  };
  for (const Case& c : cases) EXPECT_EQ(paste_cut(c.text, c.room), c.keep) << c.text << " in " << c.room;

  // 590 bytes and a space leave room for 9, which is "one two t"; paste cuts that back to "one
  // two". A cut paste sets notice and a notice_until later than now. A paste that fits leaves
  // notice empty.
  InputBox box;
  box.now = 10.0f;
  box.insert(std::string(590, 'a'));
  box.insert(" ");
  box.paste("one two three");
  EXPECT_EQ(box.text.substr(591), "one two");
  EXPECT_EQ(box.notice, kPasteCutNotice);
  EXPECT_GT(box.notice_until, 10.0f);

  InputBox whole;
  whole.paste("short words");
  EXPECT_EQ(whole.text, "short words");
  EXPECT_TRUE(whole.notice.empty()) << "a paste that fits says nothing";
}

// Enter with can_send false neither sends nor clears. Once sending is allowed, either Enter key
// passes on_submit the text with only its trailing blanks removed, line feeds included; the
// leading spaces stay. Sending empties the box and puts the caret at 0.
TEST(InputSending, TrimsTheEndOnlyAndWaitsWhileTheServerWeaves) {
  std::vector<std::string> sent;
  InputBox box;
  box.on_submit = [&](const std::string& t) { sent.push_back(t); };

  box.insert("  I wait.  \n ");
  box.can_send = false;
  box.handle_event(key(SDLK_RETURN));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(box.text, "  I wait.  \n ") << "typed words stay while sending must wait";

  box.can_send = true;
  box.handle_event(key(SDLK_KP_ENTER));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "  I wait.");
  EXPECT_EQ(box.text, "");
  EXPECT_EQ(box.cursor, 0u);

  // Text made only of blanks is not submitted, yet it is still cleared.
  box.insert(" \n  ");
  box.handle_event(key(SDLK_RETURN));
  EXPECT_EQ(sent.size(), 1u) << "blank words are not sent";
  EXPECT_EQ(box.text, "") << "but they do not stay to be offered again";
  EXPECT_EQ(box.cursor, 0u);

  // In a multi-line box, Shift+Enter puts in a line feed instead of sending.
  InputBox lines;
  lines.insert("one");
  lines.handle_event(key(SDLK_RETURN, SDL_KMOD_LSHIFT));
  lines.insert("two");
  EXPECT_EQ(lines.text, "one\ntwo");
}

// Up with an empty history is taken but leaves the text alone. send adds each sent text to
// history, newest last, and Up walks back through it. Up on the oldest entry stays there, and Down
// past the newest brings back the empty text that was being written. Up also puts the caret at the
// end of the entry.
TEST(InputSending, HistoryBrowsesBackAndForth) {
  InputBox box;
  box.on_submit = [](const std::string&) {};
  EXPECT_TRUE(box.handle_event(key(SDLK_UP)));  // nothing sent yet: nothing changes
  EXPECT_EQ(box.text, "");
  for (const char* words : {"first", "second"}) {
    box.insert(words);
    box.send();
  }
  EXPECT_FALSE(box.handle_event(key(SDLK_DOWN))) << "Down only while browsing";
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "second");
  EXPECT_EQ(box.cursor, 6u);
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "first");
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "first");
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "second");
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "");

  // history can be set directly. With the caret at the end of typed words, Up is not taken and the
  // words stay. With the caret moved to 0, Up shows the newest entry.
  InputBox typing;
  typing.history = {"old"};
  typing.insert("new words");
  EXPECT_FALSE(typing.handle_event(key(SDLK_UP))) << "Up in the middle of typing keeps the words";
  EXPECT_EQ(typing.text, "new words");
  typing.cursor = 0;
  typing.handle_event(key(SDLK_UP));
  EXPECT_EQ(typing.text, "old");
}

// The words being written are the newest history slot, as in a shell: browsing
// back and coming down past the newest words sent gives them back, with any
// change made to them since.
TEST(InputSending, BrowsingTheHistoryKeepsTheDraft) {
  // The caret is put at 0 so that Up browses instead of being passed over. Coming back down past
  // "second" restores the draft with the caret at its end.
  std::vector<std::string> sent;
  InputBox box;
  box.on_submit = [&](const std::string& t) { sent.push_back(t); };
  box.history = {"first", "second"};
  box.insert("half a thought");
  box.cursor = 0;
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "second");
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "first");
  box.handle_event(key(SDLK_DOWN));
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "half a thought");
  EXPECT_EQ(box.cursor, box.text.size());
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "half a thought") << "nothing newer than the draft";

  // The caret is at the draft's end, so this appends. Browsing up stores the edited draft, and
  // Down returns it with the edit.
  box.insert(", finished");
  box.handle_event(key(SDLK_UP));
  EXPECT_EQ(box.text, "second");
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "half a thought, finished") << "the draft as it was last left";

  // After Enter sends the draft, Down past the newest entry gives an empty box, not the sent
  // words.
  box.handle_event(key(SDLK_RETURN));
  ASSERT_EQ(sent, std::vector<std::string>{"half a thought, finished"});
  box.handle_event(key(SDLK_UP));
  box.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(box.text, "") << "a sent draft is history, not a draft any more";
}

// What is kept when the client closes is what the player was writing: a line of
// the history shown unchanged is not theirs to keep, an edited one is.
TEST(InputSending, TheUnsentWordsAreTheDraftWhileTheHistoryShowsUnchanged) {
  // unsent_words gives the draft while a history entry is shown unchanged, and gives the shown
  // text as soon as it is edited.
  InputBox box;
  box.history = {"first", "second"};
  box.insert("half a thought");
  EXPECT_EQ(box.unsent_words(), "half a thought");
  box.cursor = 0;
  box.handle_event(key(SDLK_UP));
  ASSERT_EQ(box.text, "second");
  EXPECT_EQ(box.unsent_words(), "half a thought");
  box.insert("!");
  EXPECT_EQ(box.unsent_words(), "second!");
  box.set_text("");
  box.history_index = -1;
  EXPECT_EQ(box.unsent_words(), "");
}

TEST(InputBoxDrawing, GrowsToFourLinesThenScrollsInsideItself) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  InputBox box;
  const float one = box.height(640.0f);
  box.insert("one");
  EXPECT_EQ(box.height(640.0f), one);
  box.insert("\ntwo");
  const float step = box.height(640.0f) - one;
  EXPECT_GT(step, 20.0f);
  box.insert("\nthree\nfour\nfive\nsix\nseven\neight");
  EXPECT_FLOAT_EQ(box.height(640.0f), one + 3.0f * step) << "the box stops growing at four lines";

  const SDL_FRect rect{300.0f, 300.0f, 640.0f, box.height(640.0f)};
  box.draw(page.painter(), rect, 0.1f);
  page.read();
  EXPECT_EQ(box.top_line, 4u) << "the caret's line, the last, is in view";
  // differing counts the pixels in a region that differ from the background colour. None appear in
  // the 200 rows under the box, and many appear over the text inside it.
  const SDL_FColor bg = ui::Theme::get().color("bg");
  const int below = static_cast<int>(rect.y + rect.h) + 2;
  EXPECT_EQ(page.differing(300, below, 940, below + 200, bg), 0) << "no words below the box";
  EXPECT_GT(page.differing(330, 300, 700, below - 2, bg), 500) << "the lines inside it";

  box.handle_event(key(SDLK_HOME));
  box.draw(page.painter(), rect, 0.2f);
  EXPECT_EQ(box.top_line, 0u) << "back to the first line with the caret";
}

// The pixels of a region, to compare one drawing with another.
std::vector<test::Pixel> region(const test::Page& page, int x0, int y0, int x1, int y1) {
  // Rows are read top to bottom and left to right, so index i is column i % width and row i /
  // width, which is how changed reads it.
  std::vector<test::Pixel> out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) out.push_back(page.at(x, y));
  }
  return out;
}

// Where two drawings of a region differ: the columns and rows that changed.
test::Box changed(const std::vector<test::Pixel>& a, const std::vector<test::Pixel>& b, int x0, int y0, int width) {
  // The box starts with 1 << 20 in its first two fields and zeros after. take is given each pixel
  // whose red, green or blue differs; alpha is ignored.
  test::Box box{1 << 20, 1 << 20, 0, 0, 0};
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].r == b[i].r && a[i].g == b[i].g && a[i].b == b[i].b) continue;
    box.take(x0 + static_cast<int>(i) % width, y0 + static_cast<int>(i) / width);
  }
  return box;
}

// The plain drawing, with the caret at 2 and nothing selected, is the reference for every later
// drawing, so each pixel that changes comes from the selection. Caret keys stamp last_edit, so it
// is set back to 0 after them to keep the caret in its off phase at 0.8.
TEST(InputBoxDrawing, TheSelectionIsHighlightedBehindItsWordsAndNowhereElse) {
  test::Page& page = test::Page::get();
  InputBox box;
  box.show_hint = false;
  box.insert("hold fast\nthe line");
  const SDL_FRect rect{300.0f, 300.0f, 640.0f, box.height(640.0f)};
  const int x0 = 300, y0 = 300, x1 = 940, y1 = 300 + static_cast<int>(rect.h);
  // The caret blinks off at this time, so only the selection differs.
  auto draw = [&] {
    page.clear(test::page_colour());
    box.draw(page.painter(), rect, 0.8f);
    page.read();
    return region(page, x0, y0, x1, y1);
  };
  box.last_edit = 0.0f;
  box.cursor = 2;
  const std::vector<test::Pixel> plain = draw();

  // "fast", in the first line, from the caret after "hold " to the line's end.
  box.cursor = 5;
  // From 5, Ctrl+Shift+Right selects to the end of "fast". The highlight should run from the width
  // of "hold " to the width of "hold fast", both measured from left, the text's first x after the
  // pad and the mark room.
  box.handle_event(key(SDLK_RIGHT, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT));
  box.last_edit = 0.0f;
  ASSERT_EQ(ui::selected_text(box), "fast");
  const test::Box one = changed(plain, draw(), x0, y0, x1 - x0);
  TTF_Font* font = ui::Fonts::get().font("story", ui::Theme::get().size(ui::key::input_size));
  const float left = rect.x + ui::Theme::get().px(ui::key::input_pad) + ui::Theme::get().px(ui::key::input_mark_room);
  EXPECT_GT(one.count, 100);
  EXPECT_NEAR(one.left, left + ui::measure(font, "hold "), 1.5f);
  EXPECT_NEAR(one.right, left + ui::measure(font, "hold fast"), 1.5f);
  const float line_h = ui::line_height(font);
  EXPECT_LT(one.bottom, rect.y + 16.0f + line_h + 1.0f) << "the first line only";

  // Across the line break: the rest of the first line, a little past its end,
  // and the start of the second.
  box.cursor = 5;
  // kNoAnchor drops the first selection, so Shift+End starts a new one at 5. End takes the caret
  // to 18, the end of the text, and four Shift+Lefts bring it to 14. That selects bytes 5 to 14:
  // "fast", the line feed and "the ".
  box.anchor = ui::kNoAnchor;
  box.handle_event(key(SDLK_END, SDL_KMOD_LSHIFT));
  box.last_edit = 0.0f;
  box.handle_event(key(SDLK_LEFT, SDL_KMOD_LSHIFT));
  box.handle_event(key(SDLK_LEFT, SDL_KMOD_LSHIFT));
  box.handle_event(key(SDLK_LEFT, SDL_KMOD_LSHIFT));
  box.handle_event(key(SDLK_LEFT, SDL_KMOD_LSHIFT));
  box.last_edit = 0.0f;
  ASSERT_EQ(ui::selected_text(box), "fast\nthe ");
  const test::Box two = changed(plain, draw(), x0, y0, x1 - x0);
  // The highlight reaches more than 2 px past "hold fast", so the selected line feed is drawn. On
  // the second line it starts at left.
  EXPECT_GT(two.right, left + ui::measure(font, "hold fast") + 2.0f) << "the selected break shows";
  EXPECT_NEAR(two.left, left, 1.5f) << "the second line from its start";
  EXPECT_GT(two.bottom, rect.y + 16.0f + line_h + 5.0f);
  page.save("input_box_selection.png");

  // A field without the keyboard keeps its selection but does not show it.
  box.show_caret = false;
  const std::vector<test::Pixel> unfocused = draw();
  box.anchor = ui::kNoAnchor;
  EXPECT_EQ(changed(unfocused, draw(), x0, y0, x1 - x0).count, 0);
}

}  // namespace
}  // namespace vaun::ui
