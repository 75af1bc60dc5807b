#pragma once

// Find across the whole story: the player's log is searched as well as what is
// loaded, and a match only the log holds is shown by reading its page back.

#include "play/log_pages.h"
#include "play/story_view.h"
#include "play/text_tools.h"
#include "session/model.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vaun::client {

struct StoryLog;

struct LogFind {
  std::string asked;         // the query last put to the log
  std::string answered;      // the query `hits` answer
  std::vector<std::size_t> hits;  // the log's entries before the kept story that match, oldest first
  int current = -1;          // the hit shown, or -1
};

// Takes a find's answer for the query still in the box.
void take_find_answer(LogFind& found, StoryView& view, const FindBox& find, LogAnswer answer);

// Once a frame while the find box is open: puts a new query to the log and, when
// what is loaded holds no match (or the player steps past it), shows the log's.
void find_in_log_frame(LogFind& found, FindBox& find, StoryView& view, LogPages& pages, const StoryLog* log,
                       const Model& model);

}  // namespace vaun::client
