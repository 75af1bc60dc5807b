// Every key the table binds on the play screen, pressed through the screen's own
// event handler, does what its command names: a binding no handler answers, or
// one that reaches another command, fails here.
#include "play/play_screen.h"

#include "page.h"
#include "tests/support/sdl_events.h"
#include "ui/key_bindings.h"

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
    if (b.row->place != ui::KeyPlace::Playing && b.row->place != ui::KeyPlace::Finding) continue;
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
      c->prepare(screen);
      EXPECT_TRUE(screen.handle_event(test::key(k, b.held), -1.0f, -1.0f));
      EXPECT_TRUE(c->reached(screen, sent));
    }
  }
}

}  // namespace
}  // namespace vaun::client
