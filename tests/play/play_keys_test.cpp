// Every key the table binds on the play screen, pressed through the screen's own
// event handler, does what its command names: a binding no handler answers, or
// one that reaches another command, fails here.
#include "play/play_screen.h"

#include "page.h"
#include "tests/support/sdl_events.h"
#include "ui/focus.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vaun::client {
namespace {

using ui::Command;

constexpr float kStart = 450.0f;  // halfway down a story far longer than its view

// What a command needs before the key, and what shows it was reached.
struct CommandCase {
  Command command;
  std::function<void(PlayScreen&)> prepare;
  std::function<bool(const PlayScreen&, int sent)> reached;
};

// The find box open on three places found, the second of them current, while the
// story still reveals and the input box holds words.
void open_find(PlayScreen& s) {
  s.text_tools.find.open = true;
  s.text_tools.find.found = {TextRange{{0, 0, 0}, {0, 0, 2}}, TextRange{{1, 0, 0}, {1, 0, 2}},
                             TextRange{{2, 0, 0}, {2, 0, 2}}};
  s.text_tools.find.current = 1;
  s.story.revealing = true;
  s.input.insert("Onward.");
}

// A frame with the words and two controls after them: the narrow layout's sheet
// button, which a press opens, and a tab of the sheet.
void three_controls(PlayScreen& s) {
  s.narrow = true;
  s.tab_rect = SDL_FRect{800, 20, 100, 30};
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(1.0f);
  nodes.add(ui::NodeSpec{.id = ui::node_id("Your words"),
                         .role = ui::Role::TextField,
                         .name = "Your words",
                         .rect = SDL_FRect{100, 600, 600, 80},
                         .states = ui::kFocused,
                         .action = ui::Action::Edit});
  nodes.add(ui::NodeSpec{.id = ui::node_id("sheet tab"),
                         .role = ui::Role::Button,
                         .name = "Open the sheet",
                         .rect = s.tab_rect,
                         .action = ui::Action::Toggle});
  nodes.add(ui::NodeSpec{.id = ui::node_id("Gear"),
                         .role = ui::Role::Tab,
                         .name = "Gear",
                         .rect = SDL_FRect{950, 300, 60, 30},
                         .action = ui::Action::Select});
  nodes.end_frame();
}

// The Gear tab reached, with the Journal tab after it.
void gear_tab_reached(PlayScreen& s) {
  three_controls(s);
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(1.0f);
  for (const char* tab : {"Gear", "Journal"}) {
    nodes.add(ui::NodeSpec{.id = ui::node_id(tab), .role = ui::Role::Tab, .name = tab,
                           .rect = SDL_FRect{950, 300, 60, 30}, .action = ui::Action::Select});
  }
  nodes.end_frame();
  nodes.focus = ui::node_id("Gear");
}

void sheet_button_reached(PlayScreen& s) {
  three_controls(s);
  ui::frame_nodes().focus = ui::node_id("sheet tab");
}

bool reached(ui::NodeId id) { return ui::frame_nodes().focus == id; }

// An event as the window hands it on: the keyboard's focus over the controls
// first, as over any screen, then the play screen.
bool send(PlayScreen& screen, ui::KeyboardFocus& focus, const SDL_Event& event) {
  const auto click = [&screen](SDL_FPoint at) {
    ui::click_at(at, [&screen, at](const SDL_Event& e) { screen.handle_event(e, at.x, at.y); });
  };
  return focus.handle(ui::frame_nodes(), event, click) || screen.handle_event(event, -1.0f, -1.0f);
}

const std::vector<CommandCase>& cases() {
  static const std::vector<CommandCase> all = {
      {Command::Send, [](PlayScreen& s) { s.input.insert("Onward."); },
       [](const PlayScreen& s, int sent) { return sent == 1 && s.input.text.empty(); }},
      {Command::NewLine, [](PlayScreen& s) { s.input.insert("Onward."); },
       [](const PlayScreen& s, int sent) { return sent == 0 && s.input.text == "Onward.\n"; }},
      {Command::EarlierWords, [](PlayScreen& s) { s.input.history = {"I wait."}; },
       [](const PlayScreen& s, int) { return s.input.text == "I wait."; }},
      {Command::LaterWords,
       [](PlayScreen& s) {
         s.input.history = {"I wait."};
         s.handle_event(test::key(SDLK_UP), -1.0f, -1.0f);
         EXPECT_EQ(s.input.text, "I wait.");
       },
       [](const PlayScreen& s, int) {
         return s.input.text.empty() && s.input.history_index == static_cast<int>(s.input.history.size());
       }},
      {Command::PageBack, [](PlayScreen&) {},
       [](const PlayScreen& s, int) { return s.story.scroll.target > 0.0f && s.story.scroll.target < kStart; }},
      {Command::PageOn, [](PlayScreen&) {},
       [](const PlayScreen& s, int) {
         return s.story.scroll.target > kStart && s.story.scroll.target < s.story.scroll.max_offset();
       }},
      {Command::StoryStart, [](PlayScreen&) {}, [](const PlayScreen& s, int) { return s.story.scroll.target == 0.0f; }},
      {Command::StoryEnd, [](PlayScreen&) {},
       [](const PlayScreen& s, int) {
         return s.story.scroll.follow && s.story.scroll.target == s.story.scroll.max_offset();
       }},
      {Command::Hurry, [](PlayScreen& s) { s.story.revealing = true; },
       [](const PlayScreen& s, int) { return s.story.skip_reveal; }},
      {Command::CopySelection,
       [](PlayScreen& s) {
         s.story.marks.selection = TextRange{TextPos{0, 0, 0}, TextPos{0, 0, 4}};
       },
       [](const PlayScreen& s, int) { return s.text_tools.copy_selection && !s.text_tools.copy_all; }},
      {Command::CopyStory, [](PlayScreen&) {},
       [](const PlayScreen& s, int) { return s.text_tools.copy_all && !s.text_tools.copy_selection; }},
      {Command::SaveStory, [](PlayScreen&) {}, [](const PlayScreen& s, int) { return s.text_tools.save; }},
      {Command::FindInStory, [](PlayScreen&) {}, [](const PlayScreen& s, int) { return s.text_tools.find.open; }},
      {Command::NextControl, three_controls, [](const PlayScreen&, int) { return reached(ui::node_id("sheet tab")); }},
      {Command::PreviousControl, three_controls, [](const PlayScreen&, int) { return reached(ui::node_id("Gear")); }},
      {Command::NextInGroup, gear_tab_reached, [](const PlayScreen&, int) { return reached(ui::node_id("Journal")); }},
      {Command::PreviousInGroup, gear_tab_reached,
       [](const PlayScreen&, int) { return reached(ui::node_id("Journal")); }},
      {Command::UseControl, sheet_button_reached,
       [](const PlayScreen& s, int sent) { return s.drawer_open && sent == 0 && reached(ui::node_id("sheet tab")); }},
      {Command::LeaveControl, sheet_button_reached,
       [](const PlayScreen& s, int) { return !s.drawer_open && !s.story.skip_reveal && reached(0); }},
      {Command::FindNext, open_find,
       [](const PlayScreen& s, int sent) { return s.text_tools.find.current == 2 && sent == 0; }},
      {Command::FindBack, open_find, [](const PlayScreen& s, int) { return s.text_tools.find.current == 0; }},
      {Command::CloseFind, open_find,
       [](const PlayScreen& s, int) { return !s.text_tools.find.open && !s.story.skip_reveal; }},
  };
  return all;
}

const CommandCase* case_of(Command command) {
  for (const CommandCase& c : cases()) {
    if (c.command == command) return &c;
  }
  return nullptr;
}

// Each binding, on its key and on its number pad's, with exactly the modifiers it
// needs; the find box's keys while it is open.
TEST(PlayKeys, EveryKeyOfThePlayScreenReachesItsCommand) {
  test::Page::get();
  for (const ui::KeyBinding& b : ui::kKeyBindings) {
    const ui::KeyPlace place = b.row->place;
    if (place != ui::KeyPlace::Playing && place != ui::KeyPlace::Finding && place != ui::KeyPlace::Controls) continue;
    const CommandCase* c = case_of(b.command);
    ASSERT_NE(c, nullptr) << b.row->keys << ": no case shows what this command does";
    for (const SDL_Keycode k : {b.key, b.keypad}) {
      if (k == SDLK_UNKNOWN) continue;
      SCOPED_TRACE(std::string(b.row->keys) + " pressed as " + SDL_GetKeyName(k));
      PlayScreen screen;
      int sent = 0;
      screen.on_send = [&sent](const std::string&) { ++sent; };
      screen.story.scroll.content = 1000.0f;
      screen.story.scroll.view = 100.0f;
      screen.story.scroll.target = kStart;
      ui::frame_nodes().focus = 0;
      ui::KeyboardFocus focus;
      c->prepare(screen);
      EXPECT_TRUE(send(screen, focus, test::key(k, b.held)));
      EXPECT_TRUE(c->reached(screen, sent));
    }
  }
}

// A control reached with Tab takes Enter and Space instead of the words; the
// Space that used it is not typed; Escape or a press of the pointer gives the
// keyboard back to the words.
TEST(PlayKeys, AControlReachedWithTabTakesEnterAndSpaceUntilEscapeOrThePointer) {
  test::Page::get();
  PlayScreen screen;
  ui::KeyboardFocus focus;
  int sent = 0;
  screen.on_send = [&sent](const std::string&) { ++sent; };
  screen.input.insert("Onward.");
  sheet_button_reached(screen);
  EXPECT_TRUE(send(screen, focus, test::key(SDLK_RETURN)));
  EXPECT_TRUE(screen.drawer_open);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(screen.input.text, "Onward.");

  EXPECT_TRUE(send(screen, focus, test::key(SDLK_SPACE)));
  EXPECT_FALSE(screen.drawer_open);
  SDL_Event space{};
  space.type = SDL_EVENT_TEXT_INPUT;
  space.text.text = " ";
  send(screen, focus, space);
  EXPECT_EQ(screen.input.text, "Onward.") << "the Space that used the button is not typed";

  EXPECT_TRUE(send(screen, focus, test::key(SDLK_ESCAPE)));
  EXPECT_EQ(ui::frame_nodes().focus, 0u);
  EXPECT_TRUE(send(screen, focus, test::key(SDLK_RETURN)));
  EXPECT_EQ(sent, 1) << "back on the words, Enter sends them";

  sheet_button_reached(screen);
  SDL_Event press{};
  press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  press.button.button = SDL_BUTTON_LEFT;
  focus.handle(ui::frame_nodes(), press, [](SDL_FPoint) {});
  EXPECT_EQ(ui::frame_nodes().focus, 0u) << "the pointer takes over";
}

}  // namespace
}  // namespace vaun::client
