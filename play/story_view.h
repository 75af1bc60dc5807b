#pragma once

#include "session/model.h"
#include "play/text_range.h"
#include "ui/rich_text.h"
#include "ui/scroll.h"

#include <SDL3/SDL_rect.h>

#include <array>
#include <filesystem>
#include <optional>
#include <cstddef>
#include <string>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// One story entry laid out at the column's width.
struct EntryLayout {
  ui::TextLayout layout;
  ui::TextStyle style;
  float y = 0.0f;       // top within the story's content
  float height = 0.0f;
  float inset = 0.0f;   // left inset of the text
  float head = 0.0f;    // space above the text
  std::string dropcap;  // chronicles only
  float dropcap_width = 0.0f;
};

// The style, inset and head of an entry kind; unknown kinds read as narration.
struct KindStyle {
  ui::TextStyle style;
  float inset = 0.0f;  // logical pixels
  float head = 0.0f;   // logical pixels
};
KindStyle kind_style(const std::string& kind);

// Kinds the view does not know are narration.
bool is_narration(const std::string& kind);

EntryLayout layout_entry(const StoryEntry& entry, float width);

// The width of "WAITING TO SEND" beside player words not yet sent.
float waiting_label_width();

// The space above entry `i`: tighter where entries belong together (a roll and
// the narration after it, a run of rewards).
float entry_gap(const std::vector<StoryEntry>& story, size_t i);
float gap_between(const std::string& before_kind, const std::string& kind);

// Lays every entry out; returns the content height.
float layout_story(const std::vector<StoryEntry>& story, float width, std::vector<EntryLayout>& layouts);

void draw_entry(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
                float width, float reveal, float age, float clip_top, float clip_bottom);

// The small loom that weaves below the story while the server composes. A loom
// that does not move stands at one picture; its words still follow the clock.
void draw_weaving(ui::Painter& painter, float x, float y, float width, float now, float since, bool moves = true);

// How far below the story's last entry the loom weaves, in unscaled pixels.
inline constexpr float kWeaveBelow = 34.0f;

// The longest an entry takes to reveal, in seconds: past this many words at the
// theme's pace, an entry reveals faster so it ends in this time.
inline constexpr float kLongestRevealSeconds = 8.0f;

// How far ahead a frame drawn in part looks at a reveal: a quarter of a second's
// words, well past the step between two frames the loop draws in part.
inline constexpr float kRevealAheadSeconds = 0.25f;

// How far a view that follows a reveal lifts the words when the line being
// revealed reaches its bottom, as a part of the view's height.
inline constexpr float kFollowLift = 1.0f / 3.0f;

// Entries older than the kept story, read back from the player's log; shown above
// the kept story while `joined`, else alone (the reader went further back than a
// window holds, and the entries between are read again as they scroll down).
struct ReadBack {
  std::vector<StoryEntry> entries;  // oldest first
  std::vector<std::string> arrived;  // each entry's time of arrival, as the log gives it
  std::vector<EntryLayout> layouts;  // tops from the window's top
  float height = 0.0f;  // down to the kept story's top while joined
  std::size_t first = 0;  // the log's count of entries before entries[0]
  // The log's count of entries before the kept story's first; once a page told it.
  std::optional<std::size_t> story_start;
  bool joined = true;
  bool at_start = false;  // the log holds nothing older
  // An entry of the log to bring into the middle of the view once it is read (a find).
  std::optional<std::size_t> show;
  std::string problem;    // why the log could not be read back
  // The log and the story it was read against: another file, or a story replaced
  // whole (a login's replay), and what was read back no longer lines up.
  std::filesystem::path path;
  std::size_t replays = 0;
  float seen_width = -1.0f;
  int seen_theme = -1;
};

// The story as one scrolling column of prose and cards, revealed word by word.
struct StoryView {
  std::vector<EntryLayout> layouts;
  int seen_revision = -1;
  int seen_theme = -1;
  float seen_width = -1.0f;
  size_t seen_count = 0;
  // The model's count of entries let go from the front, when last caught up with.
  size_t seen_dropped = 0;
  ui::ScrollState scroll{.follow = true};
  bool skip_reveal = false;
  // The pace of reveals, times the theme's words per second; 0: every entry whole at once.
  float reveal_rate = 1.0f;
  // The thinking weave moves; otherwise it stands still (and asks for no frames).
  bool weave_moves = true;
  bool revealing = false;
  float content_height = 0.0f;
  float last_wheel = -10.0f;
  float now = 0.0f;
  bool new_below = false;
  // A pane below shows the newest words; it closes when the reader reaches the
  // end, which changes more than the column.
  bool pane_below = false;
  // What the entries drawn are registered as in the frame's nodes; a second view
  // of the same story names them apart.
  const char* node_key = "story entry";
  // Entries that appeared up to this time stay shown in full once a reveal was
  // skipped, even after the next entry starts revealing again.
  float skipped_at = kLongAgo;
  // Entries before this index have finished revealing (time only moves on).
  size_t settled = 0;
  // Selected and found text, marked behind the words.
  StoryMarks marks;
  // Where the last frame put the column's left and the content's top.
  float column_x = 0.0f;
  float content_top = 0.0f;
  // What a scroll moved in the last frame: the column's band and the scrollbar's track.
  std::array<SDL_FRect, 2> scroll_areas{};
  // What was read back from the log above the kept story.
  ReadBack older;

  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float column_width, float time,
            float dt);
  // Lets go of what the model let go and lays out what changed, as a frame
  // would, so that what depends on new arrivals can know of them before drawing.
  void catch_up(const Model& model, float column_width);
  // Pieces revealed, or -1 when the entry is shown in full.
  float reveal_progress(const StoryEntry& entry, const EntryLayout& layout) const;
  // Pieces revealed per second.
  float reveal_rate_of(const EntryLayout& layout) const;
  // What the reveals under way change by the next frame (output pixels, within
  // `rect`), for the story's column at `x`, `width` wide, its content's top at
  // `top`; empty when nothing reveals.
  SDL_FRect reveal_area(const Model& model, const SDL_FRect& rect, float x, float width, float top) const;
  // What a scroll of the story moves: the column's words with a margin for what
  // entries draw beside them, and the scrollbar's track; the page around stays.
  static SDL_FRect column_band(const SDL_FRect& rect, float x, float width);
  // The box of entry `i` with what it draws beside the column, and the loom
  // that weaves below the story, within `rect`.
  SDL_FRect entry_area(size_t i, const SDL_FRect& rect, float x, float width, float top) const;
  SDL_FRect weave_area(const SDL_FRect& rect, float x, float width, float top) const;
  static SDL_FRect scrollbar_track(const SDL_FRect& rect);
  // A turn of the wheel by `notches` (positive: towards the top). Unless
  // something over the column may move with it, the event changes only the
  // column and its scrollbar, and says so.
  void wheel(float notches);
  // Shows everything that has arrived so far at once.
  void skip();
  // Back to the newest words: the end of the story, following again.
  void jump_to_end();
  // Within a few pixels of the end.
  bool at_end() const;
  // Scrolled away from the newest words: what the model lets go stays in sight.
  bool reading_back() const { return !scroll.follow && (!at_end() || !older.joined); }
  // The kept story's entries are drawn (below what was read back, if anything).
  bool kept_shown() const { return older.joined; }
  // Catches up with entries the model let go from the front of its story since
  // the last call: their layouts, marks and height go, so what is kept still
  // lines up with the model's entries and the reader stays on the same words.
  // Whatever arrived with them is laid out by the next draw as new entries.
  // Returns how many went.
  size_t let_go(const Model& model);

 private:
  // Drawn in full at once: read long ago, or its reveal was skipped.
  bool shown_whole(const StoryEntry& entry) const;
  bool needs_layout(const Model& model, float width) const;
  void relayout(const Model& model, float width);
  // The bottom of the line being revealed `ahead` seconds from now, in content
  // coordinates; or the end.
  float reveal_line_bottom(const Model& model, float ahead);
  void draw_entries(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float x, float width,
                    float top);
  void draw_new_below(ui::Painter& painter, const SDL_FRect& rect) const;
};

}  // namespace vaun::client
