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

}  // namespace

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
