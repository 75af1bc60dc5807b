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

// The whole text as a base-10 integer ("-" allowed, "+" and blanks not); nothing
// when anything else is in it or the value does not fit. Never throws.
std::optional<int32_t> parse_int32(std::string_view text);

}  // namespace vaun::client
