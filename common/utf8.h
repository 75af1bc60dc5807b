#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Byte-level steps over UTF-8 text. A continuation byte is never a place to stop,
// so carets and cuts stay on whole characters even in text of unknown origin.
// Nothing here validates: malformed bytes are stepped over, never refused.
inline bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The start of the character that ends at `at`; 0 at the start of the text.
inline size_t utf8_prev(std::string_view text, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && utf8_continuation(text[i])) --i;
  return i;
}

// The end of the character that starts at `at`; the text's size at its end.
inline size_t utf8_next(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  size_t i = at + 1;
  while (i < text.size() && utf8_continuation(text[i])) ++i;
  return i;
}

// The longest prefix of at most `limit` bytes that does not split a character.
inline size_t utf8_fit(std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  size_t n = limit;
  while (n > 0 && utf8_continuation(text[n])) --n;
  return n;
}

// One character: its code point and the bytes [offset, offset + length) it spans.
struct CodePoint {
  uint32_t value = 0;
  size_t offset = 0;
  size_t length = 0;
};

// The characters of the text, cut where utf8_next cuts. The value is read from the
// lead byte and as many continuation bytes as the lead announces and the character
// holds; a sequence cut short takes the bytes present, and surplus continuation
// bytes stay with the character before them.
std::vector<CodePoint> decode_utf8(std::string_view text);

// The text with every byte that is not part of a well-formed UTF-8 character
// (a stray or missing continuation, an overlong form, a surrogate, past U+10FFFF)
// replaced by U+FFFD: for peers that refuse malformed text outright, as the
// accessibility bus does by ending the program.
std::string utf8_whole(std::string_view text);

}  // namespace vaun::client
