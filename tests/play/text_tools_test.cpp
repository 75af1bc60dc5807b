// The story's words in the player's hands: dragging selects and Ctrl+C copies,
// a click stays a click, Ctrl+S saves the transcript, Ctrl+F finds.
#include "play/play_screen.h"
#include "play/story_text.h"

#include "common/files.h"
#include "entries.h"
#include "net/text_limits.h"
#include "page.h"
#include "ui/text_edit.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace vaun::client {
namespace {

// The screen area passed to every draw, wide and tall enough for a column of text and the find
// box.
const SDL_FRect kPage{0, 0, 1600, 1000};

// Only the type and button are set here. The pointer's position is passed to handle_event
// separately.
SDL_Event pointer(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

StoryEntry narration(const std::string& text) { return test::said("narration", text); }

// A story long enough to scroll, with one heron near its start and one at its end.
Model heron_story() {
  Model model;
  model.place_name = "Greywater Ford";
  model.story.push_back(narration("A heron stands in the *shallows*.\nIt does not move."));
  for (int i = 0; i < 12; ++i) {
    model.story.push_back(narration("The river runs on and on past reeds and stones and the old mill wheel, "
                                    "past the ford and the fields, grey and slow under a low sky."));
  }
  // "heron" appears only in the first and last entries. The filler holds "mill" and "ford", which
  // the later tests type into the find box.
  model.story.push_back(narration("The heron lifts away."));
  model.story_version = 1;
  return model;
}

class TextToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::Page::get().clear(test::page_colour()); }

  // Advances the clock in 0.02-second frames, drawing each one. Layout, scroll and notices change
  // only when the screen draws, so tests draw after events before reading that state.
  void frames(float seconds) {
    for (float end = now + seconds; now < end; now += 0.02f) screen.draw(page().painter(), model, kPage, now, 0.02f);
  }
  static test::Page& page() { return test::Page::get(); }

  // The middle of a span of an entry on screen, as the last frame drew it.
  SDL_FPoint at(size_t e, size_t span, size_t byte) {
    const StoryView& story = screen.story;
    const TextSpan s = entry_spans(model.story[e], story.layouts[e], story.seen_width)[span];
    return SDL_FPoint{story.column_x + s.x + span_x_of(s, byte),
                      story.content_top + story.layouts[e].y + s.top + s.height / 2.0f};
  }

  // Press, move, one frame drawn with the button held, then release. The release happens at the
  // motion's end point.
  void drag(SDL_FPoint from, SDL_FPoint to) {
    screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_DOWN), from.x, from.y);
    screen.handle_event(pointer(SDL_EVENT_MOUSE_MOTION), to.x, to.y);
    frames(0.02f);
    screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_UP), to.x, to.y);
  }

  Model model = heron_story();
  PlayScreen screen;
  float now = 0.0f;
};

TEST_F(TextToolsTest, DraggingSelectsAndCtrlCCopiesThePlainText) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();  // the clipboard lives there
  frames(1.0f);
  // Pinning the scroll to the top with follow off keeps entry 0 on screen, so points from at()
  // land on its words.
  screen.story.scroll.target = screen.story.scroll.offset = 0.0f;
  screen.story.scroll.follow = false;
  frames(0.1f);
  const float target = screen.story.scroll.target;

  // The italic "shallows" and its full stop are separate spans, so "move." is span 10 and byte 4
  // falls before the stop.
  drag(at(0, 1, 1), at(0, 10, 4));  // from inside "heron" to before the full stop of "move."
  EXPECT_FLOAT_EQ(screen.story.scroll.target, target) << "a drag is not a click: the story stays";
  ASSERT_FALSE(screen.story.marks.selection.empty());
  // A frame is drawn before the clipboard is read back.
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_C, SDL_KMOD_CTRL), 0, 0));
  frames(0.02f);
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "eron stands in the shallows.\n\nIt does not move");
  SDL_free(copied);
  EXPECT_EQ(screen.text_tools.notice.text, "Copied to the clipboard.");

  // With Shift, Ctrl+C copies the whole story, so the clipboard ends with the last entry.
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_C, SDL_KMOD_CTRL | SDL_KMOD_SHIFT), 0, 0));
  frames(0.02f);
  copied = SDL_GetClipboardText();
  EXPECT_TRUE(std::string(copied).ends_with("grey and slow under a low sky.\n\nThe heron lifts away."));
  SDL_free(copied);

  // A click clears the selection and still does what a click does: back to the end.
  const SDL_FPoint p = at(0, 2, 0);
  screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_DOWN), p.x, p.y);
  screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_UP), p.x, p.y);
  EXPECT_TRUE(screen.story.marks.selection.empty());
  EXPECT_FLOAT_EQ(screen.story.scroll.target, screen.story.scroll.max_offset());
  // Once the click has emptied the selection, Ctrl+C reports it unused by returning false.
  EXPECT_FALSE(screen.handle_event(test::key(SDLK_C, SDL_KMOD_CTRL), 0, 0)) << "nothing selected: not used";
}

// The transcript file goes into save_folder. Its name starts with the product and the place name,
// and its text opens with the place as a heading.
TEST_F(TextToolsTest, CtrlSSavesTheTranscriptAndSaysWhere) {
  test::TempDir dir;
  screen.text_tools.save_folder = dir.path();
  frames(0.1f);
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_S, SDL_KMOD_CTRL), 0, 0));
  frames(0.02f);
  // Exactly one file must have been written. The next line takes it as the transcript.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  const std::filesystem::path file = std::filesystem::directory_iterator(dir.path())->path();
  EXPECT_TRUE(file.filename().string().starts_with("The Vaun - Greywater Ford - "));
  EXPECT_TRUE(read_file(file).value_or("").starts_with("# Greywater Ford\n"));
  EXPECT_EQ(screen.text_tools.notice.text, "Transcript saved to " + file.string());
}

TEST_F(TextToolsTest, CtrlFFindsScrollsToTheMatchAndWrapsOnEnter) {
  frames(1.0f);
  const float end = screen.story.scroll.target;
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_F, SDL_KMOD_CTRL), 0, 0));
  // The query arrives in two pieces and in capitals. Matching ignores case, so it finds both
  // herons.
  for (const char* typed : {"HER", "ON"}) EXPECT_TRUE(screen.handle_event(test::typed(typed), 0, 0));
  EXPECT_TRUE(screen.input.text.empty()) << "typing goes to the find box";
  frames(0.5f);
  ASSERT_EQ(screen.story.marks.found.size(), 2u);
  EXPECT_EQ(screen.story.marks.current, 0);
  EXPECT_LT(screen.story.scroll.target, end) << "up to the first heron";
  // The first match is in entry 0, so bringing it into view scrolls the story right to the top.
  EXPECT_FLOAT_EQ(screen.story.scroll.target, 0.0f);

  EXPECT_TRUE(screen.handle_event(test::key(SDLK_RETURN), 0, 0));
  frames(0.5f);
  EXPECT_EQ(screen.story.marks.current, 1);
  EXPECT_FLOAT_EQ(screen.story.scroll.target, screen.story.scroll.max_offset()) << "down to the last one";
  screen.handle_event(test::key(SDLK_RETURN), 0, 0);
  frames(0.02f);
  EXPECT_EQ(screen.story.marks.current, 0) << "and round again";

  // Backspace leaves "hero" and "x" makes "herox", which matches nothing, so the found list
  // empties.
  screen.handle_event(test::key(SDLK_BACKSPACE), 0, 0);
  screen.handle_event(test::typed("x"), 0, 0);
  frames(0.02f);
  EXPECT_TRUE(screen.story.marks.found.empty()) << "\"herox\" is nowhere";

  // Escape is consumed and closes the find box. After that, typed text goes to the input box
  // again.
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_ESCAPE), 0, 0));
  EXPECT_FALSE(screen.text_tools.find.open);
  screen.handle_event(test::typed("w"), 0, 0);
  EXPECT_EQ(screen.input.text, "w") << "closed, typing reaches the input box again";
}

// Copies the clipboard into a string. A null result becomes an empty string, and the returned
// buffer is freed.
std::string clipboard() {
  char* copied = SDL_GetClipboardText();
  std::string words = copied ? copied : "";
  SDL_free(copied);
  return words;
}

// The find box and the input box edit as every text field does, and only one
// selection, the one made last, is what Ctrl+C copies.
TEST_F(TextToolsTest, TheFindBoxAndTheInputBoxEditAsEveryFieldDoes) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
  frames(1.0f);
  screen.story.scroll.target = screen.story.scroll.offset = 0.0f;
  screen.story.scroll.follow = false;
  frames(0.1f);
  for (const char* typed : {"I ", "wade"}) screen.handle_event(test::typed(typed), 0, 0);
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_A, SDL_KMOD_LCTRL), 0, 0));
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_C, SDL_KMOD_LCTRL), 0, 0));
  EXPECT_EQ(clipboard(), "I wade");
  // From byte 1 of "heron" to byte 2, the end, of "in", which copies "eron stands in".
  drag(at(0, 1, 1), at(0, 3, 2));
  EXPECT_FALSE(ui::has_selection(screen.input)) << "a drag over the story ends the box's selection";
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_C, SDL_KMOD_LCTRL), 0, 0));
  frames(0.02f);
  EXPECT_EQ(clipboard(), "eron stands in");
  // Shift+Left starts a selection in the input box, which clears the story's selection.
  screen.handle_event(test::key(SDLK_LEFT, SDL_KMOD_LSHIFT), 0, 0);
  EXPECT_TRUE(screen.story.marks.selection.empty()) << "and a selection in the box ends the story's";

  screen.handle_event(test::key(SDLK_F, SDL_KMOD_CTRL), 0, 0);
  for (const char* typed : {"her", "on"}) screen.handle_event(test::typed(typed), 0, 0);
  // Select-all then typing replaces "heron" with "mill". Ctrl+Z restores "heron", and
  // Ctrl+Backspace erases that word.
  screen.handle_event(test::key(SDLK_A, SDL_KMOD_LCTRL), 0, 0);
  screen.handle_event(test::typed("mill"), 0, 0);
  EXPECT_EQ(screen.text_tools.find.query.text, "mill");
  screen.handle_event(test::key(SDLK_Z, SDL_KMOD_LCTRL), 0, 0);
  EXPECT_EQ(screen.text_tools.find.query.text, "heron");
  screen.handle_event(test::key(SDLK_BACKSPACE, SDL_KMOD_LCTRL), 0, 0);
  EXPECT_EQ(screen.text_tools.find.query.text, "");
  EXPECT_TRUE(screen.handle_event(test::key(SDLK_BACKSPACE), 0, 0));
  EXPECT_EQ(screen.input.text, "I wade") << "erasing in an empty find box leaves the input box alone";
  // The pasted newline becomes a space. "heron lifts" appears only in the last entry, so there is
  // one match.
  ASSERT_TRUE(SDL_SetClipboardText("heron\nlifts"));
  screen.handle_event(test::key(SDLK_V, SDL_KMOD_LCTRL), 0, 0);
  EXPECT_EQ(screen.text_tools.find.query.text, "heron lifts") << "a search is one line";
  frames(0.1f);
  EXPECT_EQ(screen.story.marks.found.size(), 1u);

  // Its menu opens on a right press, and Escape closes the menu before the box.
  SDL_Event right = pointer(SDL_EVENT_MOUSE_BUTTON_DOWN);
  right.button.button = SDL_BUTTON_RIGHT;
  const SDL_FRect find = screen.text_tools.find_rect;
  // The right press lands inside find_rect, opening the find field's own menu, not the input
  // box's.
  EXPECT_TRUE(screen.handle_event(right, find.x + 60.0f, find.y + 10.0f));
  EXPECT_TRUE(screen.text_tools.find.query.menu.open);
  frames(0.02f);
  screen.handle_event(test::key(SDLK_ESCAPE), 0, 0);
  EXPECT_FALSE(screen.text_tools.find.query.menu.open);
  EXPECT_TRUE(screen.text_tools.find.open);
  screen.handle_event(test::key(SDLK_ESCAPE), 0, 0);
  EXPECT_FALSE(screen.text_tools.find.open);
  // Opened again, the last search is selected, so typing starts a new one.
  screen.handle_event(test::key(SDLK_F, SDL_KMOD_CTRL), 0, 0);
  screen.handle_event(test::typed("ford"), 0, 0);
  EXPECT_EQ(screen.text_tools.find.query.text, "ford");
  screen.handle_event(test::key(SDLK_ESCAPE), 0, 0);

  const SDL_FRect box = screen.input.drawn;
  // The input box's rect comes from the last draw. Its menu gets a non-zero width only once a
  // frame has drawn it.
  EXPECT_TRUE(screen.handle_event(right, box.x + 40.0f, box.y + 10.0f));
  EXPECT_TRUE(screen.input.menu.open);
  frames(0.02f);
  EXPECT_GT(screen.input.menu.rect.w, 0.0f);
  screen.handle_event(test::key(SDLK_ESCAPE), 0, 0);
  EXPECT_FALSE(screen.input.menu.open);
  EXPECT_EQ(screen.input.text, "I wade");
}

// The model lets its oldest entries go while the player searches and drags: the
// current find stays on its own heron and a drag keeps the words it started on.
TEST_F(TextToolsTest, FindAndDragKeepToTheirWordsWhenTheOldestEntriesGo) {
  // Herons sit at entries 0 and 600 and at the last index added. Every other entry is filler
  // without the word.
  constexpr size_t kHerons[] = {0, 600, kMaxStoryEntries + kMaxStoryEntries / 4 - 1};
  model = Model{};
  for (size_t i = 0; i <= kHerons[2]; ++i) {
    const bool heron = std::find(std::begin(kHerons), std::end(kHerons), i) != std::end(kHerons);
    // Every entry is added at kLongAgo. Only the entry added later, at now, carries the current
    // time.
    model.add_entry(Json{{"text", heron ? "A heron stands in the shallows." : "The river runs on."}}, kLongAgo);
  }
  frames(0.5f);
  screen.handle_event(test::key(SDLK_F, SDL_KMOD_CTRL), 0, 0);
  screen.handle_event(test::typed("heron"), 0, 0);
  frames(0.5f);
  // Return moves to the second match. The assertion below checks that it is entry 600's heron.
  screen.handle_event(test::key(SDLK_RETURN), 0, 0);
  frames(2.0f);  // a long way down: the scroll settles
  ASSERT_EQ(screen.story.marks.current, 1);
  ASSERT_EQ(screen.story.marks.found.at(1).from.entry, kHerons[1]);

  // A drag from "heron" to "stands" in the middle heron's entry, held over the trim.
  screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_DOWN), at(kHerons[1], 1, 0).x, at(kHerons[1], 1, 0).y);
  const SDL_FPoint to = at(kHerons[1], 2, 2);
  screen.handle_event(pointer(SDL_EVENT_MOUSE_MOTION), to.x, to.y);
  frames(0.02f);
  const float heron_y = at(kHerons[1], 1, 0).y;

  // Adding this entry makes the model drop old entries, and story_dropped counts them. Entry 600's
  // index becomes 600 minus that count, here called same.
  model.add_entry(Json{{"text", "The heron lifts away."}}, now);
  const size_t gone = model.story_dropped;
  ASSERT_GT(gone, 0u);
  const size_t same = kHerons[1] - gone;
  frames(0.1f);
  screen.handle_event(pointer(SDL_EVENT_MOUSE_BUTTON_UP), to.x, to.y);

  const TextRange selection = screen.story.marks.selection;
  // The selection is shifted by the dropped count, so it still covers "heron" to byte 2 of
  // "stands".
  EXPECT_EQ(selection.from, (TextPos{same, 1, 0}));
  EXPECT_EQ(selection.to, (TextPos{same, 2, 2}));
  // The heron at entry 0 was dropped, the one at 600 remains, and the new entry adds one.
  ASSERT_EQ(screen.story.marks.found.size(), 3u) << "the first heron went, the middle one stays, one arrived";
  // current follows its heron. That heron is now the first match, so current moves from 1 to 0.
  EXPECT_EQ(screen.story.marks.current, 0);
  EXPECT_EQ(screen.story.marks.found[0].from.entry, same);
  // The scroll is adjusted for the dropped entries, so the middle heron stays within a pixel of
  // where it was drawn.
  EXPECT_NEAR(at(same, 1, 0).y, heron_y, 1.0f) << "the reader stays on the middle heron";
}

}  // namespace
}  // namespace vaun::client
