// The story view: laying the story out, revealing and following new words,
// scrolling, and the pill that says new words wait below.
#include "play/story_view.h"
#include "play/spoken.h"

#include "play/cards.h"
#include "play/read_back.h"
#include "play/story_text.h"
#include "play/text_tools.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr float kUnfoldSeconds = 0.8f;

float edge_fade() { return Theme::get().px(ui::key::story_edge_fade); }

bool shown_at_once(const StoryEntry& entry) { return from_long_ago(entry.appeared); }

}  // namespace

bool is_narration(const std::string& kind) {
  return kind != "player" && kind != "roll" && kind != "chronicle" && kind != "system" && kind != "reward";
}

KindStyle kind_style(const std::string& kind) {
  const Theme& t = Theme::get();
  KindStyle k;
  ui::TextStyle& s = k.style;
  s.regular = "story";
  s.italic = "story_italic";
  s.bold = "story_bold";
  s.size = t.size(ui::key::story_size);
  s.line = t.size(ui::key::story_line);
  s.para_gap = t.size(ui::key::story_para_gap);
  s.indent = t.size(ui::key::story_indent);
  if (kind == "player") {
    s.size = t.size(ui::key::player_size);
    s.para_gap = 0.3f;
    s.italic_all = true;
    k.inset = t.size(ui::key::player_inset);
  } else if (kind == "chronicle") {
    s.regular = "story_italic";
    s.size = t.size(ui::key::chronicle_size);
    k.inset = t.size(ui::key::chronicle_pad);
    k.head = t.size(ui::key::chronicle_head);
  } else if (kind == "system" || kind == "reward") {
    s.regular = s.bold = "story_italic";
    s.size = t.size(kind == "system" ? ui::key::system_size : ui::key::reward_size);
    s.line = 1.4f;
    if (kind == "reward") {
      s.para_gap = 0.2f;
      k.inset = 38.0f;
    }
  }
  return k;
}

EntryLayout layout_entry(const StoryEntry& entry, float width) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const KindStyle kind = kind_style(entry.kind);
  EntryLayout out;
  out.style = kind.style;
  out.inset = kind.inset * s;
  out.head = kind.head * s;
  if (entry.kind == "roll") {
    out.height = theme.px(ui::key::roll_height);
    out.layout.width = width;  // the row spans the column; it has no words to reveal
    return out;
  }
  const bool chronicle = entry.kind == "chronicle";
  float text_width = width - out.inset - (chronicle ? out.inset : 0.0f);
  // Words waiting to be sent wrap short of their label, which shares the first line.
  if (entry.kind == "player" && entry.pending) text_width -= waiting_label_width() + 14.0f * s;
  std::string text = ui::smart_punctuation(entry.text);
  if (chronicle) take_dropcap(out, text);
  out.layout = ui::layout_text(ui::parse_markup(text), out.style, text_width);
  out.height = out.head + out.layout.height + (chronicle ? theme.px(ui::key::chronicle_pad) : 0.0f);
  return out;
}

float entry_gap(const std::vector<StoryEntry>& story, size_t i) {
  return i == 0 ? 0.0f : gap_between(story[i - 1].kind, story[i].kind);
}

float gap_between(const std::string& before, const std::string& kind) {
  const float gap = Theme::get().px(ui::key::entry_gap);
  const bool close = kind == "roll" || (is_narration(kind) && before == "roll") ||
                     (kind == "reward" && before == "reward");
  return close ? 0.45f * gap : gap;
}

float layout_story(const std::vector<StoryEntry>& story, float width, std::vector<EntryLayout>& layouts) {
  layouts.clear();
  layouts.reserve(story.size());
  float y = 0.0f;
  for (size_t i = 0; i < story.size(); ++i) {
    EntryLayout layout = layout_entry(story[i], width);
    y += entry_gap(story, i);
    layout.y = y;
    y += layout.height;
    layouts.push_back(std::move(layout));
  }
  return y;
}

bool StoryView::shown_whole(const StoryEntry& entry) const {
  return skip_reveal || reveal_rate <= 0.0f || shown_at_once(entry) || entry.appeared <= skipped_at;
}

float StoryView::reveal_progress(const StoryEntry& entry, const EntryLayout& layout) const {
  if (shown_whole(entry)) return -1.0f;
  const float delay = entry.kind == "chronicle" ? 0.08f : 0.0f;
  const float pieces = static_cast<float>(layout.layout.pieces) + 1.0f;
  const float words = reveal_rate_of(layout) * std::max(now - entry.appeared - delay, 0.0f);
  return words >= pieces ? -1.0f : words;
}

void StoryView::skip() {
  skip_reveal = true;
  skipped_at = now;
}

void StoryView::jump_to_end() {
  scroll.target = scroll.max_offset();
  scroll.follow = true;
  new_below = false;
}

void StoryView::wheel(float notches) {
  scroll.scroll_by(60.0f * Theme::get().scale * notches);
  last_wheel = now;
  // A tooltip over the words, or the pill below them, may reach beyond the column.
  if (ui::Glossary::get().tooltip_shown || new_below || (pane_below && at_end()) || scroll_areas[0].w <= 0.0f) {
    return;
  }
  for (const SDL_FRect& area : scroll_areas) ui::redraw_area_at(0.0f, area);
  ui::event_changes_only_parts();
}

bool StoryView::at_end() const {
  return scroll.target >= scroll.max_offset() - 4.0f * Theme::get().scale;
}

size_t StoryView::let_go(const Model& model) {
  // Fewer than seen: another model's story; its layout starts afresh anyway.
  const size_t counted = model.story_dropped > seen_dropped ? model.story_dropped - seen_dropped : 0;
  seen_dropped = model.story_dropped;
  const size_t gone = std::min(counted, layouts.size());
  if (gone == 0) return 0;
  // What is kept moves up by the height of what went, gaps included; a reader
  // scrolled back keeps what went in sight, read back, and stays where they are.
  const float lift = gone < layouts.size() ? layouts[gone].y : content_height;
  const bool kept_in_sight = reading_back() && keep_let_go(*this, model, gone);
  if (!kept_in_sight) drop_read_back(*this);
  layouts.erase(layouts.begin(), layouts.begin() + static_cast<std::ptrdiff_t>(gone));
  for (EntryLayout& l : layouts) l.y -= lift;
  content_height -= lift;
  seen_count -= std::min(gone, seen_count);
  settled -= std::min(gone, settled);
  if (!kept_in_sight) {
    scroll.content -= lift;
    scroll.offset = std::max(scroll.offset - lift, 0.0f);
    scroll.target = std::max(scroll.target - lift, 0.0f);
  }
  marks.selection = range_after_trim(marks.selection, gone);
  found_after_trim(marks.found, marks.current, gone);
  return gone;
}

void StoryView::catch_up(const Model& model, float column_width) {
  let_go(model);
  if (needs_layout(model, column_width)) relayout(model, column_width);
}

bool StoryView::needs_layout(const Model& model, float width) const {
  return model.story_version != seen_revision || Theme::get().revision != seen_theme || width != seen_width ||
         model.story.size() != seen_count;
}

void StoryView::relayout(const Model& model, float width) {
  const bool was_at_end = scroll.follow || at_end();
  const bool grew = model.story.size() > seen_count;
  content_height = layout_story(model.story, width, layouts);
  seen_revision = model.story_version;
  seen_theme = Theme::get().revision;
  seen_width = width;
  seen_count = model.story.size();
  settled = 0;
  if (!grew) return;
  skip_reveal = false;
  if (was_at_end) {
    scroll.follow = true;
  } else {
    new_below = true;
  }
}

float StoryView::reveal_line_bottom(const Model& model, float ahead) {
  while (settled < layouts.size() && reveal_progress(model.story[settled], layouts[settled]) < 0.0f) ++settled;
  revealing = settled < layouts.size();
  if (!revealing) return content_height;
  const EntryLayout& entry = layouts[settled];
  const float r = reveal_progress(model.story[settled], entry) + reveal_rate_of(entry) * ahead;
  int pieces = 0;
  for (const ui::LayoutLine& line : entry.layout.lines) {
    pieces += static_cast<int>(line.pieces.size());
    if (static_cast<float>(pieces) >= r) return entry.head + entry.y + line.y + entry.layout.line_height;
  }
  return entry.y + entry.height;
}

void StoryView::draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float column_width,
                     float time, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  now = time;
  catch_up(model, column_width);
  settle_read_back(*this, column_width);

  const float fade = edge_fade();
  const float bottom = model.thinking ? std::max(fade, 72.0f * s) : fade * 0.7f;
  const float top_pad = theme.px(ui::key::story_top_pad);
  scroll.view = rect.h;
  // Read back alone, the window ends the column; otherwise the kept story follows it.
  scroll.content = (kept_shown() ? bottom + content_height : fade * 0.7f) + top_pad + older.height;

  // Following, the view keeps the line being revealed in sight rather than
  // jumping to the end. It lifts the words a third of the view at a time, once
  // the line reaches the bottom: the lines a player reads stand still between
  // lifts, and the column is not drawn again on every frame of a long answer.
  auto follow_target = [&](float line_bottom) {
    const float least = std::max(top_pad + older.height + line_bottom + bottom - rect.h, 0.0f);
    if (least <= scroll.target) return scroll.target;
    return std::min(least + rect.h * kFollowLift, scroll.max_offset());
  };
  const bool following = scroll.follow;
  if (following) {
    scroll.target = follow_target(reveal_line_bottom(model, 0.0f));
    scroll.follow = false;
  }
  const float x = rect.x + (rect.w - column_width) / 2.0f;
  // Scrolling moves only the column's words and the scrollbar (the page around
  // them stays), unless a tooltip stands over the words, which may reach beyond.
  const bool tooltip = ui::Glossary::get().tooltip_shown;
  // The thumb's soft edge reaches a pixel beyond its track.
  const std::array<SDL_FRect, 2> moving{column_band(rect, x, column_width), ui::outset(scrollbar_track(rect), 1.0f)};
  scroll_areas = moving;
  if (tooltip) {
    scroll.update(dt);
  } else {
    scroll.update(dt, moving);
  }
  scroll.follow = following;
  // The words of the next frames may start a line that the view then follows.
  const bool may_scroll =
      following && revealing && follow_target(reveal_line_bottom(model, kRevealAheadSeconds)) != scroll.target;

  // The kept story's top: below what was read back from the log.
  const float top = rect.y + top_pad - ui::nearest(scroll.offset) + older.height;
  column_x = x;
  content_top = top;
  painter.push_clip(rect);
  draw_read_back(painter, *this, rect, x, column_width, top);
  if (kept_shown()) {
    draw_marks(painter, StoryText{model.story, layouts, column_width}, marks, rect, x, top);
    draw_entries(painter, model, rect, x, column_width, top);
  }
  if (model.thinking && kept_shown()) {
    draw_weaving(painter, x, top + content_height + kWeaveBelow * s, column_width, now, model.thinking_since,
                 weave_moves);
  }
  painter.pop_clip();

  if (at_end()) new_below = false;
  if (new_below) draw_new_below(painter, rect);
  const float a = std::clamp(1.0f - (now - last_wheel - 1.2f) / 0.4f, 0.0f, 1.0f);
  ui::redraw_area_during(now, last_wheel + 1.2f, last_wheel + 1.6f, moving[1]);
  // A kept frame needs only the lines the reveal changes; the column's scrolling
  // after them asks for the whole frame itself.
  if (may_scroll && tooltip) {
    ui::redraw_next();
  } else if (may_scroll) {
    for (const SDL_FRect& area : moving) ui::redraw_area_at(0.0f, area);
  } else if (const SDL_FRect area = reveal_area(model, rect, x, column_width, top); area.w > 0.0f && area.h > 0.0f) {
    ui::redraw_area_at(0.0f, area);
  }
  if (model.thinking && weave_moves) ui::redraw_area_at(0.0f, weave_area(rect, x, column_width, top));
  // A new chronicle card unfolds in its own box for a while after it appeared;
  // nothing else changes with an entry's age.
  for (size_t i = std::min(model.story.size(), layouts.size()); i-- > 0;) {
    const StoryEntry& entry = model.story[i];
    if (entry.appeared <= now - kUnfoldSeconds) break;
    if (entry.kind != "chronicle") continue;
    ui::redraw_area_during(now, entry.appeared, entry.appeared + kUnfoldSeconds,
                           entry_area(i, rect, x, column_width, top));
  }
  ui::scrollbar(painter, scrollbar_track(rect), scroll, theme.color(ui::key::ink_faint, std::max(a, 0.75f)));
}

void StoryView::draw_entries(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float x, float width,
                             float top) {
  const float fade = edge_fade();
  const float k = std::clamp(scroll.offset / fade, 0.0f, 1.0f);
  const float clip_top = rect.y - (1.0f - k) * fade;
  const float clip_bottom = rect.y + rect.h;
  // Entries are in content order, so the first visible one is found by halving.
  auto first = std::partition_point(layouts.begin(), layouts.end(), [&](const EntryLayout& l) {
    return top + l.y + l.height < rect.y;
  });
  for (auto it = first; it != layouts.end() && top + it->y <= rect.y + rect.h; ++it) {
    const StoryEntry& entry = model.story[static_cast<size_t>(it - layouts.begin())];
    const float reveal = reveal_progress(entry, *it);
    const float age = shown_whole(entry) ? 1e9f : now - entry.appeared;
    const std::string arrived = arrival_text(entry.appeared, now);
    // Counted from the story's first entry over the model's life, so an entry keeps
    // its id when older ones are let go: a screen reader holds on to it by id.
    const auto number = static_cast<ui::NodeId>(model.story_dropped) + static_cast<ui::NodeId>(it - layouts.begin());
    const std::string card = spoken_as_card(entry) ? spoken_entry(entry) : std::string();
    ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id(node_key, number),
                                       .role = ui::Role::StoryEntry,
                                       .name = card.empty() ? std::string_view(entry.text) : std::string_view(card),
                                       .value = arrived,
                                       .rect = SDL_FRect{x, top + it->y, width, it->height},
                                       .markup = card.empty()});
    arrival_margin(rect, x, top + it->y, it->height, arrived);
    draw_entry(painter, entry, *it, x, top + it->y, width, reveal, age, clip_top, clip_bottom);
  }
}

void StoryView::draw_new_below(ui::Painter& painter, const SDL_FRect& rect) const {
  draw_pill(painter, "New words below \xE2\x86\x93", rect.x + rect.w / 2.0f, rect.y + rect.h - 46.0f * Theme::get().scale,
            1.0f);
}

}  // namespace vaun::client
