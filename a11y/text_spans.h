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

}  // namespace vaun::client
