// The play screen: its layouts, placeholders, the narrow layout's drawer tab,
// clicks in the story, and what it paints over the page.
#include "play/play_screen.h"

#include "entries.h"
#include "page.h"
#include "tests/support/sdl_events.h"
#include "ui/focus.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::key;

// Returns 83 whatever the width, so the layout test can subtract a known input height and check
// each position exactly.
float fixed_input(float) { return 83.0f; }

// Worked numbers at 1600×1000: the main area is 1170 wide, leaving 430 for the drawer. The 640
// column is centred in it at (1170 − 640) / 2 = 265. The input box starts at 1000 − 83 − 26 = 891,
// and the story runs from 86 down to 891 − 12, so it is 793 high.
TEST(PlayLayout, WideAndNarrow) {
  test::Page::get();
  // 1079 and 1080 straddle the point where the layout turns narrow, pinning it to the exact pixel.
  EXPECT_TRUE(play_layout(SDL_FRect{0, 0, 1079, 800}, fixed_input).narrow);
  EXPECT_FALSE(play_layout(SDL_FRect{0, 0, 1080, 800}, fixed_input).narrow);

  const PlayLayout wide = play_layout(SDL_FRect{0, 0, 1600, 1000}, fixed_input);
  EXPECT_FLOAT_EQ(wide.main_width, 1170.0f);
  EXPECT_FLOAT_EQ(wide.column_width, 640.0f);
  EXPECT_FLOAT_EQ(wide.column_x, 265.0f);
  EXPECT_FLOAT_EQ(wide.header_content_x, 265.0f);
  EXPECT_FLOAT_EQ(wide.header_width, 1170.0f);
  EXPECT_FLOAT_EQ(wide.input_y, 1000.0f - 83.0f - 26.0f);
  EXPECT_FLOAT_EQ(wide.story.y, 86.0f);
  EXPECT_FLOAT_EQ(wide.story.h, wide.input_y - 12.0f - 86.0f);
  EXPECT_FLOAT_EQ(wide.story.w, 1170.0f);

  // Narrow, 900 wide: the column fills the gutters and the header does not align with it.
  const PlayLayout narrow = play_layout(SDL_FRect{0, 0, 900, 700}, fixed_input);
  EXPECT_FLOAT_EQ(narrow.main_width, 900.0f);
  EXPECT_FLOAT_EQ(narrow.column_width, 640.0f);
  EXPECT_FLOAT_EQ(narrow.header_content_x, 40.0f);
  EXPECT_FLOAT_EQ(narrow.header_width, 900.0f - 190.0f);

  // The theme is one shared instance, so the scale is put back to 1 afterwards. EXPECT failures do
  // not return early, so the reset always runs and later tests keep scale 1. At scale 2, 2100 wide
  // is below twice 1080 and so counts as narrow.
  ui::Theme::get().scale = 2.0f;
  const PlayLayout doubled = play_layout(SDL_FRect{0, 0, 2100, 1600}, fixed_input);
  EXPECT_TRUE(doubled.narrow) << "the threshold scales too";
  ui::Theme::get().scale = 1.0f;
}

// The placeholder and whether sending is allowed are derived during draw from the model's thinking
// flag, character and hp. So each case draws once before reading the input's fields.
TEST(PlayScreen, PlaceholderAndSendingFollowTheGame) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  Model model;
  PlayScreen screen;
  std::vector<std::string> sent;
  screen.on_send = [&](const std::string& t) { sent.push_back(t); };

  struct Case {
    bool thinking;
    bool has_character;
    int hp;
    const char* placeholder;
  };
  const std::vector<Case> cases = {
      {false, false, 0, "Say or do something\xE2\x80\xA6"},
      {false, true, 7, "Say or do something\xE2\x80\xA6"},
      {false, true, 0, "You are down. Your thread is fraying\xE2\x80\xA6"},
      {true, true, 0, "The Vaun is weaving\xE2\x80\xA6 you can write your next words."},
  };
  for (const Case& c : cases) {
    model.thinking = c.thinking;
    model.has_character = c.has_character;
    model.character.hp = c.hp;
    // Drawing applies the model to the input box; without this call the placeholder and can_send
    // would keep the previous case's values.
    screen.draw(page.painter(), model, SDL_FRect{0, 0, 1600, 1000}, 1.0f, 0.016f);
    EXPECT_EQ(screen.input.placeholder, c.placeholder);
    EXPECT_EQ(screen.input.can_send, !c.thinking);
  }
  screen.input.insert("I wait by the fire.");
  // The last case left thinking true, so can_send is false and this send must reach no handler
  // while the words stay in the box.
  screen.input.send();
  EXPECT_TRUE(sent.empty()) << "no sending while the Vaun weaves";
  model.thinking = false;
  // A frame with thinking false turns can_send back on. The same words then go out exactly once.
  screen.draw(page.painter(), model, SDL_FRect{0, 0, 1600, 1000}, 2.0f, 0.016f);
  screen.input.send();
  EXPECT_EQ(sent, std::vector<std::string>{"I wait by the fire."});
}

// A left-button press with no position in the event; callers pass the pointer's x and y to
// handle_event separately.
SDL_Event press() {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

// A press and its release in place: a click.
bool click(PlayScreen& screen, float x, float y) {
  // The press is sent before the release so the screen sees them as a pair. Both calls run before
  // the results are combined, so a press that goes unused still has its release delivered.
  const bool used = screen.handle_event(press(), x, y);
  SDL_Event up = press();
  up.type = SDL_EVENT_MOUSE_BUTTON_UP;
  return screen.handle_event(up, x, y) && used;
}

SDL_Event escape() {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = SDLK_ESCAPE;
  return e;
}

// Builds `words` repetitions of "river ", each with its trailing space; `appeared` is the time the
// entry came in, which decides whether it is still revealing.
StoryEntry narration(float appeared, int words) {
  StoryEntry e;
  for (int i = 0; i < words; ++i) e.text += "river ";
  e.appeared = appeared;
  return e;
}

// A story of `entries` narrations read long ago.
Model read_story(int entries, int words) {
  Model model;
  for (int i = 0; i < entries; ++i) model.story.push_back(narration(kLongAgo, words));
  // The version is raised whenever entries change, as later tests do after pushing a new entry.
  model.story_version = 1;
  return model;
}

// A second of frames: laid out, scrolled to the end and still.
// One frame, with the nodes it registers read by the events that follow, as in the window.
void framed(PlayScreen& screen, const Model& model, const SDL_FRect& rect, float now, float dt) {
  // Beginning and ending the frame around draw keeps the nodes that draw registered, so the events
  // sent afterwards can find them.
  ui::frame_nodes().begin_frame(1.0f);
  screen.draw(test::Page::get().painter(), model, rect, now, dt);
  ui::frame_nodes().end_frame();
}

void settle(PlayScreen& screen, const Model& model, const SDL_FRect& rect) {
  // Fifty frames 0.02 s apart, from t = 0 to about 0.98, long enough for scrolling to reach the
  // end and stop.
  for (float t = 0.0f; t < 1.0f; t += 0.02f) framed(screen, model, rect, t, 0.02f);
}

// At 1000 wide the layout is narrow, so the sheet moves into a drawer opened by a tab at the top
// right.
TEST(PlayScreen, TheNarrowTabOpensTheDrawerOverTheStory) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  Model model = read_story(8, 80);
  model.has_character = true;
  model.character.hp = 3;
  model.character.hp_max = 12;
  PlayScreen screen;
  const SDL_FRect rect{0, 0, 1000, 800};
  screen.draw(page.painter(), model, rect, 1.0f, 0.016f);
  ASSERT_TRUE(screen.narrow);
  // The tab ends 20 pixels short of the window's right edge and sits 24 down.
  EXPECT_NEAR(screen.tab_rect.x + screen.tab_rect.w, 980.0f, 0.5f);
  EXPECT_FLOAT_EQ(screen.tab_rect.y, 24.0f);

  const SDL_FPoint tab{screen.tab_rect.x + 10, screen.tab_rect.y + 10};
  EXPECT_TRUE(screen.handle_event(press(), tab.x, tab.y));
  EXPECT_TRUE(screen.drawer_open);
  screen.draw(page.painter(), model, rect, 1.1f, 0.016f);
  // The open drawer keeps its 430 width, so it starts at 1000 − 430 = 570, just under the 86-high
  // header.
  EXPECT_FLOAT_EQ(screen.drawer_rect.x, 1000.0f - 430.0f);
  EXPECT_FLOAT_EQ(screen.drawer_rect.y, 86.0f);

  // Scrolled up, a click inside the drawer neither closes it nor reaches the story.
  screen.story.scroll.scroll_by(300.0f);
  const float target = screen.story.scroll.target;
  // x = 800 lies inside the drawer (570 to 1000), so the story's scroll target must not move.
  EXPECT_TRUE(screen.handle_event(press(), 800.0f, 300.0f));
  EXPECT_TRUE(screen.drawer_open);
  EXPECT_FLOAT_EQ(screen.story.scroll.target, target);

  // x = 200 is left of the drawer, in the story.
  EXPECT_TRUE(screen.handle_event(press(), 200.0f, 300.0f));
  EXPECT_FALSE(screen.drawer_open) << "a click in the story closes it";
  EXPECT_FLOAT_EQ(screen.story.scroll.target, target) << "and only closes it";

  screen.handle_event(press(), tab.x, tab.y);
  ASSERT_TRUE(screen.drawer_open);
  // The handler is called directly rather than through click, so only the press and the key are
  // tested here, without any release.
  EXPECT_TRUE(screen.handle_event(escape(), 0.0f, 0.0f));
  EXPECT_FALSE(screen.drawer_open);
}

// The new entry appears at t = 1.0 and is drawn at 1.5, with 200 words still being revealed, so
// the first click has a reveal to skip.
TEST(PlayScreen, AClickInTheStorySkipsARevealOrElseJumpsToTheEnd) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  Model model = read_story(8, 80);
  PlayScreen screen;
  const SDL_FRect rect{0, 0, 1600, 1000};
  settle(screen, model, rect);

  model.story.push_back(narration(1.0f, 200));
  ++model.story_version;
  screen.draw(page.painter(), model, rect, 1.5f, 0.016f);
  ASSERT_TRUE(screen.story.revealing);
  EXPECT_TRUE(click(screen, 600.0f, 400.0f));
  // The skip is checked only after another frame, because revealing is cleared while drawing.
  screen.draw(page.painter(), model, rect, 1.55f, 0.016f);
  EXPECT_FALSE(screen.story.revealing) << "all words at once instead of a jump";

  // A positive scroll_by moves away from the end and stops following. The second click, with
  // nothing revealing, then jumps back to the end.
  screen.story.scroll.scroll_by(500.0f);
  EXPECT_FALSE(screen.story.scroll.follow);
  EXPECT_TRUE(click(screen, 600.0f, 400.0f));
  EXPECT_TRUE(screen.story.scroll.follow);
  EXPECT_FLOAT_EQ(screen.story.scroll.target, screen.story.scroll.max_offset());

  // Escape skips a reveal, but is not used when nothing is revealing.
  EXPECT_FALSE(screen.handle_event(escape(), 0.0f, 0.0f));
}

// Scrolling is only by target; no frames are drawn between the wheel events and the checks.
TEST(PlayScreen, WheelScrollsTheStoryAndWakesTheScrollbar) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  const Model model = read_story(8, 80);
  PlayScreen screen;
  settle(screen, model, SDL_FRect{0, 0, 1600, 1000});
  const float end = screen.story.scroll.target;
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = 2.0f;
  EXPECT_TRUE(screen.handle_event(wheel, 600.0f, 400.0f));
  // Two notches up move the target 120 back, 60 per notch.
  EXPECT_FLOAT_EQ(screen.story.scroll.target, end - 120.0f);
  // last_wheel holds the time of the latest frame. settle's last frame ran at about 0.98, with
  // float steps adding a little error, hence the tolerance.
  EXPECT_NEAR(screen.story.last_wheel, 0.98f, 0.03f);
  // At x = 1300 the pointer is over the wide drawer (x from 1170), near its top, so the wheel goes
  // unused and the target stays.
  EXPECT_FALSE(screen.handle_event(wheel, 1300.0f, 200.0f)) << "not over the drawer's fixed top";
  EXPECT_FLOAT_EQ(screen.story.scroll.target, end - 120.0f);
}

TEST(PlayScreen, PageKeysReadTheStoryAndHomeEndShareWithTheBox) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  // Thirty entries make the story several views long, so one page key can neither reach 0 nor
  // clamp at the end.
  const Model model = read_story(30, 80);
  PlayScreen screen;
  settle(screen, model, SDL_FRect{0, 0, 1600, 1000});
  ui::ScrollState& scroll = screen.story.scroll;
  const float end = scroll.max_offset();
  ASSERT_GT(end, 2.0f * scroll.view) << "a story of several pages";

  EXPECT_TRUE(screen.handle_event(key(SDLK_PAGEUP), 0.0f, 0.0f));
  const float page_up = scroll.target;
  // Page Up must land between one whole view and half a view back from the end: most of a page,
  // with some overlap.
  EXPECT_LT(page_up, end - 0.5f * scroll.view) << "most of a page back";
  EXPECT_GT(page_up, end - scroll.view) << "keeping a little of the last one";
  EXPECT_FALSE(scroll.follow);
  EXPECT_TRUE(screen.handle_event(key(SDLK_PAGEDOWN), 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(scroll.target, end);
  EXPECT_TRUE(scroll.follow) << "paging back to the end follows new words again";

  // An empty box leaves Home and End to the story.
  EXPECT_TRUE(screen.handle_event(key(SDLK_HOME), 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(scroll.target, 0.0f);
  EXPECT_TRUE(screen.handle_event(key(SDLK_END), 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(scroll.target, end);

  // With words in the box, Home and End move its caret; Ctrl takes them to the story.
  screen.input.set_text("I wait");
  EXPECT_TRUE(screen.handle_event(key(SDLK_HOME), 0.0f, 0.0f));
  // With text in the box, Home moves the caret to 0 and leaves the scroll target alone.
  EXPECT_EQ(screen.input.cursor, 0u);
  EXPECT_FLOAT_EQ(scroll.target, end);
  EXPECT_TRUE(screen.handle_event(key(SDLK_HOME, SDL_KMOD_LCTRL), 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(scroll.target, 0.0f);
  // new_below is set by hand so the test can show Ctrl+End clears it while returning to the end.
  screen.story.new_below = true;
  EXPECT_TRUE(screen.handle_event(key(SDLK_END, SDL_KMOD_RCTRL), 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(scroll.target, end);
  EXPECT_TRUE(scroll.follow);
  EXPECT_FALSE(screen.story.new_below);
  EXPECT_EQ(screen.input.cursor, 0u) << "Ctrl+End is the story's, not the caret's";
}

// scroll_by(2000) takes the reader well up the story and stops following. Pressing Return with
// words in the box must both send them and jump back to the end.
TEST(PlayScreen, SendingBringsTheReaderBackToTheEnd) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  const Model model = read_story(12, 80);
  PlayScreen screen;
  std::vector<std::string> sent;
  screen.on_send = [&](const std::string& words) { sent.push_back(words); };
  settle(screen, model, SDL_FRect{0, 0, 1600, 1000});
  screen.story.scroll.scroll_by(2000.0f);
  ASSERT_FALSE(screen.story.scroll.follow);
  screen.input.set_text("I step back into the light.");
  EXPECT_TRUE(screen.handle_event(key(SDLK_RETURN), 0.0f, 0.0f));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(screen.story.scroll.follow);
  EXPECT_FLOAT_EQ(screen.story.scroll.target, screen.story.scroll.max_offset());
}

// XP of 2800 lies between the 2700 floor and 6500 next, with a level-up available, so the sheet
// draws its level-up button.
TEST(PlayScreen, TheDrawerBesideOrOverTheStoryGetsItsClicksAndWheel) {
  test::Page& page = test::Page::get();
  page.clear(test::page_colour());
  Model model = read_story(8, 80);
  model.has_character = true;
  model.character.level = 4;
  model.character.xp = 2800;
  model.xp_floor = 2700;
  model.xp_next = 6500;
  model.can_level_up = true;
  PlayScreen screen;
  int level_ups = 0;
  screen.sheet.on_level_up = [&] { ++level_ups; };

  settle(screen, model, SDL_FRect{0, 0, 1600, 1000});
  EXPECT_FALSE(screen.sheet.compact);
  const SDL_FRect button = screen.sheet.level_up_rect();
  ASSERT_GT(button.w, 0.0f);
  EXPECT_GE(button.x, screen.drawer_rect.x) << "on the drawer, right of the story";
  // A press near the button's top-left corner is enough; on_level_up counts each use.
  EXPECT_TRUE(screen.handle_event(press(), button.x + 4, button.y + 4));
  EXPECT_EQ(level_ups, 1);
  const float story_target = screen.story.scroll.target;
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = -1.0f;
  const SDL_FRect body = screen.sheet.content_rect;
  // The wheel goes to the sheet's own body; the story's target must stay where it was.
  EXPECT_TRUE(screen.handle_event(wheel, body.x + 10, body.y + 10)) << "the sheet's body takes the wheel";
  EXPECT_FLOAT_EQ(screen.story.scroll.target, story_target);

  // Narrow: the compact header's button, only while the drawer is open.
  const SDL_FRect narrow{0, 0, 1000, 800};
  // The same screen drawn at 1000 wide turns narrow, and the sheet lays itself out in its compact
  // form.
  framed(screen, model, narrow, 2.0f, 0.016f);
  EXPECT_TRUE(screen.sheet.compact);
  // The drawer is opened directly, and the next frame lays out the compact header where the button
  // now lives.
  screen.drawer_open = true;
  framed(screen, model, narrow, 2.1f, 0.016f);
  const SDL_FRect compact_button = screen.sheet.level_up_rect();
  ASSERT_GT(compact_button.w, 0.0f);
  // Using the button must not close the drawer, unlike a press in the story.
  EXPECT_TRUE(screen.handle_event(press(), compact_button.x + 4, compact_button.y + 4));
  EXPECT_EQ(level_ups, 2);
  EXPECT_TRUE(screen.drawer_open);
}

// The page regions that must show for each state of the game.
TEST(PlayScreenPixels, WideLayoutBannerAndVignette) {
  test::Page& page = test::Page::get();
  const ui::Theme& theme = ui::Theme::get();
  Model model = read_story(6, 60);
  model.place_name = "Marrow Ford";
  model.region = "The Reedlands";
  model.has_character = true;
  model.character.hp = 9;
  model.character.hp_max = 12;
  PlayScreen screen;
  const SDL_FRect rect{0, 0, 1600, 1000};

  page.clear(test::page_colour());
  screen.draw(page.painter(), model, rect, 1.0f, 0.016f);
  page.read();
  page.save("play_wide.png");
  // A 10-pixel strip at the right edge must match the panel colour within 1, so the drawer reaches
  // the window's edge.
  EXPECT_EQ(page.differing(1590, 0, 1600, 1000, theme.color("panel"), 1), 0) << "the drawer's panel";
  EXPECT_GT(page.differing(1200, 0, 1570, 1000, theme.color("panel"), 30), 5000) << "the sheet drawn on it";
  // The header's hairline near y = 86 is brighter in red than the story just below it.
  EXPECT_GT(page.at(600, 85).r, page.at(600, 90).r) << "the hairline under the header";
  // In the wide layout the story ends at 879; adding the 12 gap gives the input's top at 891, and
  // 30 more gives 921. The sampled columns 268–278 start just inside the column's left edge at
  // 265.
  const int input_mid = static_cast<int>(screen.story_rect.y + screen.story_rect.h + 12 + 30);
  EXPECT_EQ(page.differing(268, input_mid, 278, input_mid + 4, theme.color("input_bg"), 3), 0) << "the input box";
  EXPECT_GT(page.differing(300, 150, 900, 500, theme.color("bg"), 30), 1000) << "words in the story";

  model.offline = true;
  page.clear(test::page_colour());
  screen.draw(page.painter(), model, rect, 1.0f, 0.016f);
  page.read();
  page.save("play_offline.png");
  EXPECT_GT(page.at(600, 85).r, page.at(600, 90).r) << "the hairline still shows above the banner";
  // With the offline band shown, the left 250 pixels from 87 to 110 are plain background; no story
  // words show through.
  EXPECT_EQ(page.differing(0, 87, 250, 110, theme.color("bg"), 1), 0) << "the story hides under the band";
  EXPECT_GT(page.differing(400, 96, 1000, 118, theme.color("bg"), 30), 100) << "the banner's words";

  model.offline = false;
  model.character.hp = 0;
  page.clear(test::page_colour());
  screen.draw(page.painter(), model, rect, 0.5f, 0.016f);  // the pulse at its height
  page.read();
  page.save("play_down.png");
  // x = 3 is at the window's edge and x = 240 is in the gutter before the column at 265. Comparing
  // red minus blue between the two shows a reddened rim while hp is 0.
  const test::Pixel edge = page.at(3, 500);
  const test::Pixel middle = page.at(240, 500);  // the gutter beside the column
  EXPECT_GT(edge.r - edge.b, middle.r - middle.b + 8) << "a red rim";
}

}  // namespace
}  // namespace vaun::client

namespace vaun::client {
namespace {

using test::said;

// A whole session on the page: every kind of entry, the weaving frame and the
// header. Once settled, a frame prepares no new text (everything comes from caches).
TEST(PlayScreenPixels, ASettledPageCreatesNoTextObjects) {
  // Covers every kind of entry, a pending player line and the weaving frame, so each text cache is
  // filled.
  test::Page& page = test::Page::get();
  Model model;
  model.place_name = "Marrow Ford";
  model.region = "The Reedlands";
  model.day = 3;
  model.minute = 1150;
  model.phase = "Dusk";
  model.fraction_left = 0.4f;
  model.has_character = true;
  model.character.hp = 9;
  model.character.hp_max = 12;
  model.story = {
      said("chronicle", "\"The river remembers,\" the old songs say, and tonight the reeds lean close to listen.",
           "The Ferry at Dusk"),
      said("narration",
           "The ford lies silent under a bruised sky. The ferryman lifts his lamp -- \"Keep to the stones,\" he "
           "says, and does *not* look back. Across the water the **Vaun** weaves on."),
      said("player", "I step onto the first stone and test it with my weight."),
      said("roll", "1d20+3: [20] = 23", "Athletics"),
      said("narration", "The stone holds. Cold water laps at your boots."),
      said("roll", "1d20+1: [4, 15] = 16", "Perception with advantage", "success"),
      said("roll", "1d20: [1] = 1", "Stealth"),
      said("roll", "1d20: [6] = 6", "Death save", "failure"),
      said("reward", "You found a bone whistle."),
      said("reward", "+50 XP"),
      said("system", "The day turns toward evening."),
      said("player", "I call out to the ferryman."),
  };
  // The last player line is pending and thinking started at 0, so the waiting frame is drawn too.
  model.story.back().pending = true;
  model.story_version = 1;
  model.thinking = true;
  model.thinking_since = 0.0f;
  PlayScreen screen;
  screen.input.insert("I wait by the water");
  const SDL_FRect rect{0, 0, 1600, 1000};
  page.clear(test::page_colour());
  float t = 10.0f;
  // Sixty frames of 1/60 s from t = 10 let every reveal finish and every text get cached before
  // counting.
  for (int i = 0; i < 60; ++i, t += 1.0f / 60.0f) screen.draw(page.painter(), model, rect, t, 1.0f / 60.0f);
  const auto texts = ui::Fonts::get().texts_created;
  page.clear(test::page_colour());
  screen.draw(page.painter(), model, rect, t, 1.0f / 60.0f);
  // The one frame after the count must not raise texts_created; any text rebuilt each frame would
  // fail here.
  EXPECT_EQ(ui::Fonts::get().texts_created, texts);
  page.read();
  page.save("play_session.png");
  EXPECT_FALSE(screen.story.revealing);
  EXPECT_FLOAT_EQ(screen.story.scroll.offset, screen.story.scroll.max_offset()) << "at the end of the story";
}

// The pixels of a band just around the box the player writes in.
std::vector<test::Pixel> around_input(const PlayScreen& screen, const SDL_FRect& rect) {
  // The layout is computed with the screen's own input height, so input_y matches where the box
  // was really drawn.
  const PlayLayout l = play_layout(rect, [&screen](float w) { return screen.input.height(w); });
  test::Page& page = test::Page::get();
  page.read();
  std::vector<test::Pixel> band;
  const int left = static_cast<int>(l.column_x) - 5;
  const int right = static_cast<int>(l.column_x + l.column_width) + 5;
  // A row 3 pixels above the box's top, 5 pixels wider than the column on each side, is where a
  // ring just outside the box would show.
  for (int x = left; x < right; ++x) band.push_back(page.at(x, static_cast<int>(l.input_y) - 3));
  return band;
}

// A frame drawn as the window draws it, its nodes registered.
void draw_registered(PlayScreen& screen, const Model& model, const SDL_FRect& rect) {
  test::Page::get().clear(test::page_colour());
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(1.0f);
  // A fixed time of 2.0 and a dt of 0 keep all animation still, so two draws differ only by the
  // ring.
  screen.draw(test::Page::get().painter(), model, rect, 2.0f, 0.0f);
  // The ring goes over the frame, as the window draws it over any screen.
  ui::draw_reached_ring(test::Page::get().painter(), nodes);
  nodes.end_frame();
}

bool same(const std::vector<test::Pixel>& a, const std::vector<test::Pixel>& b) {
  // Alpha is ignored. The four-iterator form of std::equal returns false when the two lengths
  // differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const test::Pixel& p, const test::Pixel& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b;
  });
}

// The ring around what the keyboard reached is drawn only once Tab has moved
// it; before, and after Escape, the frame is as it always was.
TEST(PlayScreen, TheFocusRingShowsOnlyWhileTheKeyboardHasReachedAControl) {
  const SDL_FRect rect{0, 0, 1600, 1000};
  const Model model = read_story(8, 80);
  PlayScreen screen;
  settle(screen, model, rect);
  // Focus 0 means no control has been reached; this frame is the baseline without a ring.
  ui::frame_nodes().focus = 0;
  draw_registered(screen, model, rect);
  const std::vector<test::Pixel> plain = around_input(screen, rect);

  // The input box's node id comes from its name, the same id its draw registers.
  ui::frame_nodes().focus = ui::node_id(screen.input.name);
  draw_registered(screen, model, rect);
  const std::vector<test::Pixel> ringed = around_input(screen, rect);
  EXPECT_FALSE(same(plain, ringed)) << "the ring stands just outside the box";

  ui::frame_nodes().focus = 0;
  draw_registered(screen, model, rect);
  EXPECT_TRUE(same(plain, around_input(screen, rect)));
}

}  // namespace
}  // namespace vaun::client
