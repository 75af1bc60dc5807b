#pragma once

#include "play/story_view.h"

#include <SDL3/SDL_events.h>

namespace vaun::client {

// Reading the story from the keyboard: PageUp and PageDown turn most of a page,
// Ctrl+Home and Ctrl+End go to its beginning and its end (the end follows new
// words again). Plain Home and End belong to the input box while it holds words
// and go to the story otherwise. True when the key moved the story.
bool story_key(StoryView& story, const SDL_KeyboardEvent& key, bool input_empty);

}  // namespace vaun::client
