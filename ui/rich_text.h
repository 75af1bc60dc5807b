#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

enum TextStyleBits : int { kItalic = 1, kBold = 2 };

// One stretch of uniform style.
struct TextRun {
  std::string text;
  int style = 0;
};
using Paragraph = std::vector<TextRun>;

// The fonts and metrics of one kind of prose.
struct TextStyle {
  std::string regular = "story";
  std::string italic = "story_italic";
  std::string bold = "story_bold";
  float size = 20.0f;        // points at scale 1
  float line = 1.58f;        // line height as a multiple of size
  float para_gap = 0.0f;     // before every paragraph but the first, in line heights
  float indent = 0.0f;       // first-line indent of later paragraphs, logical pixels
  bool italic_all = false;   // plain runs use the italic face too
  int hang_lines = 0;        // lines of the first paragraph indented by hang_indent
  float hang_indent = 0.0f;  // output pixels (room for a drop cap)
};

// Tooltips and glossary explanations.
TextStyle tooltip_style();

struct LayoutPiece {
  std::string text;
  int style = 0;
  float x = 0.0f;
  float width = 0.0f;
};

struct LayoutLine {
  std::vector<LayoutPiece> pieces;
  float y = 0.0f;
};

// A laid-out text: a plain value its owner caches until the text, the width or
// the theme's revision changes.
struct TextLayout {
  std::vector<LayoutLine> lines;
  float width = 0.0f;
  float height = 0.0f;
  int pieces = 0;
  float line_height = 0.0f;
};

// Typographic quotes, dashes and ellipses.
std::string smart_punctuation(std::string_view text);
// "*" toggles italic, "**" bold, a line feed starts a paragraph (never an empty one).
std::vector<Paragraph> parse_markup(std::string_view text);
std::string upper_ascii(std::string_view text);

// The face a run is drawn in: bold wins over italic (there is no bold italic).
const std::string& font_key(const TextStyle& style, int run_style);
TTF_Font* run_font(const TextStyle& style, int run_style);

// What line breaking needs to know of a word.
struct WordMetrics {
  float width = 0.0f;
  float space = 0.0f;  // the space before it, in the font of its first piece
};

// Greedy line breaking with a first-line indent, a hanging indent for the first
// `hang_lines` lines (a drop cap) and no lone last word when the line before can
// spare one. Returns the index of the first word of every line.
std::vector<size_t> break_lines(const std::vector<WordMetrics>& words, float width, float indent,
                                int hang_lines, float hang_indent);

TextLayout layout_text(const std::vector<Paragraph>& paragraphs, const TextStyle& style, float width);

// reveal < 0 shows everything; otherwise piece k shows with alpha reveal - k,
// rising into place as it fades in. Lines outside [clip_top, clip_bottom] are
// skipped; with fade > 0 lines fade out within `fade` of those edges.
void draw_layout(const TextLayout& layout, const TextStyle& style, float x, float y,
                 SDL_FColor color, float reveal, float clip_top, float clip_bottom, float fade);

// Static text: everything shown, nothing clipped or faded.
void draw_layout(const TextLayout& layout, const TextStyle& style, float x, float y, SDL_FColor color);

}  // namespace vaun::ui
