// The window of older entries read back from the player's log: which page to ask
// for, taking pages and trimmed entries in without moving the reader, and drawing.
#include "play/read_back.h"

#include "common/log.h"
#include "play/spoken.h"
#include "play/story_log.h"
#include "play/text_tools.h"
#include "play/transcript.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL_time.h>

#include <algorithm>

namespace vaun::client {

using ui::Theme;

namespace {

// The reader's place moves with the words: a change above them moves the view by as much.
void shift_view(StoryView& view, float by) {
  view.scroll.offset = std::max(view.scroll.offset + by, 0.0f);
  view.scroll.target = std::max(view.scroll.target + by, 0.0f);
  view.scroll.content += by;
  // The words in sight stay where they were; the scrollbar's thumb moves.
  if (view.scroll_areas[0].w <= 0.0f) {
    ui::redraw_next();
    return;
  }
  for (const SDL_FRect& area : view.scroll_areas) ui::redraw_area_at(0.0f, area);
}

// Puts the window's entry `i` in the middle of the view.
void centre_on(StoryView& view, std::size_t i) {
  const EntryLayout& l = view.older.layouts[i];
  const float y = Theme::get().px(ui::key::story_top_pad) + l.y + l.height / 2.0f - view.scroll.view / 2.0f;
  view.scroll.target = view.scroll.offset = std::clamp(y, 0.0f, std::max(view.scroll.max_offset(), 0.0f));
  ui::redraw_next();
}

void clear_window(ReadBack& older) {
  older.entries.clear();
  older.arrived.clear();
  older.layouts.clear();
  older.height = 0.0f;
  older.joined = true;
  older.at_start = false;
  older.show.reset();
}

// The gap after the window's last entry, down to the kept story's first.
float joint_gap(const ReadBack& older, const Model& model) {
  if (older.entries.empty() || model.story.empty()) return 0.0f;
  return gap_between(older.entries.back().kind, model.story.front().kind);
}

float window_bottom(const ReadBack& older) {
  return older.layouts.empty() ? 0.0f : older.layouts.back().y + older.layouts.back().height;
}

// Drops `n` entries from the window's top; the reader stays on the same words.
void drop_front(StoryView& view, std::size_t n) {
  ReadBack& older = view.older;
  n = std::min(n, older.entries.size());
  if (n == 0) return;
  const float lift = n < older.layouts.size() ? older.layouts[n].y : older.height;
  const auto cut = static_cast<std::ptrdiff_t>(n);
  older.entries.erase(older.entries.begin(), older.entries.begin() + cut);
  older.arrived.erase(older.arrived.begin(), older.arrived.begin() + cut);
  older.layouts.erase(older.layouts.begin(), older.layouts.begin() + cut);
  for (EntryLayout& l : older.layouts) l.y -= lift;
  older.height -= lift;
  older.first += n;
  older.at_start = false;
  shift_view(view, -lift);
}

// Drops entries from the window's end: what followed it is no longer shown below.
void drop_back(StoryView& view, std::size_t keep) {
  ReadBack& older = view.older;
  if (keep >= older.entries.size()) return;
  older.entries.resize(keep);
  older.arrived.resize(keep);
  older.layouts.resize(keep);
  const float was = older.height;
  older.height = window_bottom(older);
  older.joined = false;
  view.scroll.content -= was - older.height;
  ui::redraw_next();
}

// Over its bound, the window lets go of the end farther from the reader.
void bound_window(StoryView& view) {
  ReadBack& older = view.older;
  if (older.entries.size() <= kReadBackMost) return;
  const float top_pad = Theme::get().px(ui::key::story_top_pad);
  const float middle = view.scroll.offset - top_pad + view.scroll.view / 2.0f;
  if (middle > older.height / 2.0f) {
    drop_front(view, older.entries.size() - kReadBackMost);
  } else {
    drop_back(view, kReadBackMost);
  }
}

std::vector<EntryLayout> lay_out(const std::vector<LogEntry>& page, std::vector<StoryEntry>& entries,
                                 std::vector<std::string>& arrived, float width) {
  for (const LogEntry& e : page) {
    entries.push_back(e.entry);
    arrived.push_back(e.arrived);
  }
  std::vector<EntryLayout> layouts;
  layout_story(entries, width, layouts);
  return layouts;
}

void take_older_page(StoryView& view, const Model& model, const LogAnswer& answer) {
  ReadBack& older = view.older;
  const std::size_t end = older.entries.empty() ? *older.story_start : older.first;
  if (answer.from + answer.entries.size() != end || (!older.joined && older.entries.empty())) return;
  if (answer.entries.empty()) {
    older.at_start = true;
    return;
  }
  std::vector<StoryEntry> entries;
  std::vector<std::string> arrived;
  std::vector<EntryLayout> layouts = lay_out(answer.entries, entries, arrived, view.seen_width);
  const float page_bottom = layouts.back().y + layouts.back().height;
  const float below = older.entries.empty()
                          ? (model.story.empty() ? 0.0f : gap_between(entries.back().kind, model.story.front().kind))
                          : gap_between(entries.back().kind, older.entries.front().kind);
  const float lift = page_bottom + below;
  for (EntryLayout& l : older.layouts) l.y += lift;
  older.entries.insert(older.entries.begin(), std::make_move_iterator(entries.begin()),
                       std::make_move_iterator(entries.end()));
  older.arrived.insert(older.arrived.begin(), std::make_move_iterator(arrived.begin()),
                       std::make_move_iterator(arrived.end()));
  older.layouts.insert(older.layouts.begin(), std::make_move_iterator(layouts.begin()),
                       std::make_move_iterator(layouts.end()));
  older.first = answer.from;
  older.at_start = answer.from == 0;
  older.height += lift;
  shift_view(view, lift);
  bound_window(view);
}

void take_newer_page(StoryView& view, const Model& model, const LogAnswer& answer) {
  ReadBack& older = view.older;
  if (older.joined || answer.from != older.first + older.entries.size()) return;
  std::vector<StoryEntry> entries;
  std::vector<std::string> arrived;
  std::vector<EntryLayout> layouts = lay_out(answer.entries, entries, arrived, view.seen_width);
  const float was = older.height;
  if (!entries.empty()) {
    // Only the page is laid out; it goes below the window's last entry.
    const float top =
        older.entries.empty() ? 0.0f : window_bottom(older) + gap_between(older.entries.back().kind, entries.front().kind);
    for (EntryLayout& l : layouts) {
      l.y += top;
      older.layouts.push_back(std::move(l));
    }
    older.entries.insert(older.entries.end(), std::make_move_iterator(entries.begin()),
                         std::make_move_iterator(entries.end()));
    older.arrived.insert(older.arrived.end(), std::make_move_iterator(arrived.begin()),
                         std::make_move_iterator(arrived.end()));
  }
  older.height = window_bottom(older);
  if (older.story_start && older.first + older.entries.size() >= *older.story_start) {
    older.joined = true;
    older.height += joint_gap(older, model);
  }
  view.scroll.content += older.height - was;
  ui::redraw_next();
  bound_window(view);
}

}  // namespace

std::optional<LogAsk> log_spot(const StoryLog& log, const Model& model) {
  if (!log.enabled || log.failed || log.path.empty()) return std::nullopt;
  LogAsk ask;
  ask.path = log.path;
  ask.upto = log.size;
  ask.in_story = log.next > model.story_dropped ? log.next - model.story_dropped : 0;
  ask.dropped = model.story_dropped;
  ask.replays = model.story_replays;
  return ask;
}

std::optional<LogAsk> page_wanted(const StoryView& view, const LogAsk& spot, bool page_on_its_way) {
  const ReadBack& older = view.older;
  if (page_on_its_way || !older.problem.empty() || !view.reading_back() || view.seen_width <= 0.0f) {
    return std::nullopt;
  }
  const ui::ScrollState& scroll = view.scroll;
  LogAsk ask = spot;
  ask.kind = LogAsk::Kind::page;
  // Pages below are read up to the kept story's start, which the worker caps them at.
  const bool below = !older.joined;
  // A window of its own (a find's) starts with the page it was opened for.
  if (below && older.entries.empty()) {
    ask.from = older.first;
    ask.to = ask.from + kLogPage;
    return ask;
  }
  // A page ahead of the reader: the next is there before the wheel reaches it.
  if (scroll.target < scroll.view && !older.at_start) {
    ask.from = kStoryStart;
    ask.to = older.entries.empty() ? kStoryStart : older.first;
    return ask;
  }
  if (below && scroll.target + 2.0f * scroll.view > scroll.content) {
    ask.from = older.first + older.entries.size();
    ask.to = ask.from + kLogPage;
    return ask;
  }
  return std::nullopt;
}

void take_log_answer(StoryView& view, const Model& model, LogAnswer answer) {
  ReadBack& older = view.older;
  if (answer.ask.kind != LogAsk::Kind::page) return;
  if (!answer.problem.empty()) {
    older.problem = answer.problem;
    return;
  }
  note_story_start(view, answer);
  if (!view.reading_back() || view.seen_width <= 0.0f) return;
  // A window of its own that reached the kept story (or began in it) joins it.
  if (!older.joined && older.first + older.entries.size() >= *older.story_start) {
    const float was = older.height;
    older.joined = true;
    older.height = window_bottom(older) + joint_gap(older, model);
    older.show.reset();
    view.scroll.content += older.height - was;
    ui::redraw_next();
    return;
  }
  if (answer.ask.from == kStoryStart) {
    take_older_page(view, model, answer);
  } else {
    take_newer_page(view, model, answer);
  }
  if (older.show && *older.show >= older.first && *older.show < older.first + older.entries.size()) {
    centre_on(view, *older.show - older.first);
    older.show.reset();
  }
}

void note_story_start(StoryView& view, const LogAnswer& answer) {
  ReadBack& older = view.older;
  // Entries the model let go since the ask moved the kept story's start on.
  const std::size_t moved = view.seen_dropped >= answer.ask.dropped ? view.seen_dropped - answer.ask.dropped : 0;
  older.story_start = answer.story_start + moved;
  // Entries the model let go into the window end where the kept story starts.
  if (older.joined) older.first = *older.story_start - std::min(*older.story_start, older.entries.size());
}

void show_log_entry(StoryView& view, std::size_t index) {
  ReadBack& older = view.older;
  view.scroll.follow = false;
  if (index >= older.first && index < older.first + older.entries.size()) {
    centre_on(view, index - older.first);
    return;
  }
  clear_window(older);
  older.joined = false;
  older.first = index - std::min(index, kLogPage / 2);
  older.show = index;
  view.scroll.offset = view.scroll.target = 0.0f;
  ui::redraw_next();
}

bool keep_let_go(StoryView& view, const Model& model, std::size_t gone) {
  ReadBack& older = view.older;
  if (older.story_start) *older.story_start += gone;
  if (!older.joined) return true;
  if (model.story_let_go.size() != gone || gone > view.layouts.size()) {
    log_line("story: %zu entries were let go between two frames; what was read back starts again", gone);
    return false;
  }
  const float base = older.height;
  for (std::size_t i = 0; i < gone; ++i) {
    EntryLayout l = std::move(view.layouts[i]);
    l.y += base;
    older.layouts.push_back(std::move(l));
    older.entries.push_back(model.story_let_go[i]);
    older.arrived.emplace_back();
  }
  if (older.story_start) older.first = *older.story_start - std::min(*older.story_start, older.entries.size());
  const float lift = gone < view.layouts.size() ? view.layouts[gone].y : view.content_height;
  older.height += lift;
  // The kept story's layouts that went are the window's now; the caller lifts what is left.
  bound_window(view);
  return true;
}

void read_back_frame(StoryView& view, LogPages& pages, const StoryLog* log, const Model& model,
                     const std::function<void(LogAnswer)>& on_find) {
  ReadBack& older = view.older;
  const std::filesystem::path path = log ? log->path : std::filesystem::path();
  if (older.path != path || older.replays != model.story_replays) {
    drop_read_back(view);
    older.story_start.reset();
    older.path = path;
    older.replays = model.story_replays;
  }
  while (std::optional<LogAnswer> answer = pages.take()) {
    // Read against another file or story: where it stands no longer holds.
    if (answer->ask.path != older.path || answer->ask.replays != older.replays) continue;
    if (answer->ask.kind == LogAsk::Kind::find) {
      if (on_find) on_find(std::move(*answer));
    } else {
      take_log_answer(view, model, std::move(*answer));
    }
  }
  const std::optional<LogAsk> spot = log ? log_spot(*log, model) : std::nullopt;
  if (!spot) return;
  if (std::optional<LogAsk> ask = page_wanted(view, *spot, pages.busy(LogAsk::Kind::page))) pages.ask(std::move(*ask));
}

void drop_read_back(StoryView& view) {
  ReadBack& older = view.older;
  if (!older.joined) {
    // Read back alone, the column held only the window: the kept story is back below.
    const Theme& theme = Theme::get();
    view.scroll.content = theme.px(ui::key::story_top_pad) + view.content_height +
                          0.7f * theme.px(ui::key::story_edge_fade) + older.height;
  }
  if (!older.entries.empty()) shift_view(view, -older.height);
  clear_window(older);
  older.problem.clear();
}

void settle_read_back(StoryView& view, float width) {
  ReadBack& older = view.older;
  if (!view.reading_back()) {
    drop_read_back(view);
    return;
  }
  if (older.entries.empty() || (width == older.seen_width && Theme::get().revision == older.seen_theme)) {
    older.seen_width = width;
    older.seen_theme = Theme::get().revision;
    return;
  }
  // The reader's place is kept as the share of the window above them.
  const float was = older.height;
  const float gap = older.joined ? older.height - window_bottom(older) : 0.0f;
  layout_story(older.entries, width, older.layouts);
  older.height = window_bottom(older) + (older.joined ? gap : 0.0f);
  if (was > 0.0f && view.scroll.offset < was) shift_view(view, (older.height - was) * view.scroll.offset / was);
  older.seen_width = width;
  older.seen_theme = Theme::get().revision;
}

std::string arrival_text(float appeared, float now) {
  if (from_long_ago(appeared)) return "";
  SDL_Time ticks = 0;
  SDL_DateTime dt{};
  const auto ago = static_cast<SDL_Time>(static_cast<double>(std::max(now - appeared, 0.0f)) * 1e9);
  if (!SDL_GetCurrentTime(&ticks) || !SDL_TimeToDateTime(ticks - ago, &dt, true)) return "";
  const Stamp at{dt.year, dt.month, dt.day, dt.hour, dt.minute};
  return date_text(at) + " " + time_text(at);
}

void arrival_margin(const SDL_FRect& rect, float x, float top, float height, const std::string& arrived) {
  if (arrived.empty()) return;
  const float s = Theme::get().scale;
  const SDL_FRect margin{x - 40.0f * s, std::max(top, rect.y), 36.0f * s,
                         std::min(top + height, rect.y + rect.h) - std::max(top, rect.y)};
  // Only under the pointer: a long page of entries registers no zone for each.
  const ui::Glossary& glossary = ui::Glossary::get();
  if (margin.h > 0.0f && ui::contains(margin, glossary.mouse_x, glossary.mouse_y)) {
    ui::add_tip("Arrived", arrived, margin, "Arrived " + arrived);
  }
}

void draw_read_back(ui::Painter& painter, const StoryView& view, const SDL_FRect& rect, float x, float width,
                    float kept_top) {
  const ReadBack& older = view.older;
  const float top = kept_top - older.height;
  auto first = std::partition_point(older.layouts.begin(), older.layouts.end(),
                                    [&](const EntryLayout& l) { return top + l.y + l.height < rect.y; });
  for (auto it = first; it != older.layouts.end() && top + it->y <= rect.y + rect.h; ++it) {
    const auto i = static_cast<std::size_t>(it - older.layouts.begin());
    const StoryEntry& entry = older.entries[i];
    const std::string card = spoken_as_card(entry) ? spoken_entry(entry) : std::string();
    ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id("story entry read back", static_cast<ui::NodeId>(older.first + i)),
                                       .role = ui::Role::StoryEntry,
                                       .name = card.empty() ? std::string_view(entry.text) : std::string_view(card),
                                       .value = older.arrived[i],
                                       .rect = SDL_FRect{x, top + it->y, width, it->height},
                                       .markup = card.empty()});
    arrival_margin(rect, x, top + it->y, it->height, older.arrived[i]);
    draw_entry(painter, entry, *it, x, top + it->y, width, -1.0f, 1e9f, rect.y, rect.y + rect.h);
  }
  // The player learns why the story stops here; the log line says what failed.
  if (!older.problem.empty() && view.scroll.offset < view.scroll.view) {
    draw_pill(painter, "Older words could not be read back from the story log", rect.x + rect.w / 2.0f,
              rect.y + 12.0f * Theme::get().scale, 1.0f);
  }
}

}  // namespace vaun::client
