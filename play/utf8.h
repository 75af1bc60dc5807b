#pragma once

#include <cstddef>
#include <string_view>

namespace vaun::client {

// Byte-level steps over UTF-8 text. A continuation byte is never a place to stop,
// so carets and cuts stay on whole characters even in text of unknown origin.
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

}  // namespace vaun::client
