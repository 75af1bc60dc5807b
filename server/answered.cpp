/*
 * Keeps an account's answered action ids as a bounded list, oldest first. was_answered scans it in
 * order, and remember_answered appends and then drops the oldest beyond kAnsweredKept.
 * answered_from_json passes stored ids through remember_answered too, skipping empty ones and any
 * over kMaxActionIdBytes.
 */
#include "server/answered.h"

#include "common/json_read.h"

#include <algorithm>

namespace vaun::server {

using client::Json;
using client::texts_of;

bool was_answered(const AnsweredActions& answered, std::string_view id) {
  return std::find(answered.ids.begin(), answered.ids.end(), id) != answered.ids.end();
}

void remember_answered(AnsweredActions& answered, std::string id) {
  answered.ids.push_back(std::move(id));
  // With 70 ids held, the first 6 are erased and the newest 64 remain.
  if (answered.ids.size() > kAnsweredKept) {
    answered.ids.erase(answered.ids.begin(),
                       answered.ids.end() - static_cast<std::ptrdiff_t>(kAnsweredKept));
  }
}

AnsweredActions answered_from_json(const Json& list) {
  AnsweredActions answered;
  for (std::string& id : texts_of(list)) {
    if (!id.empty() && id.size() <= kMaxActionIdBytes) remember_answered(answered, std::move(id));
  }
  return answered;
}

Json answered_to_json(const AnsweredActions& answered) { return answered.ids; }

}  // namespace vaun::server
