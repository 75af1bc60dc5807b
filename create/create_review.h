#pragma once

// What the wake button's first press shows before the second sends: the
// character about to be made, one row for each step, each leading back to it.

#include "create/create_state.h"

#include <string>
#include <vector>

namespace vaun::client {

// One step of the review: its name and, as rich text, what was chosen there.
struct ReviewRow {
  CreateStep step = CreateStep::Class;
  std::string label;
  std::string value;
};

// A row for every step of the rail, in its order; none without rules.
std::vector<ReviewRow> creation_review(const CreateState& state);

// "Hit points 8  ·  Armor class 12  ·  Speed 30 ft."
std::string made_summary(const Character& character);

}  // namespace vaun::client
