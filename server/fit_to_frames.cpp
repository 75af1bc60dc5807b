/*
 * Trims a loaded journey's story, oldest entries first, until a story message would fit the frame
 * limit, then checks the state message against the same limit.
 */
#include "server/fit_to_frames.h"

#include "common/protocol.h"

namespace vaun::server {

using client::dump_json;
using client::Json;

bool fit_to_frames(Journey& j, std::size_t limit, std::string& why) {
  const Json empty_story = {{wire::key::t, wire::msg::story}, {wire::key::entries, Json::array()}};
  // The size of a story message with no entries, so each entry's own size can be added to it.
  std::size_t story_bytes = dump_json(empty_story).size();
  std::vector<std::size_t> entry_bytes;
  if (j.story.is_array()) {
    for (const Json& e : j.story) {
      // The first entry needs no comma, so the estimate runs one byte high and never under.
      entry_bytes.push_back(dump_json(e).size() + 1);  // and its comma
      story_bytes += entry_bytes.back();
    }
  }
  std::size_t dropped = 0;
  while (story_bytes > limit && dropped < entry_bytes.size()) story_bytes -= entry_bytes[dropped++];
  if (dropped > 0) {
    j.story.erase(j.story.begin(), j.story.begin() + static_cast<std::ptrdiff_t>(dropped));
    why = "dropped the " + std::to_string(dropped) + " oldest story entries to fit";
  }
  // The state message is measured apart from the story, so a trimmed story does not help it; when
  // only the state is too large, `why` is overwritten.
  const std::size_t state_bytes = dump_json(state_message(j)).size();
  if (state_bytes <= limit) return true;
  why = "its state takes " + std::to_string(state_bytes) + " bytes, over the " + std::to_string(limit) +
        " a message may hold";
  return false;
}

}  // namespace vaun::server
