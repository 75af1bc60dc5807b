// The fingerprints that close a story log's entries, in order, read straight
// from the file's text.
#pragma once

#include "common/files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::test {

inline std::vector<uint64_t> prints_in(const std::filesystem::path& path) {
  std::vector<uint64_t> out;
  const std::string text = client::read_file(path).value_or("");
  for (size_t at = text.find("\n<!-- "); at != std::string::npos; at = text.find("\n<!-- ", at + 1)) {
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    if (line.size() == 25) out.push_back(std::stoull(line.substr(5, 16), nullptr, 16));
  }
  return out;
}

}  // namespace vaun::test
