#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vaun::client {

using Json = nlohmann::json;

// Deepest nesting accepted from outside JSON (files, server messages).
inline constexpr int kMaxJsonDepth = 64;

// Parses outside text without exceptions. Text that is not valid JSON, or that
// nests arrays and objects deeper than kMaxJsonDepth, gives a discarded value
// (check with is_discarded()).
Json parse_json(std::string_view text);

// JSON text (compact by default, as on the wire). Bytes that are not UTF-8 are
// replaced by U+FFFD instead of thrown over, so no value can stop the caller.
std::string dump_json(const Json& value, int indent = -1);

}  // namespace vaun::client
