#pragma once

// Readers of outside JSON (server messages, saved files, scenarios, rules entries).
// None of them throws on any shape of input, so one wrongly typed field can never stop
// the caller. They come in two kinds:
//   - `member`, `*_or` and `*_of` give the value or a fallback, for data where a value
//     of the wrong type simply counts as absent;
//   - `read_*` give nothing when the key is absent, and nothing with `bad` set when the
//     value has the wrong type, for readers that report what they ignored.
// The few readers that do throw live beside the code that wants the exception, and
// their names end in `_or_throw` (rules/json_read.h).

#include "common/json.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// One null value shared by every lookup that finds nothing. Never changes.
const Json& null_json() noexcept;

// The value under key when obj is an object holding it, otherwise null_json().
// Never copies.
const Json& member(const Json& obj, std::string_view key) noexcept;

// True when value is a text equal to text.
bool is_text(const Json& value, std::string_view text) noexcept;

// obj's integer under key, clamped into the int range; fallback when the key is
// absent or holds anything but an integer (a fraction included).
int int_or(const Json& obj, std::string_view key, int fallback) noexcept;

// obj's text under key; fallback when obj is not an object, lacks the key or holds
// anything but a text there. The second form also sets `bad` for a wrong type.
std::string text_or(const Json& obj, std::string_view key, std::string fallback);
std::string text_or(const Json& obj, std::string_view key, std::string fallback, bool& bad);

// obj's array under key, or an empty array for anything else.
Json array_or_empty(const Json& obj, std::string_view key);

// The texts of value when it is an array; other elements and other values are skipped.
std::vector<std::string> texts_of(const Json& value);

// A JSON number clamped into the 32-bit range and truncated; nothing for other types.
std::optional<int32_t> as_int32(const Json& value);

std::optional<std::string> read_text(const Json& holder, std::string_view key, bool& bad);
std::optional<bool> read_bool(const Json& holder, std::string_view key, bool& bad);
std::optional<double> read_number(const Json& holder, std::string_view key, bool& bad);
// Any number, clamped into the range and truncated.
std::optional<int32_t> read_int32(const Json& holder, std::string_view key, bool& bad);
std::optional<uint32_t> read_uint32(const Json& holder, std::string_view key, bool& bad);
// An array of strings; elements of another type are skipped (and set `bad`).
std::optional<std::vector<std::string>> read_texts(const Json& holder, std::string_view key, bool& bad);
// The elements of a list that may come as an array or as an object's values.
const Json* read_list(const Json& holder, std::string_view key, bool& bad);
// An object (a record inside a message).
const Json* read_object(const Json& holder, std::string_view key, bool& bad);

// Runs a throwing read(j, value) on a fresh T and never throws itself: the JSON
// library's errors and std::logic_error (std::invalid_argument, std::out_of_range,
// as from the `_or_throw` readers) become `error`, and the result is none. Bridges
// a reader written with exceptions to callers that take outside data.
template <class T, class Read>
std::optional<T> read_or_error(const Json& j, Read read, std::string& error) {
  T value{};
  try {
    read(j, value);
    return value;
  } catch (const Json::exception& e) {
    error = e.what();
  } catch (const std::logic_error& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace vaun::client
