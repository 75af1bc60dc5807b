#pragma once

// The rules engine's readers. Rules entries stay JSON values rather than typed
// records; the never-throwing readers of common/json_read.h look into them without
// copying. The readers below throw, as their names say: loading the rules and
// reading a build or a character turn their exceptions into one error text
// (read_or_error), with the same wording on every platform.

#include "common/files.h"  // path_utf8, for error messages
#include "common/json_read.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vaun::client {

// doc[key] moved out of doc, or an empty array when absent. Like value(), a doc
// that is not an object raises the JSON library's "cannot use value() with ".
Json take_member_or_throw(Json& doc, std::string_view key);

// obj's text under key, or fallback when obj is not an object or lacks the
// key (null included). A present key that holds anything but a text raises the
// JSON library's "type must be string, but is ".
std::string text_or_throw(const Json& obj, std::string_view key, std::string fallback);

// std::stoi (base 10), but with the same error texts on every platform:
// std::invalid_argument "invalid stoi argument" and std::out_of_range
// "stoi argument out of range".
int decimal_to_int_or_throw(const std::string& text);

}  // namespace vaun::client
