#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace vaun::client {

using Json = nlohmann::json;

// Deepest nesting accepted from outside JSON (files, server messages).
inline constexpr int kMaxJsonDepth = 64;

// Most values one parse of outside JSON may build: every scalar, array, object and
// object key counts one. A parsed value costs 16 to some 150 bytes beyond its text
// (a map node for a key, a heap block for each object, array and long string), so
// text of small values would otherwise cost twenty times its size. The largest file
// of the game's own rules holds some 10,000 values, a real message fewer.
inline constexpr std::size_t kMaxJsonValues = 100'000;

// Why a parse gave a discarded value.
enum class JsonFault { none, syntax, too_deep, too_many_values };

// What one parse may build, and what it built (or had built when it stopped).
struct JsonBudget {
  std::size_t max_values = kMaxJsonValues;
  std::size_t values = 0;
  JsonFault fault = JsonFault::none;
};

// Parses outside text without exceptions. Text that is not valid JSON, that nests
// arrays and objects deeper than kMaxJsonDepth, or that holds more values than the
// budget allows gives a discarded value (check with is_discarded()); the parse stops
// at the first value over a bound, so refused text costs no more than the bound.
Json parse_json(std::string_view text);
Json parse_json(std::string_view text, JsonBudget& budget);

// The fault in words for a log line ("more than 100000 values", ...).
std::string json_fault_text(const JsonBudget& budget);

// JSON text (compact by default, as on the wire). Bytes that are not UTF-8 are
// replaced by U+FFFD instead of thrown over, so no value can stop the caller.
std::string dump_json(const Json& value, int indent = -1);

}  // namespace vaun::client
