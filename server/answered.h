#pragma once

#include "common/json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

// The ids of an account's last answered actions, oldest first. They are saved with
// the turn they answered, in the same file, so after a crash an id is remembered
// exactly when its turn is.
struct AnsweredActions {
  std::vector<std::string> ids;
};

// Enough for every action a client can hold back across a reconnect.
inline constexpr std::size_t kAnsweredKept = 64;
// Ids are the client's own short texts; a longer one is refused, not cut.
inline constexpr std::size_t kMaxActionIdBytes = 64;

bool was_answered(const AnsweredActions& answered, std::string_view id);
// Remembers id, forgetting the oldest beyond kAnsweredKept.
void remember_answered(AnsweredActions& answered, std::string id);

// Read from a saved record: texts only, none too long, the newest kAnsweredKept.
AnsweredActions answered_from_json(const Json& list);
Json answered_to_json(const AnsweredActions& answered);

}  // namespace vaun::server
