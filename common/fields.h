#pragma once

#include "common/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaun::client {

// Reads of one key of outside JSON that never throw. Each gives nothing when the
// key is absent (or the holder is not an object), and also nothing, with `bad`
// set, when the value is present with the wrong type.
std::optional<std::string> read_text(const Json& holder, const char* key, bool& bad);
// A JSON number clamped into the 32-bit range and truncated; nothing for other types.
std::optional<int32_t> as_int32(const Json& value);

std::optional<bool> read_bool(const Json& holder, const char* key, bool& bad);
std::optional<double> read_number(const Json& holder, const char* key, bool& bad);
std::optional<int32_t> read_int32(const Json& holder, const char* key, bool& bad);
std::optional<uint32_t> read_uint32(const Json& holder, const char* key, bool& bad);
// An array of strings; elements of another type are skipped (and set `bad`).
std::optional<std::vector<std::string>> read_texts(const Json& holder, const char* key, bool& bad);

// The elements of a list that may come as an array or as an object's values.
const Json* read_list(const Json& holder, const char* key, bool& bad);

}  // namespace vaun::client
