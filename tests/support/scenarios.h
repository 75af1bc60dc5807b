#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::test {

// The names of the scenarios shipped in data/scenarios, in order.
inline std::vector<std::string> shipped_scenarios() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VAUN_SOURCE_DIR) / "data" /
                                                                "scenarios")) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vaun::test
