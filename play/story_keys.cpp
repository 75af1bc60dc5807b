#include "play/story_keys.h"

namespace vaun::client {

namespace {

// A page keeps a little of the last one in view, so the eye finds its place.
constexpr float kPageFraction = 0.85f;
constexpr float kFar = 1e9f;

}  // namespace

bool story_key(StoryView& story, const SDL_KeyboardEvent& key, bool input_empty) {
  const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
  const float page = story.scroll.view * kPageFraction;
  switch (key.key) {
    case SDLK_PAGEUP:
      story.scroll.scroll_by(page);
      break;
    case SDLK_PAGEDOWN:
      story.scroll.scroll_by(-page);
      if (story.scroll.follow) story.new_below = false;
      break;
    case SDLK_HOME:
      if (!ctrl && !input_empty) return false;
      story.scroll.scroll_by(kFar);
      break;
    case SDLK_END:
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
