#pragma once

// The story older than what is kept in memory, read back from the player's log a
// page at a time while the reader scrolls past the top, and shown above the kept
// story with the reader's place unchanged. A separate window with its own bound:
// the kept story's limits stay as they are, and the window goes once the reader
// is back at the end.

#include "play/log_pages.h"
#include "play/story_view.h"
#include "session/model.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vaun::client {

struct StoryLog;

// The most entries the window holds; past it, the end farther from the reader goes.
inline constexpr std::size_t kReadBackMost = 1000;

// The log as it stands now, for an ask: nothing when no log is being written.
std::optional<LogAsk> log_spot(const StoryLog& log, const Model& model);

// The page the reader's place needs next, if any: older entries near the top, or,
// below a window no longer joined to the kept story, the entries after it.
std::optional<LogAsk> page_wanted(const StoryView& view, const LogAsk& spot, bool page_on_its_way);

// Takes what the worker read: a page shown above or below the window, the reader
// staying on the same words; a problem is kept to be said. Answers that no longer
// fit the window (the reader went back to the end meanwhile) are let go.
void take_log_answer(StoryView& view, const Model& model, LogAnswer answer);

// The entries the model let go while the reader was scrolled back: kept at the
// window's end with their layouts, so the words in sight stay where they are.
// False when they cannot be (the model let go more than it handed over).
bool keep_let_go(StoryView& view, const Model& model, std::size_t gone);

// Once a frame, before the view draws: takes the pages read and asks for the next
// one the reader's place needs. `log` is the log being written, if any.
// Answers to a find go to `on_find`.
void read_back_frame(StoryView& view, LogPages& pages, const StoryLog* log, const Model& model,
                     const std::function<void(LogAnswer)>& on_find);

// Notes where the kept story starts in the log, as an answer read it.
void note_story_start(StoryView& view, const LogAnswer& answer);

// Brings the log's entry `index` into the middle of the view: at once when it is
// in the window, else after the page around it is read, in a window of its own.
void show_log_entry(StoryView& view, std::size_t index);

// Lets the whole window go; the reader stays on the kept story's words.
void drop_read_back(StoryView& view);

// Drops the window when the reader is back at the end, and lays it out again
// when the column's width or the theme changed.
void settle_read_back(StoryView& view, float width);

// When an entry that appeared at `appeared` on the clock arrived, as the log
// writes it ("2026-12-14 08:05", local time), the clock being at `now`; empty for
// entries that were there before this run.
std::string arrival_text(float appeared, float now);

// The margin left of an entry at `top`, `height` tall, whose hover tells when it arrived.
void arrival_margin(const SDL_FRect& rect, float x, float top, float height, const std::string& arrived);

// The window's entries, above the kept story's top `kept_top`.
void draw_read_back(ui::Painter& painter, const StoryView& view, const SDL_FRect& rect, float x, float width,
                    float kept_top);

}  // namespace vaun::client
