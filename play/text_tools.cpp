// Selecting, copying, saving and finding the story's words: events record what
// the player asked for, and the next frame, which has the model, does it.
#include "play/text_tools.h"

#include "common/log.h"
#include "common/utf8.h"
#include "play/read_back.h"
#include "play/story_text.h"
#include "play/transcript.h"
#include "ui/edit_keys.h"
#include "ui/edit_menu.h"
#include "ui/geometry.h"
#include "ui/key_bindings.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL_clipboard.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vaun::client {

using ui::Theme;

namespace {

bool handle_find_keys(FindBox& find, StoryView& story, const SDL_Event& event) {
  const std::optional<ui::Command> command =
      event.type == SDL_EVENT_KEY_DOWN ? ui::command_for(event.key, ui::KeyPlace::Finding) : std::nullopt;
  if (command == ui::Command::CloseFind) {
    find.open = false;
    ui::close_edit_menu(find.query);
    story.marks.found.clear();
    story.marks.current = -1;
    return true;
  }
  if (command == ui::Command::FindNext || command == ui::Command::FindBack) {
    const int step = command == ui::Command::FindBack ? -1 : 1;
    const int n = static_cast<int>(find.found.size());
    // Back from the first match of what is loaded goes on into the log's.
    if (n == 0 || (step < 0 && find.current == 0 && find.in_log > 0)) {
      find.log_step = step;
      return true;
    }
    find.current = ((find.current < 0 ? 0 : find.current + step) + n) % n;
    find.go = true;
    ++find.steps;
    return true;
  }
  const ui::EditResult result = ui::edit_event(find.query, kFindField, event);
  find.stale = find.stale || result.changed;
  // Erasing in an empty find box must not erase the words in the input box below.
  const bool erase = event.type == SDL_EVENT_KEY_DOWN &&
                     (event.key.key == SDLK_BACKSPACE || event.key.key == SDLK_DELETE);
  return result.used || erase;
}

}  // namespace

std::string find_count_text(const FindBox& find) {
  if (find.query.text.empty()) return "";
  const std::string older = find.in_log > 0 ? std::to_string(find.in_log) + " in the log" : "";
  if (find.found.empty()) return older.empty() ? "no match" : older;
  const std::string here = std::to_string(find.current + 1) + " of " + std::to_string(find.found.size());
  return older.empty() ? here : here + ", " + older;
}

namespace {

// The story as the last frame laid it out, which is what the player saw.
StoryText story_text(const StoryView& story, const Model& model) {
  return StoryText{model.story, story.layouts, story.seen_width};
}

TextPos pos_at(const StoryView& story, const StoryText& text, SDL_FPoint at) {
  return story_pos_at(text, at.x - story.column_x, at.y - story.content_top);
}

// While a drag is held beyond the story's top or bottom, the story scrolls
// towards it, faster the farther the pointer is.
void scroll_with_drag(TextTools& tools, StoryView& story, const SDL_FRect& rect, float dt) {
  float beyond = 0.0f;
  if (tools.pointer.y < rect.y) beyond = rect.y - tools.pointer.y;
  if (tools.pointer.y > rect.y + rect.h) beyond = rect.y + rect.h - tools.pointer.y;
  if (beyond == 0.0f) return;
  story.scroll.scroll_by(std::clamp(beyond, -120.0f, 120.0f) * 12.0f * dt);
  ui::redraw_next();
}

void update_selection(TextTools& tools, StoryView& story, const StoryText& text, const SDL_FRect& rect, float dt) {
  if (!tools.dragging) return;
  // The drag starts where the press was, on the page as it was then.
  if (tools.anchor_pending) tools.anchor = pos_at(story, text, tools.press_at);
  tools.anchor_pending = false;
  scroll_with_drag(tools, story, rect, dt);
  const SDL_FPoint at{tools.pointer.x, std::clamp(tools.pointer.y, rect.y, rect.y + rect.h)};
  const TextPos focus = pos_at(story, text, at);
  story.marks.selection = TextRange{std::min(tools.anchor, focus), std::max(tools.anchor, focus)};
}

// Puts the current place in the middle of the view.
void scroll_to(StoryView& story, const StoryText& text, const TextPos& pos) {
  // A match in the kept story shows it: what was read back alone gives way.
  if (!story.kept_shown()) drop_read_back(story);
  const SDL_FRect r = pos_rect(text, pos);
  const float target = Theme::get().px(ui::key::story_top_pad) + story.older.height + r.y + r.h / 2.0f -
                       story.scroll.view / 2.0f;
  story.scroll.follow = false;
  story.scroll.target = std::clamp(target, 0.0f, story.scroll.max_offset());
}

// Looks again whenever the query or the laid-out story changed; the story lays
// itself out after this runs, so its own record of what it laid out is the key.
void update_find(FindBox& find, StoryView& story, const StoryText& text) {
  if (!find.open) return;
  const bool changed = find.query.text != find.seen_query;
  if (find.stale || changed || story.seen_revision != find.seen_revision ||
      story.layouts.size() != find.seen_count || story.seen_width != find.seen_width) {
    find.found = find_all(text, find.query.text);
    find.seen_query = find.query.text;
    find.seen_revision = story.seen_revision;
    find.seen_count = story.layouts.size();
    find.seen_width = story.seen_width;
    find.stale = false;
    // A new query, or the first words that match, start at the first place.
    if (changed || find.current < 0 || find.current >= static_cast<int>(find.found.size())) {
      find.current = find.found.empty() ? -1 : 0;
      find.go = find.go || changed || find.current >= 0;
    }
  }
  if (find.go && find.current >= 0) scroll_to(story, text, find.found[static_cast<size_t>(find.current)].from);
  find.go = false;
  story.marks.found = find.found;
  story.marks.current = find.current;
}

// Places held across frames follow the entries they were in when the story lets
// its oldest entries go; the story's own layout and marks catch up first, so this
// frame's text lines up with the model.
void follow_trim(TextTools& tools, StoryView& story, const Model& model) {
  story.let_go(model);
  const size_t gone = model.story_dropped > tools.seen_dropped ? model.story_dropped - tools.seen_dropped : 0;
  tools.seen_dropped = model.story_dropped;
  if (gone == 0) return;
  tools.anchor = pos_after_trim(tools.anchor, gone);
  found_after_trim(tools.find.found, tools.find.current, gone);
}

}  // namespace

void show_notice(TextTools& tools, std::string text) {
  tools.notice.text = std::move(text);
  tools.notice.shown_at = tools.now;
}

void copy_text(TextTools& tools, const std::string& text) {
  if (text.empty()) {
    show_notice(tools, "Nothing to copy yet.");
  } else if (SDL_SetClipboardText(text.c_str())) {
    show_notice(tools, "Copied to the clipboard.");
  } else {
    log_line("copy: the clipboard refused the text (%s)", SDL_GetError());
    show_notice(tools, "The clipboard could not be reached.");
  }
}

void save_story(TextTools& tools, const Model& model) {
  const std::optional<std::filesystem::path> folder =
      tools.save_folder.empty() ? transcript_folder() : std::optional(tools.save_folder);
  if (!folder) {
    log_line("transcript: no documents or home folder is known (%s)", SDL_GetError());
    show_notice(tools, "No documents or home folder to save the transcript in.");
    return;
  }
  if (const auto path = save_transcript(model, *folder, stamp_now())) {
    show_notice(tools, "Transcript saved to " + path_text(*path));
  } else {
    show_notice(tools, "The transcript could not be saved in " + path_text(*folder));
  }
}

StoryPointer handle_story_pointer(TextTools& tools, StoryView& story, const SDL_Event& event, float x, float y,
                                  const SDL_FRect& story_rect) {
  switch (event.type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      if (event.button.button != SDL_BUTTON_LEFT || !ui::contains(story_rect, x, y)) return StoryPointer::Unused;
      if (tools.find.open && ui::contains(tools.find_rect, x, y)) return StoryPointer::Used;
      tools.pressed = true;
      tools.dragging = false;
      tools.press_at = tools.pointer = SDL_FPoint{x, y};
      return StoryPointer::Used;
    case SDL_EVENT_MOUSE_MOTION:
      if (!tools.pressed) return StoryPointer::Unused;
      tools.pointer = SDL_FPoint{x, y};
      if (!tools.dragging && std::hypot(x - tools.press_at.x, y - tools.press_at.y) > 4.0f * Theme::get().scale) {
        tools.dragging = true;
        tools.anchor_pending = true;
      }
      return StoryPointer::Used;
    case SDL_EVENT_MOUSE_BUTTON_UP:
      if (event.button.button != SDL_BUTTON_LEFT || !tools.pressed) return StoryPointer::Unused;
      tools.pressed = false;
      if (tools.dragging) {
        tools.dragging = false;
        return StoryPointer::Used;
      }
      story.marks.selection = TextRange{};
      return StoryPointer::Click;
    default:
      return StoryPointer::Unused;
  }
}

bool handle_text_keys(TextTools& tools, StoryView& story, const SDL_Event& event) {
  if (tools.find.open && handle_find_keys(tools.find, story, event)) return true;
  if (event.type != SDL_EVENT_KEY_DOWN) return false;
  const std::optional<ui::Command> command = ui::command_for(event.key, ui::KeyPlace::Playing);
  if (!command) return false;
  switch (*command) {
    case ui::Command::CopyStory:
      tools.copy_all = true;
      return true;
    case ui::Command::CopySelection:
      if (story.marks.selection.empty()) return false;
      tools.copy_selection = true;
      return true;
    case ui::Command::SaveStory:
      tools.save = true;
      return true;
    case ui::Command::FindInStory:
      // The last search comes back whole and selected, so typing starts a new one.
      tools.find.open = true;
      tools.find.stale = true;
      ui::select_all(tools.find.query);
      return true;
    default:
      return false;
  }
}

bool handle_find_menu(TextTools& tools, const SDL_Event& event, float x, float y) {
  FindBox& find = tools.find;
  if (!find.open) return false;
  ui::EditResult result;
  if (ui::edit_menu_event(find.query, kFindField, event, x, y, result)) {
    find.stale = find.stale || result.changed;
    return true;
  }
  return ui::edit_menu_press(find.query, event, x, y);
}

void update_text_tools(TextTools& tools, StoryView& story, const Model& model, const SDL_FRect& story_rect,
                       float now) {
  const float dt = std::clamp(now - tools.now, 0.0f, 0.1f);
  tools.now = now;
  follow_trim(tools, story, model);
  const StoryText text = story_text(story, model);
  update_selection(tools, story, text, story_rect, dt);
  if (tools.copy_selection) copy_text(tools, range_text(text, story.marks.selection));
  if (tools.copy_all) copy_text(tools, whole_text(text));
  if (tools.save) save_story(tools, model);
  tools.copy_selection = tools.copy_all = tools.save = false;
  update_find(tools.find, story, text);
}

}  // namespace vaun::client
