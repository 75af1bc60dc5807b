// The story's text as the reader sees it: spans placed as drawn, so a point on
// the page finds its character, a range reads back as plain text and a search
// finds its words.
#include "play/story_text.h"

#include "common/text.h"
#include "common/utf8.h"
#include "play/cards.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

using ui::Theme;

namespace {

// Only spaces and tabs; a paragraph break is found by moving to the next paragraph in
// piece_joints.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The text the entry's layout was made from, as `layout_entry` prepared it.
std::vector<ui::Paragraph> laid_out_paragraphs(const StoryEntry& entry, const EntryLayout& layout) {
  // These steps must match layout_entry's so the text lines up byte for byte with the layout's
  // pieces; a drop cap is cut off the front because it is a span of its own.
  std::string text = ui::smart_punctuation(entry.text);
  if (!layout.dropcap.empty() && text.starts_with(layout.dropcap)) text.erase(0, layout.dropcap.size());
  return ui::parse_markup(text);
}

// The runs' text joined, without their styles.
std::string plain(const ui::Paragraph& runs) {
  std::string out;
  for (const ui::TextRun& run : runs) out += run.text;
  return out;
}

// The joint before each of the layout's pieces, read from the text it was cut
// from: white space makes a new word, a new paragraph a paragraph.
std::vector<Joint> piece_joints(const std::vector<ui::Paragraph>& paragraphs, const ui::TextLayout& layout) {
  // Walks the text in step with the pieces, at being the place in the current paragraph.
  // Paragraphs "The cat" and "sat", laid out as The, cat, sat, give None, Space, Paragraph.
  std::vector<Joint> joints;
  size_t para = 0;
  std::string text = paragraphs.empty() ? std::string() : plain(paragraphs[0]);
  size_t at = 0;
  for (const ui::LayoutLine& line : layout.lines) {
    for (const ui::LayoutPiece& piece : line.pieces) {
      Joint joint = Joint::None;
      for (;;) {
        while (at < text.size() && blank(text[at])) {
          at++;
          joint = std::max(joint, Joint::Space);
        }
        // Stops when text is left in this paragraph or no paragraph follows; otherwise an
        // exhausted paragraph moves on to the next, which makes the joint a paragraph break.
        if (at < text.size() || para + 1 >= paragraphs.size()) break;
        text = plain(paragraphs[++para]);
        at = 0;
        joint = Joint::Paragraph;
      }
      // A piece not found at the cursor leaves the cursor where it is.
      if (text.compare(at, piece.text.size(), piece.text) == 0) {
        at += piece.text.size();
      } else {
        joint = std::max(joint, Joint::Space);  // out of step: words at least stay apart
      }
      // The first piece's joint is always None; the caller chooses what comes before it.
      joints.push_back(joints.empty() ? Joint::None : joint);
    }
  }
  return joints;
}

// One span per layout piece, in entry coordinates: shifted by left, moved down by the entry's head
// and a whole layout line tall. k walks the pieces in the order piece_joints did, so joints[k]
// belongs to this piece.
void add_layout_spans(std::vector<TextSpan>& spans, const StoryEntry& entry, const EntryLayout& layout, float left,
                      Joint first) {
  const std::vector<Joint> joints = piece_joints(laid_out_paragraphs(entry, layout), layout.layout);
  size_t k = 0;
  for (const ui::LayoutLine& line : layout.layout.lines) {
    for (const ui::LayoutPiece& piece : line.pieces) {
      TextSpan span;
      span.text = piece.text;
      span.x = left + piece.x;
      span.top = layout.head + line.y;
      span.width = piece.width;
      span.height = layout.layout.line_height;
      span.font = ui::font_key(layout.style, piece.style);
      span.points = layout.style.size;
      span.before = k == 0 ? first : joints[k];
      spans.push_back(std::move(span));
      ++k;
    }
  }
}

// The heading comes first among the entry's spans: the title, centred 22 scaled pixels from the
// top, then the drop cap when there is one.
void add_chronicle_heading(std::vector<TextSpan>& spans, const StoryEntry& entry, const EntryLayout& layout,
                           float width) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TextSpan title;
  title.text = entry.label.empty() ? "Dawn" : entry.label;
  title.font = "smallcaps";
  title.points = theme.size(ui::key::chronicle_title_size);
  title.tracking = 1.5f * s;
  TTF_Font* font = ui::Fonts::get().font(title.font, title.points);
  title.width = ui::measure_tracked(font, title.text, title.tracking);
  title.x = (width - title.width) / 2.0f;
  title.top = 22.0f * s;
  title.height = ui::line_height(font);
  spans.push_back(std::move(title));
  if (layout.dropcap.empty()) return;

  TextSpan cap;
  cap.text = layout.dropcap;
  cap.font = "display";
  cap.points = theme.size(ui::key::dropcap_size);
  TTF_Font* cap_font = ui::Fonts::get().font(cap.font, cap.points);
  TTF_Font* body = ui::Fonts::get().font(layout.style.italic, layout.style.size);
  const float lh = layout.layout.line_height;
  // The drop cap's baseline is that of the body's second line: the first line's baseline, with the
  // italic font centred in the line, plus one line height.
  const float baseline = layout.head + ui::ascent(body) + (lh - ui::line_height(body)) / 2.0f + lh;
  cap.x = layout.inset - 2.0f * s;
  cap.top = baseline - ui::ascent(cap_font);
  cap.width = ui::measure(cap_font, cap.text);
  cap.height = ui::line_height(cap_font);
  // The drop cap starts a paragraph after the title; entry_spans then joins the body to it with no
  // joint, so copied text reads the first word whole.
  cap.before = Joint::Paragraph;
  spans.push_back(std::move(cap));
}

// A one-line system note is centred between two rules.
float system_offset(const EntryLayout& layout, float width) {
  // The same shift draw_system uses to centre the note between its rules.
  const ui::TextLayout& l = layout.layout;
  if (l.lines.size() != 1 || l.lines[0].pieces.empty()) return 0.0f;
  const ui::LayoutPiece& last = l.lines[0].pieces.back();
  return (width - (last.x + last.width)) / 2.0f;
}

// The end of a span, or the place given when it lies inside it.
size_t clamp_byte(const TextSpan& span, size_t byte) { return std::min(byte, span.text.size()); }

// The bytes of span `i` of entry `e` that the range covers, as [lo, hi).
std::pair<size_t, size_t> covered(const TextRange& r, size_t e, size_t i, const TextSpan& span) {
  // The span as a range of positions; a range that ends at or before its start, or starts at or
  // after its end, covers none of it and gives {0, 0}.
  const TextPos start{e, i, 0};
  const TextPos end{e, i, span.text.size()};
  if (!(r.from < end) || !(start < r.to)) return {0, 0};
  // An end of the range inside this span limits it; otherwise the span is covered to that side.
  // With a 7-byte span i and a range from {e, i, 2} to {e, i + 3, 0}, the result is {2, 7}.
  size_t lo = r.from.entry == e && r.from.span == i ? clamp_byte(span, r.from.byte) : 0;
  size_t hi = r.to.entry == e && r.to.span == i ? clamp_byte(span, r.to.byte) : span.text.size();
  // A whole span, the roll line, is covered all or not at all.
  if (span.whole && lo < hi) return {0, span.text.size()};
  return {lo, std::max(lo, hi)};
}

// Within one entry: the place nearest to (x, y) in the entry's box. Of the spans
// level with the point, the one under it, else the end of the one to its left,
// else the start of the first; between lines, the start of the next line.
TextPos entry_pos_at(const std::vector<TextSpan>& spans, size_t e, float x, float y) {
  // An entry with no spans has only its start.
  if (spans.empty()) return TextPos{e, 0, 0};
  size_t left = SIZE_MAX;
  size_t first = SIZE_MAX;
  for (size_t i = 0; i < spans.size(); ++i) {
    const TextSpan& s = spans[i];
    if (y < s.top || y >= s.top + s.height) continue;
    if (x >= s.x && x < s.x + s.width) return TextPos{e, i, span_byte_at(s, x - s.x)};
    if (first == SIZE_MAX) first = i;
    // left keeps the rightmost span ending at or before x; first keeps the first span on the
    // point's line in list order.
    if (s.x + s.width <= x && (left == SIZE_MAX || s.x > spans[left].x)) left = i;
  }
  if (left != SIZE_MAX) return TextPos{e, left, spans[left].text.size()};
  if (first != SIZE_MAX) return TextPos{e, first, 0};
  // The point is on no span's line: take the start of the first span below it, or, below them all,
  // the end of the last.
  for (size_t i = 0; i < spans.size(); ++i) {
    if (y < spans[i].top) return TextPos{e, i, 0};
  }
  return TextPos{e, spans.size() - 1, spans.back().text.size()};
}

// One entry's text with, for each span, where it starts in that text.
struct EntryPlain {
  std::string text;
  std::vector<size_t> starts;
};

// Joints become a space or a blank line, never before the first span; None adds nothing, so a drop
// cap and its word join. starts ascend, as plain_pos needs for its binary search.
EntryPlain entry_plain(const std::vector<TextSpan>& spans) {
  EntryPlain out;
  for (const TextSpan& s : spans) {
    if (!out.text.empty()) {
      if (s.before == Joint::Space) out.text += ' ';
      if (s.before == Joint::Paragraph) out.text += "\n\n";
    }
    out.starts.push_back(out.text.size());
    out.text += s.text;
  }
  return out;
}

// The place of a byte of the entry's plain text: a start snaps forward over a
// joint to the next span, an end back to the span before.
TextPos plain_pos(const EntryPlain& p, const std::vector<TextSpan>& spans, size_t e, size_t at, bool end) {
  // An end looks one byte back, so an end at a span's start belongs to the span before. Searching
  // "cat" in "The cat" (starts 0 and 4): start 4 gives {e, 1, 0} and end 7 gives {e, 1, 3}. A byte
  // inside a joint lands past its span's end and snaps as described.
  auto it = std::upper_bound(p.starts.begin(), p.starts.end(), at - (end ? 1 : 0));
  size_t i = static_cast<size_t>(it - p.starts.begin()) - 1;
  const size_t byte = at - p.starts[i];
  if (byte <= spans[i].text.size()) return TextPos{e, i, byte};
  if (end) return TextPos{e, i, spans[i].text.size()};
  return TextPos{e, i + 1, 0};
}

void fill_covered(ui::Painter& painter, const std::vector<TextSpan>& spans, size_t e, const TextRange& range,
                  float x, float y, SDL_FColor colour) {
  // x and y place the entry on screen; the span offsets are within the entry.
  for (size_t i = 0; i < spans.size(); ++i) {
    const TextSpan& s = spans[i];
    const auto [lo, hi] = covered(range, e, i, s);
    if (lo >= hi) continue;
    const float x0 = s.x + span_x_of(s, lo);
    float x1 = s.x + span_x_of(s, hi);
    // Across the gap to the next word on the line when the range goes on.
    if (hi == s.text.size() && i + 1 < spans.size() && spans[i + 1].top == s.top &&
        TextPos{e, i + 1, 0} < range.to) {
      x1 = spans[i + 1].x;
    }
    painter.fill_rect(SDL_FRect{x + x0, y + s.top, x1 - x0, s.height}, colour);
  }
}

}  // namespace

// One line standing for a roll card: the label or "Roll", the total, the outcome ("critical" in
// its place for a critical roll, nothing without an outcome), the expression and, for several
// dice, the dice in brackets.
std::string roll_words(const StoryEntry& entry) {
  const RollFacts f = read_roll(entry);
  std::string out = (entry.label.empty() ? std::string("Roll") : entry.label) + " \xE2\x80\x94 " + f.text.total;
  if (!entry.outcome.empty()) out += std::string(" ") + (f.critical ? "critical" : entry.outcome);
  if (!f.text.expression.empty()) out += " " + f.text.expression;
  if (f.several) out += " [" + f.text.dice + "]";
  return out;
}

// Every caller rebuilds the spans from the entry and its layout, so a TextPos's span index holds
// only while those stay as they were.
std::vector<TextSpan> entry_spans(const StoryEntry& entry, const EntryLayout& layout, float width) {
  std::vector<TextSpan> spans;
  // A roll is one whole span over the card, so it is picked, covered and copied as a single piece.
  if (entry.kind == "roll") {
    TextSpan row;
    row.text = roll_words(entry);
    row.width = layout.layout.width;
    row.height = layout.height;
    row.whole = true;
    spans.push_back(std::move(row));
    return spans;
  }
  float left = layout.inset;
  Joint first = Joint::None;
  if (entry.kind == "chronicle") {
    add_chronicle_heading(spans, entry, layout, width);
    // Without a drop cap the body is a paragraph after the title; with one, it continues the drop
    // cap's word.
    first = layout.dropcap.empty() ? Joint::Paragraph : Joint::None;
  } else if (entry.kind == "system") {
    left += system_offset(layout, width);
  }
  add_layout_spans(spans, entry, layout, left, first);
  return spans;
}

float span_x_of(const TextSpan& span, size_t byte) {
  byte = clamp_byte(span, byte);
  if (byte == 0) return 0.0f;
  // A whole span has only its two ends: any byte short of the end is at its left edge.
  if (span.whole) return byte >= span.text.size() ? span.width : 0.0f;
  if (byte == span.text.size()) return span.width;
  TTF_Font* font = ui::Fonts::get().font(span.font, span.points);
  const std::string_view head = std::string_view(span.text).substr(0, byte);
  // Tracked text adds one tracking step to the head's tracked width.
  return span.tracking > 0.0f ? ui::measure_tracked(font, head, span.tracking) + span.tracking
                              : ui::measure(font, head);
}

size_t span_byte_at(const TextSpan& span, float x) {
  // The half of a whole span that holds x picks its start or its end.
  if (span.whole) return x < span.width / 2.0f ? 0 : span.text.size();
  size_t best = 0;
  float best_d = std::abs(x);
  // Tries every UTF-8 boundary and keeps the nearest to x, the earlier on a tie; the start is the
  // first candidate, at distance |x|.
  for (size_t at = utf8_next(span.text, 0); at <= span.text.size(); at = utf8_next(span.text, at)) {
    const float d = std::abs(x - span_x_of(span, at));
    if (d < best_d) {
      best = at;
      best_d = d;
    }
    if (at == span.text.size()) break;
  }
  return best;
}

TextPos story_pos_at(const StoryText& text, float x, float y) {
  const auto& layouts = text.layouts;
  // No position when nothing is laid out or the layouts outrun the story.
  if (layouts.empty() || text.story.size() < layouts.size()) return TextPos{};
  // The first entry whose bottom lies below the point; a point in the gap above
  // it takes its start.
  auto it = std::partition_point(layouts.begin(), layouts.end(),
                                 [&](const EntryLayout& l) { return l.y + l.height <= y; });
  // partition_point needs the layouts to ascend in y. A point below the last entry goes to the end
  // of that entry's last span.
  if (it == layouts.end()) {
    const size_t last = layouts.size() - 1;
    const std::vector<TextSpan> spans = entry_spans(text.story[last], layouts[last], text.width);
    return spans.empty() ? TextPos{last, 0, 0} : TextPos{last, spans.size() - 1, spans.back().text.size()};
  }
  const size_t e = static_cast<size_t>(it - layouts.begin());
  // The point is passed relative to the entry's top, as the spans are placed.
  return entry_pos_at(entry_spans(text.story[e], *it, text.width), e, x, y - it->y);
}

std::string range_text(const StoryText& text, const TextRange& range) {
  std::string out;
  if (range.empty()) return out;
  // The last entry read is clamped to those both laid out and present in the story.
  const size_t last = std::min(range.to.entry, std::min(text.layouts.size(), text.story.size()) - 1);
  for (size_t e = range.from.entry; e <= last && e < text.layouts.size(); ++e) {
    const std::vector<TextSpan> spans = entry_spans(text.story[e], text.layouts[e], text.width);
    bool entry_started = false;
    for (size_t i = 0; i < spans.size(); ++i) {
      const auto [lo, hi] = covered(range, e, i, spans[i]);
      if (lo >= hi) continue;
      if (!out.empty()) {
        // Text from a new entry is always set off by a blank line; within an entry the span's
        // joint decides. Nothing is added before the first text copied.
        const Joint j = entry_started ? spans[i].before : Joint::Paragraph;
        out += j == Joint::Paragraph ? "\n\n" : j == Joint::Space ? " " : "";
      }
      entry_started = true;
      out.append(spans[i].text, lo, hi - lo);
    }
  }
  return out;
}

std::string whole_text(const StoryText& text) {
  if (text.layouts.empty()) return {};
  const size_t last = text.layouts.size() - 1;
  // A span and byte of SIZE_MAX reach past every span of the last entry; covered clamps the byte
  // to each span's end.
  return range_text(text, TextRange{TextPos{}, TextPos{last, SIZE_MAX, SIZE_MAX}});
}

std::vector<TextRange> find_all(const StoryText& text, std::string_view query) {
  std::vector<TextRange> found;
  const std::string needle = to_lower(query);
  // Case is folded with to_lower on both sides; a query of only white space finds nothing.
  if (trim(needle).empty()) return found;
  for (size_t e = 0; e < text.layouts.size() && e < text.story.size(); ++e) {
    const std::vector<TextSpan> spans = entry_spans(text.story[e], text.layouts[e], text.width);
    if (spans.empty()) continue;
    const EntryPlain p = entry_plain(spans);
    const std::string hay = to_lower(p.text);
    // Matches are sought in each entry's joined text, so a query can cross words joined by a space
    // but never two entries. The search resumes after each match, so matches do not overlap: "aa"
    // in "aaa" is found once.
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) {
      found.push_back(TextRange{plain_pos(p, spans, e, at, false), plain_pos(p, spans, e, at + needle.size(), true)});
    }
  }
  return found;
}

SDL_FRect pos_rect(const StoryText& text, const TextPos& pos) {
  if (pos.entry >= text.layouts.size() || pos.entry >= text.story.size()) return SDL_FRect{};
  const EntryLayout& l = text.layouts[pos.entry];
  const std::vector<TextSpan> spans = entry_spans(text.story[pos.entry], l, text.width);
  // A zero-width caret at the byte; a span index past the entry's spans gives the entry's whole
  // box.
  if (pos.span >= spans.size()) return SDL_FRect{0.0f, l.y, text.width, l.height};
  const TextSpan& s = spans[pos.span];
  return SDL_FRect{s.x + span_x_of(s, pos.byte), l.y + s.top, 0.0f, s.height};
}

void draw_marks(ui::Painter& painter, const StoryText& text, const StoryMarks& marks, const SDL_FRect& rect,
                float x, float top) {
  const Theme& theme = Theme::get();
  const size_t count = std::min(text.layouts.size(), text.story.size());
  const auto end = text.layouts.begin() + static_cast<std::ptrdiff_t>(count);
  // The first entry whose bottom reaches the visible rectangle; the loop stops at the first entry
  // whose top is below it. top turns layout y into screen y.
  auto first = std::partition_point(text.layouts.begin(), end,
                                    [&](const EntryLayout& l) { return top + l.y + l.height < rect.y; });
  for (auto it = first; it != end && top + it->y <= rect.y + rect.h; ++it) {
    const size_t e = static_cast<size_t>(it - text.layouts.begin());
    const float y = top + it->y;
    // The selection marks entries by number only; fill_covered then finds what of each span it
    // covers.
    const bool selected =
        !marks.selection.empty() && marks.selection.from.entry <= e && e <= marks.selection.to.entry;
    // Found places are in story order: those of this entry sit together.
    auto found = std::partition_point(marks.found.begin(), marks.found.end(),
                                      [&](const TextRange& r) { return r.from.entry < e; });
    const bool has_found = found != marks.found.end() && found->from.entry == e;
    if (!selected && !has_found) continue;
    const std::vector<TextSpan> spans = entry_spans(text.story[e], *it, text.width);
    for (; found != marks.found.end() && found->from.entry == e; ++found) {
      // The current find is drawn stronger (0.45) than the others (0.2); the selection is filled
      // after them, so it lies over them.
      const bool current = found - marks.found.begin() == marks.current;
      fill_covered(painter, spans, e, *found, x, y, theme.color(ui::key::gold, current ? 0.45f : 0.2f));
    }
    if (selected) fill_covered(painter, spans, e, marks.selection, x, y, theme.color(ui::key::thread, 0.3f));
  }
}

}  // namespace vaun::client
