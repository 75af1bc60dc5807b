#include "a11y/text_spans.h"

#include "common/utf8.h"

#include <vector>

namespace vaun::client {
namespace {

// The text's characters' first bytes, and its size at the end.
std::vector<size_t> char_starts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!utf8_continuation(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool sentence_end(char c) { return c == '.' || c == '!' || c == '?'; }

// The last character before trailing spaces and closing quotes or brackets, so
// that a sentence closed inside a quotation ("Run." She ran.) ends there.
char last_mark(std::string_view text) {
  static constexpr std::string_view kRightQuote = "\xE2\x80\x9D";
  static constexpr std::string_view kRightSingle = "\xE2\x80\x99";
  while (!text.empty()) {
    if (space(text.back()) || text.back() == '"' || text.back() == ')' || text.back() == '\'') {
      text.remove_suffix(1);
    } else if (text.ends_with(kRightQuote) || text.ends_with(kRightSingle)) {
      text.remove_suffix(3);
    } else {
      return text.back();
    }
  }
  return '\0';
}

// Where a piece starting at or before `at` begins, and where the next begins.
bool boundary(std::string_view text, size_t at, TextUnit unit) {
  if (at == 0 || at >= text.size()) return true;
  const char before = text[at - 1];
  const char here = text[at];
  switch (unit) {
    case TextUnit::Char: return true;
    case TextUnit::Word: return space(before) && !space(here);
    case TextUnit::Line: return before == '\n';
    case TextUnit::Sentence: {
      if (!space(before) || space(here)) return false;
      if (before == '\n') return true;
      return sentence_end(last_mark(text.substr(0, at)));
    }
  }
  return true;
}

}  // namespace

int char_count(std::string_view text) { return static_cast<int>(char_starts(text).size()) - 1; }

size_t byte_at(std::string_view text, int offset) {
  const std::vector<size_t> starts = char_starts(text);
  if (offset <= 0) return 0;
  if (static_cast<size_t>(offset) >= starts.size()) return text.size();
  return starts[static_cast<size_t>(offset)];
}

TextSpan span_at(std::string_view text, int offset, TextUnit unit) {
  const std::vector<size_t> starts = char_starts(text);
  const int count = static_cast<int>(starts.size()) - 1;
  if (offset >= count) return {count, count};
  if (offset < 0) offset = 0;
  int start = offset;
  while (start > 0 && !boundary(text, starts[static_cast<size_t>(start)], unit)) --start;
  int end = offset + 1;
  while (end < count && !boundary(text, starts[static_cast<size_t>(end)], unit)) ++end;
  return {start, end};
}

TextEdit text_edit(std::string_view before, std::string_view after) {
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  // Whole characters only: back to the start of the one the texts part in.
  while (head > 0 && head < before.size() && utf8_continuation(before[head])) --head;
  size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  while (tail > 0 && utf8_continuation(before[before.size() - tail])) --tail;
  TextEdit edit;
  edit.removed_text = before.substr(head, before.size() - head - tail);
  edit.added_text = after.substr(head, after.size() - head - tail);
  edit.at = char_count(before.substr(0, head));
  edit.removed = char_count(edit.removed_text);
  edit.added = char_count(edit.added_text);
  return edit;
}

}  // namespace vaun::client
