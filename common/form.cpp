#include "common/form.h"

#include <algorithm>

namespace vaun::client {

namespace {

// The value of one hex digit, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string form_decode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < value.size()) {
      // Read as a base-16 number: a character that is not a hex digit ends it early.
      int byte = 0;
      for (size_t k = 1; k <= 2; ++k) {
        const int v = hex_value(value[i + k]);
        if (v < 0) break;
        byte = byte * 16 + v;
      }
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string form_field(std::string_view body, std::string_view name) {
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(body.find('&', start), body.size());
    const std::string_view part = body.substr(start, end - start);
    const size_t eq = part.find('=');
    if (eq != std::string_view::npos && part.substr(0, eq) == name) return form_decode(part.substr(eq + 1));
    if (end >= body.size()) return {};
    start = end + 1;
  }
}

}  // namespace vaun::client
