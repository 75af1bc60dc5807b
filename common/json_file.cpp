/*
 * Reads one of the player's JSON files under two bounds taken from JsonFileBounds: a byte bound on
 * reading, then a value bound on parsing. The outcome is set in JsonFileState.
 */
#include "common/json_file.h"

#include "common/files.h"
#include "common/log.h"

#include <string>
#include <utility>

namespace vaun::client {

JsonFile read_json_file(const std::filesystem::path& path, const JsonFileBounds& bounds) {
  JsonFile file;
  bool too_large = false;
  const std::optional<std::string> bytes = read_file_within(path, bounds.max_bytes, too_large);
  if (too_large) {
    log_line("%s not read: larger than the %ju bytes it can hold", path_utf8(path).c_str(), bounds.max_bytes);
    file.state = JsonFileState::refused;
    return file;
  }
  // When reading gave no bytes and no size refusal, the state stays missing and the value stays
  // null.
  if (!bytes) return file;
  JsonBudget budget{bounds.max_values};
  Json value = parse_json(*bytes, budget);
  // A discarded value alone cannot tell a value overrun from bad text, so the budget's fault
  // decides; syntax and too_deep faults both end as malformed.
  if (budget.fault == JsonFault::too_many_values) {
    log_line("%s not read: %s, more than it can hold", path_utf8(path).c_str(), json_fault_text(budget).c_str());
    file.state = JsonFileState::refused;
  } else if (value.is_discarded()) {
    file.state = JsonFileState::malformed;
  } else {
    file.state = JsonFileState::read;
    file.value = std::move(value);
  }
  return file;
}

}  // namespace vaun::client
