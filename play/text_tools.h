#pragma once

#include "session/model.h"
#include "play/story_view.h"
#include "play/text_range.h"
#include "ui/text_edit.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// What a search may hold: enough for a phrase, not a pasted chapter, on one line.
inline constexpr size_t kFindLimit = 120;
inline constexpr ui::EditLimits kFindField{kFindLimit, true};

// The small box that searches the story.
struct FindBox {
  bool open = false;
  ui::TextEdit query;
  std::vector<TextRange> found;
  int current = -1;
  bool stale = true;     // the query changed: look again
  bool go = false;       // scroll to the current place on the next frame
  std::string seen_query;
  int seen_revision = -1;
  size_t seen_count = 0;
  float seen_width = -1.0f;
  // Matches only the player's log holds, older than what is kept; and a step
  // asked past what is loaded (+1 next, -1 back), for the log's matches to take.
  std::size_t in_log = 0;
  int log_step = 0;
  // Steps to the next or the one before, counted, for a screen reader to follow.
  int steps = 0;
};

// Where the search stands, as the box shows it: "3 of 12", "no match", with the
// log's older matches; empty before anything is asked.
std::string find_count_text(const FindBox& find);

// A line of news for the player at the foot of the story, fading after a while.
struct Notice {
  std::string text;
  float shown_at = -1e9f;
};

// What the player does with the story's words: drag to select, copy, save a
// transcript, find. Events record what was asked; the next frame, which has
// the model, does it.
struct TextTools {
  bool pressed = false;   // a left press on the story, not yet released
  bool dragging = false;  // it moved far enough to be a selection
  SDL_FPoint press_at{};
  SDL_FPoint pointer{};
  TextPos anchor;
  bool anchor_pending = false;  // the next frame places the anchor at the press
  bool copy_selection = false;
  bool copy_all = false;
  bool save = false;
  FindBox find;
  Notice notice;
  float now = 0.0f;
  SDL_FRect find_rect{};
  std::filesystem::path save_folder;  // empty: the user's documents, else home
  // The model's count of entries let go from the front, when last caught up with.
  size_t seen_dropped = 0;
};

// What a story event came to.
enum class StoryPointer { Unused, Used, Click };

// Presses, drags and releases over the story. A press that is released without
// moving is a click, answered by the caller as a click always was.
StoryPointer handle_story_pointer(TextTools& tools, StoryView& story, const SDL_Event& event, float x, float y,
                                  const SDL_FRect& story_rect);

// The keys: Ctrl+C, Ctrl+Shift+C, Ctrl+S, Ctrl+F, and typing and editing while
// the find box is open. False for what they leave to others.
bool handle_text_keys(TextTools& tools, StoryView& story, const SDL_Event& event);

// The open find box's clipboard menu: a right press on the box opens it, and
// while it is open every event is its.
bool handle_find_menu(TextTools& tools, const SDL_Event& event, float x, float y);

// Carries out what the events asked for, before the story is drawn.
void update_text_tools(TextTools& tools, StoryView& story, const Model& model, const SDL_FRect& story_rect,
                       float now);

// The find box and the notice, over the story.
void draw_text_tools(ui::Painter& painter, TextTools& tools, const StoryView& story, const SDL_FRect& story_rect);

// Copies to the clipboard; says so in the notice.
void copy_text(TextTools& tools, const std::string& text);
// Saves the story's transcript in the user's documents; says where in the notice.
void save_story(TextTools& tools, const Model& model);

void show_notice(TextTools& tools, std::string text);

// A rounded note over the page, centred on `cx`.
void draw_pill(ui::Painter& painter, std::string_view text, float cx, float top, float alpha);

}  // namespace vaun::client
