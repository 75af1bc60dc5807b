// Searching the player's log along with what is loaded, and going to what it finds.
#include "play/log_find.h"

#include "common/text.h"
#include "play/read_back.h"

namespace vaun::client {

void take_find_answer(LogFind& found, StoryView& view, const FindBox& find, LogAnswer answer) {
  if (!answer.problem.empty() || answer.ask.query != find.query.text) return;
  note_story_start(view, answer);
  found.answered = answer.ask.query;
  found.hits = std::move(answer.hits);
  found.current = -1;
}

void find_in_log_frame(LogFind& found, FindBox& find, StoryView& view, LogPages& pages, const StoryLog* log,
                       const Model& model) {
  const int step = std::exchange(find.log_step, 0);
  if (!find.open) return;
  if (find.query.text != found.asked) {
    found.asked = find.query.text;
    found.hits.clear();
    found.answered.clear();
    found.current = -1;
    const std::optional<LogAsk> spot = log ? log_spot(*log, model) : std::nullopt;
    if (spot && !trim(find.query.text).empty()) {
      LogAsk ask = *spot;
      ask.kind = LogAsk::Kind::find;
      ask.to = kStoryStart;
      ask.query = find.query.text;
      pages.ask(std::move(ask));
    }
  }
  find.in_log = found.answered == find.query.text ? found.hits.size() : 0;
  if (find.in_log == 0) return;
  const int n = static_cast<int>(found.hits.size());
  // The first the log finds is the newest, nearest to what is loaded; the steps
  // go down the story (next) or up it (back), round at the ends.
  int next = found.current;
  if (found.current < 0 && find.found.empty()) next = n - 1;
  if (step != 0) next = ((next < 0 ? n : next) + step + n) % n;
  // A step shows its match again even when it is the only one.
  if (next < 0 || (next == found.current && step == 0)) return;
  found.current = next;
  show_log_entry(view, found.hits[static_cast<std::size_t>(next)]);
}

}  // namespace vaun::client
