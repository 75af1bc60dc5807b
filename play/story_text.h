#pragma once

#include "session/model.h"
#include "play/story_view.h"
#include "play/text_range.h"

#include <SDL3/SDL_rect.h>

#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

// What separates a span from the one before it in plain text.
enum class Joint { None, Space, Paragraph };

// One stretch of story text as drawn: a word piece, a drop cap, a card's title
// or a roll row. Places are output pixels within the entry's box.
struct TextSpan {
  std::string text;
  float x = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  std::string font;  // theme font key
  float points = 0.0f;
  float tracking = 0.0f;  // extra pixels between characters
  Joint before = Joint::None;
  bool whole = false;  // taken whole or not at all (a roll row)
};

// The spans of one laid-out entry in reading order, markup gone.
std::vector<TextSpan> entry_spans(const StoryEntry& entry, const EntryLayout& layout, float width);

// A roll row as words: "Perception — 19 success 1d20+5".
std::string roll_words(const StoryEntry& entry);

// The nearest place between characters to `x` (relative to the span's left).
size_t span_byte_at(const TextSpan& span, float x);
// How far into the span the character at `byte` starts.
float span_x_of(const TextSpan& span, size_t byte);

// The laid-out story a selection or search works on.
struct StoryText {
  const std::vector<StoryEntry>& story;
  const std::vector<EntryLayout>& layouts;
  float width = 0.0f;  // the column's
};

// The place nearest to a point given relative to the column's left and the
// content's top.
TextPos story_pos_at(const StoryText& text, float x, float y);

// The range as plain text: words joined by single spaces, paragraphs and
// entries by a blank line.
std::string range_text(const StoryText& text, const TextRange& range);
std::string whole_text(const StoryText& text);

// Every place the query occurs, ignoring ASCII case; a query of only spaces
// finds nothing.
std::vector<TextRange> find_all(const StoryText& text, std::string_view query);

// Where a place lies in the content: the top of its line and its height.
SDL_FRect pos_rect(const StoryText& text, const TextPos& pos);

// The marks behind the story's text, for the entries inside `rect`; `x` is the
// column's left, `top` the content's top on screen.
void draw_marks(ui::Painter& painter, const StoryText& text, const StoryMarks& marks, const SDL_FRect& rect,
                float x, float top);

}  // namespace vaun::client
