// Word wrapping and drawing of laid-out prose.
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include "common/utf8.h"

#include <array>
#include <optional>

namespace vaun::ui {

namespace {

// A run of letters without a space is cut into pieces of at most this many
// characters, so a word longer than any line can still be broken (and a text with
// no spaces at all, or a hostile one, is never drawn as one endless piece).
constexpr size_t kLongestPiece = 24;

// One run's share of one word.
struct PieceRef {
  std::string_view text;
  int style = 0;
  bool space_before = false;
  float width = 0.0f;
};

struct Word {
  size_t first = 0;  // index into the paragraph's pieces
  size_t end = 0;
  WordMetrics metrics;
};

// Appends the letters of one run, cut at most every kLongestPiece characters.
void add_letters(std::vector<PieceRef>& pieces, std::string_view letters, int style, bool space_before) {
  size_t start = 0;
  while (start < letters.size()) {
    size_t end = start;
    for (size_t n = 0; n < kLongestPiece && end < letters.size(); ++n) end = client::utf8_next(letters, end);
    pieces.push_back(PieceRef{letters.substr(start, end - start), style, space_before, 0.0f});
    space_before = false;
    start = end;
  }
}

// Cuts the runs at spaces and tabs. A piece remembers whether white space came
// before it, across run boundaries too, so "**bold**plain" is one word of two
// pieces while "**bold** plain" is two words.
std::vector<PieceRef> cut_pieces(const Paragraph& runs) {
  std::vector<PieceRef> pieces;
  bool space = false;
  for (const TextRun& run : runs) {
    std::string_view text = run.text;
    size_t start = std::string_view::npos;
    bool start_space = false;
    for (size_t i = 0; i <= text.size(); ++i) {
      const bool blank = i == text.size() || text[i] == ' ' || text[i] == '\t';
      if (!blank && start == std::string_view::npos) {
        start = i;
        start_space = space && !pieces.empty();
        space = false;
      }
      if (blank && start != std::string_view::npos) {
        add_letters(pieces, text.substr(start, i - start), run.style, start_space);
        start = std::string_view::npos;
      }
      if (i < text.size() && blank) space = true;
    }
  }
  return pieces;
}

// Measures the pieces and groups them into words.
std::vector<Word> group_words(std::vector<PieceRef>& pieces, const TextStyle& style) {
  std::array<std::optional<float>, 4> space_width{};
  std::vector<Word> words;
  for (size_t i = 0; i < pieces.size(); ++i) {
    PieceRef& p = pieces[i];
    TTF_Font* font = run_font(style, p.style);
    p.width = measure(font, p.text);
    if (i == 0 || p.space_before) {
      auto& space = space_width[static_cast<size_t>(p.style & 3)];
      if (!space) space = measure(font, " ");
      words.push_back(Word{i, i, WordMetrics{0.0f, *space}});
    }
    words.back().end = i + 1;
    words.back().metrics.width += p.width;
  }
  return words;
}

// A word wider than a whole line is broken between its pieces, as late as each
// line allows; the parts follow each other with no space between.
std::vector<Word> break_wide_words(const std::vector<Word>& words, const std::vector<PieceRef>& pieces, float width) {
  std::vector<Word> out;
  out.reserve(words.size());
  for (const Word& word : words) {
    if (word.metrics.width <= width || word.end - word.first < 2) {
      out.push_back(word);
      continue;
    }
    Word part{word.first, word.first, WordMetrics{0.0f, word.metrics.space}};
    for (size_t k = word.first; k < word.end; ++k) {
      if (k > part.first && part.metrics.width + pieces[k].width > width) {
        out.push_back(part);
        part = Word{k, k, WordMetrics{0.0f, 0.0f}};
      }
      part.end = k + 1;
      part.metrics.width += pieces[k].width;
    }
    out.push_back(part);
  }
  return out;
}

}  // namespace

TextStyle tooltip_style() { return TextStyle{.size = 14.5f, .line = 1.45f, .para_gap = 0.35f}; }

const std::string& font_key(const TextStyle& style, int run_style) {
  if (run_style & kBold) return style.bold;
  if (style.italic_all || (run_style & kItalic)) return style.italic;
  return style.regular;
}

TTF_Font* run_font(const TextStyle& style, int run_style) {
  return Fonts::get().font(font_key(style, run_style), style.size);
}

std::vector<size_t> break_lines(const std::vector<WordMetrics>& words, float width, float indent,
                                int hang_lines, float hang_indent) {
  std::vector<size_t> starts;
  if (words.empty()) return starts;
  auto hang = [&](size_t line) { return static_cast<int>(line) < hang_lines ? hang_indent : 0.0f; };
  starts.push_back(0);
  float line_w = hang(0) + indent + words[0].width;
  for (size_t i = 1; i < words.size(); ++i) {
    if (line_w + words[i].space + words[i].width > width) {
      starts.push_back(i);
      line_w = hang(starts.size() - 1) + words[i].width;
    } else {
      line_w += words[i].space + words[i].width;
    }
  }
  // No lone last word: take one down from a line that has three or more.
  const size_t n = starts.size();
  if (n >= 2) {
    const size_t last = starts[n - 1];
    const size_t before = starts[n - 2];
    const bool lone = words.size() - last == 1;
    const bool spare = last - before >= 3;
    if (lone && spare &&
        hang(n - 1) + words[last - 1].width + words[last].space + words[last].width <= width) {
      starts[n - 1] = last - 1;
    }
  }
  return starts;
}

TextLayout layout_text(const std::vector<Paragraph>& paragraphs, const TextStyle& style, float width) {
  const float scale = Theme::get().scale;
  TextLayout layout;
  layout.width = width;
  layout.line_height = nearest(style.size * scale * style.line);
  float y = 0.0f;
  for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
    if (pi > 0) y += nearest(style.para_gap * layout.line_height);
    std::vector<PieceRef> pieces = cut_pieces(paragraphs[pi]);
    const std::vector<Word> words = break_wide_words(group_words(pieces, style), pieces, width);
    std::vector<WordMetrics> metrics;
    metrics.reserve(words.size());
    for (const Word& w : words) metrics.push_back(w.metrics);
    const float indent = pi > 0 ? style.indent * scale : 0.0f;
    const int hang_lines = pi == 0 ? style.hang_lines : 0;
    const std::vector<size_t> starts = break_lines(metrics, width, indent, hang_lines, style.hang_indent);

    for (size_t li = 0; li < starts.size(); ++li) {
      const size_t end = li + 1 < starts.size() ? starts[li + 1] : words.size();
      LayoutLine line;
      line.y = y;
      float x = (static_cast<int>(li) < hang_lines ? style.hang_indent : 0.0f) + (li == 0 ? indent : 0.0f);
      for (size_t wi = starts[li]; wi < end; ++wi) {
        if (wi > starts[li]) x += words[wi].metrics.space;
        for (size_t k = words[wi].first; k < words[wi].end; ++k) {
          line.pieces.push_back(LayoutPiece{std::string(pieces[k].text), pieces[k].style, x, pieces[k].width});
          x += pieces[k].width;
        }
      }
      layout.pieces += static_cast<int>(line.pieces.size());
      layout.lines.push_back(std::move(line));
      y += layout.line_height;
    }
  }
  layout.height = y;
  return layout;
}

void draw_layout(const TextLayout& layout, const TextStyle& style, float x, float y,
                 SDL_FColor color, float reveal, float clip_top, float clip_bottom, float fade) {
  const float scale = Theme::get().scale;
  const float lh = layout.line_height;
  // Every run sits on the plain run's baseline: a bold of another family has
  // its own ascent, and centring each run's own line box would lift or sink it.
  TTF_Font* plain = run_font(style, 0);
  const float baseline = (lh - line_height(plain)) / 2.0f + ascent(plain);
  int k = 0;
  for (const LayoutLine& line : layout.lines) {
    const float top = y + line.y;
    if (clip_top > top + lh || clip_bottom < top) {
      k += static_cast<int>(line.pieces.size());
      continue;
    }
    float line_alpha = 1.0f;
    if (fade > 0.0f) {
      const float mid = top + lh / 2.0f;
      line_alpha = std::clamp(std::min(clip_bottom - mid, mid - clip_top) / fade, 0.0f, 1.0f);
    }
    for (const LayoutPiece& piece : line.pieces) {
      const float alpha = reveal < 0.0f ? 1.0f : std::clamp(reveal - static_cast<float>(k), 0.0f, 1.0f);
      ++k;
      if (alpha <= 0.0f || line_alpha <= 0.0f) continue;
      TTF_Font* font = run_font(style, piece.style);
      const float piece_top = top + baseline - ascent(font) + 3.0f * scale * (1.0f - alpha);
      draw_text(font, piece.text, x + piece.x, piece_top, with_alpha(color, alpha * line_alpha), kAlignLeft);
    }
  }
}

void draw_layout(const TextLayout& layout, const TextStyle& style, float x, float y, SDL_FColor color) {
  draw_layout(layout, style, x, y, color, -1.0f, -1e9f, 1e9f, 0.0f);
}

}  // namespace vaun::ui
