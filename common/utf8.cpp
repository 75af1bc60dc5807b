#include "common/utf8.h"

#include <algorithm>

namespace vaun::client {

namespace {

// How many bytes the lead byte announces, and the bits of the value it carries.
struct Lead {
  size_t length = 1;
  uint32_t bits = 0;
};

Lead read_lead(unsigned char lead) {
  if (lead >= 0xF0) return Lead{4, lead & 0x07u};
  if (lead >= 0xE0) return Lead{3, lead & 0x0Fu};
  if (lead >= 0xC0) return Lead{2, lead & 0x1Fu};
  return Lead{1, lead};
}

// The length of the well-formed character at the start of `text`, or 0 when its
// first byte begins none (the ranges of the Unicode standard's table 3-7).
size_t whole_length(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!utf8_continuation(text[k])) return 0;
  }
  return length;
}

}  // namespace

std::string utf8_whole(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = whole_length(text.substr(i));
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<CodePoint> decode_utf8(std::string_view text) {
  std::vector<CodePoint> out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = utf8_next(text, i);
    const Lead lead = read_lead(static_cast<unsigned char>(text[i]));
    uint32_t value = lead.bits;
    const size_t last = std::min(i + lead.length, end);
    for (size_t k = i + 1; k < last; ++k) value = (value << 6) | (static_cast<unsigned char>(text[k]) & 0x3Fu);
    out.push_back(CodePoint{value, i, end - i});
    i = end;
  }
  return out;
}

}  // namespace vaun::client
