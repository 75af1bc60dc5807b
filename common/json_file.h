#pragma once

// The player's own small JSON files (settings, typing history, sign-ins), read
// within bounds that fit what each can hold, so a file grown by accident or on
// purpose costs no more than the bound to look at.

#include "common/json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vaun::client {

struct JsonFileBounds {
  std::uintmax_t max_bytes = 0;
  std::size_t max_values = 0;
};

enum class JsonFileState {
  missing,    // no such file, or it could not be read
  read,       // value holds it
  malformed,  // not JSON, or nested too deep
  refused,    // larger than the bounds: not read, or not parsed to the end
};

struct JsonFile {
  JsonFileState state = JsonFileState::missing;
  Json value;  // null unless read
};

// Reads and parses the file within the bounds. A refusal is logged, naming the file
// and the bound it passed; what then becomes of the file is the caller's matter.
JsonFile read_json_file(const std::filesystem::path& path, const JsonFileBounds& bounds);

}  // namespace vaun::client
