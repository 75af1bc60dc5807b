#include "play/story_keys.h"

#include "ui/key_bindings.h"

namespace vaun::client {

namespace {

// A page keeps a little of the last one in view, so the eye finds its place.
constexpr float kPageFraction = 0.85f;
constexpr float kFar = 1e9f;

}  // namespace

bool story_key(StoryView& story, const SDL_KeyboardEvent& key, bool input_empty) {
  const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
  const float page = story.scroll.view * kPageFraction;
  const std::optional<ui::Command> command = ui::command_for(key, ui::KeyPlace::Playing);
  if (!command) return false;
  switch (*command) {
    case ui::Command::PageBack:
      story.scroll.scroll_by(page);
      break;
    case ui::Command::PageOn:
      story.scroll.scroll_by(-page);
      if (story.scroll.follow) story.new_below = false;
      break;
    case ui::Command::StoryStart:
      if (!ctrl && !input_empty) return false;
      story.scroll.scroll_by(kFar);
      break;
    case ui::Command::StoryEnd:
      if (!ctrl && !input_empty) return false;
      story.jump_to_end();
      break;
    default:
      return false;
  }
  // The scrollbar shows while the story moves, as it does for the wheel.
  story.last_wheel = story.now;
  return true;
}

}  // namespace vaun::client
