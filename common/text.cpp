/*
 * Byte-level text helpers that act only on ASCII bytes and, in plain_line, on C1 controls. Every
 * other UTF-8 byte passes through unchanged.
 */
#include "common/text.h"

#include <charconv>

namespace vaun::client {

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  // For "  ab \n", first is 2 and last is 3, which gives "ab".
  return std::string(text.substr(first, last - first + 1));
}

std::string plain_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The bytes C2 80 through C2 9F encode U+0080 to U+009F, and the pair is dropped. A lone C2 at
    // the end of the text is kept.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      ++i;  // a C1 control, two bytes in UTF-8
    } else if (c >= 0x09 && c <= 0x0D) {
      // Tab through carriage return each become a space, and a run collapses because the test
      // looks at out: "a\r\nb" gives "a b".
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (c >= 0x20 && c != 0x7F) {
      out += text[i];
    }
  }
  return out;
}

std::optional<int32_t> parse_int32(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // A stop short of the end rejects "12x", and from_chars rejects empty text, a "+" and a leading
  // blank. A value out of range gives result_out_of_range.
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace vaun::client
