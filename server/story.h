#pragma once

// The story's own moves after each deed: quests begin and go on as what has
// happened allows, and the people the story makes companions join and leave.
#include "common/json.h"
#include "server/world.h"

#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

// Whether a condition of the story holds: "at:PLACE" while the player is there,
// anything else a mark of what has happened; an empty condition always holds.
bool holds(const Journey& journey, std::string_view condition);

// Moves the companions and quests on as the journey now allows, telling in `out`
// what changed: a quest begun, a step done, a quest finished with its reward, a
// companion come or gone. The journal follows each quest.
void follow_story(Journey& journey, std::vector<Json>& out);

}  // namespace vaun::server
