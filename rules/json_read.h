#pragma once

// Small readers shared by the rules engine. Rules entries stay JSON values
// rather than typed records; these helpers look into them without copying.

#include "common/json.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// One null value shared by every lookup that finds nothing. Never changes.
const Json& null_json() noexcept;

// The value under key when obj is an object holding it, otherwise null_json().
// Never copies and never throws.
const Json& member(const Json& obj, std::string_view key) noexcept;

// True when value is a text equal to text. Never throws.
bool is_text(const Json& value, std::string_view text) noexcept;

// doc[key] moved out of doc, or an empty array when absent. Like value(), a doc
// that is not an object raises the JSON library's "cannot use value() with ".
Json take_member(Json& doc, std::string_view key);

// obj's integer under key, or fallback when the key is absent or holds anything
// but an integer. Never throws.
int int_or(const Json& obj, std::string_view key, int fallback) noexcept;

// obj's text under key, or fallback when obj is not an object or lacks the
// key (null included). A present key that holds anything but a text raises the
// JSON library's "type must be string, but is ".
std::string text_or(const Json& obj, std::string_view key, std::string fallback);

// The texts of value when it is an array; other elements and other values are
// skipped. Never throws.
std::vector<std::string> texts_of(const Json& value);

// std::stoi (base 10), but with the same error texts on every platform:
// std::invalid_argument "invalid stoi argument" and std::out_of_range
// "stoi argument out of range".
int decimal_to_int(const std::string& text);

// A path as UTF-8 text, for error messages.
std::string path_utf8(const std::filesystem::path& path);

// Runs read(j, value) on a fresh T and never throws: the JSON library's errors
// and the integer conversion errors become error, and the result is none.
// For readers of outside JSON (server messages, scenario files).
template <class T, class Read>
std::optional<T> read_or_error(const Json& j, Read read, std::string& error) {
  T value{};
  try {
    read(j, value);
    return value;
  } catch (const Json::exception& e) {
    error = e.what();
  } catch (const std::logic_error& e) {  // std::invalid_argument, std::out_of_range
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace vaun::client
