#pragma once

#include <string>
#include <string_view>

namespace vaun::client {

// ASCII letters lower-cased; every other byte (UTF-8 included) unchanged.
std::string to_lower(std::string_view text);

// Leading and trailing spaces, tabs, carriage returns and line feeds removed.
std::string trim(std::string_view text);

}  // namespace vaun::client
