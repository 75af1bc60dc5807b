#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// ASCII letters lower-cased; every other byte (UTF-8 included) unchanged.
std::string to_lower(std::string_view text);

// Leading and trailing spaces, tabs, carriage returns and line feeds removed.
std::string trim(std::string_view text);

// The text as one line without control characters (U+0000 to U+001F, DEL and
// U+0080 to U+009F): line breaks and tabs become a space, the rest go. For outside
// text on its way into a file (a heading, a log line), where a NUL, a bell, a
// terminal's escape sequence or a line break of its own has no business.
std::string plain_line(std::string_view text);

// The whole text as a base-10 integer ("-" allowed, "+" and blanks not); nothing
// when anything else is in it or the value does not fit. Never throws.
std::optional<int32_t> parse_int32(std::string_view text);

}  // namespace vaun::client
