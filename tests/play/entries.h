// Story entries as the server would send them, read long ago (shown whole).
#pragma once

#include "session/model.h"

#include <string>

namespace vaun::test {

inline client::StoryEntry said(const std::string& kind, const std::string& text, const std::string& label = "",
                               const std::string& outcome = "") {
  client::StoryEntry e;
  e.kind = kind;
  e.text = text;
  e.label = label;
  e.outcome = outcome;
  e.appeared = client::kLongAgo;
  return e;
}

}  // namespace vaun::test
