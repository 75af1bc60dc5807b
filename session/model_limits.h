#pragma once

// How the model stays within the bounds of net/text_limits.h, whatever the server
// sends. Main thread only, as the model.

#include "common/json.h"
#include "session/model.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vaun::client {

// text cut to `limit` bytes, counted for log_cut_texts.
std::string kept_text(std::string text, std::size_t limit);

// One log line, naming `what`, when texts were cut since the last call.
void log_cut_texts(const std::string& what);

// Lets the oldest entries go once the story is over its bound (in batches, so a
// flood of entries does not move the whole story each time), with a log line.
// What went is handed to `let_go` (its earlier contents replaced). Returns how
// many went.
std::size_t trim_story(std::vector<StoryEntry>& story, std::vector<StoryEntry>& let_go);

// The story becomes the entries of list (none when null), shown as read long ago;
// only the newest of a list longer than the bound are read.
void replace_story(Model& model, const Json* list);

}  // namespace vaun::client
