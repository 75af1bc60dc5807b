#pragma once

// The pieces of a node's text a screen reader's review keys move over: a
// character, a word, a sentence, a line. Offsets count characters (code points),
// as the accessibility interfaces do, not bytes.

#include <string_view>

namespace vaun::client {

enum class TextUnit { Char, Word, Sentence, Line };

struct TextSpan {
  int start = 0;  // characters
  int end = 0;
};

int char_count(std::string_view text);

// The byte offset of the character at `offset`, clamped to the text.
size_t byte_at(std::string_view text, int offset);

// The piece of `unit` around the character at `offset`: a word with the spaces
// after it, a sentence with the spaces after its closing mark, a line up to and
// with its line break. Past the end: an empty span at the end.
TextSpan span_at(std::string_view text, int offset, TextUnit unit);

// How a text changed, in characters: at `at`, `removed` characters gave way to `added`
// ones; the changed pieces' own bytes in `removed_text` and `added_text`.
struct TextEdit {
  int at = 0;
  int removed = 0;
  int added = 0;
  std::string_view removed_text;
  std::string_view added_text;
};

// The one stretch that differs between two texts (what they share at each end kept).
TextEdit text_edit(std::string_view before, std::string_view after);

}  // namespace vaun::client
