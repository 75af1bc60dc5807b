#pragma once

#include <string>
#include <string_view>

namespace vaun::client {

// The value of field `name` in URL-encoded form text (a POST body or a query),
// decoded; empty when missing. The first field of that name wins; names compare
// byte for byte, undecoded.
std::string form_field(std::string_view body, std::string_view name);

}  // namespace vaun::client
