// The character sheet beside the creation and level-up screens: it follows the
// pointer wherever it goes (its hover and tooltips) and takes the wheel over itself,
// before the screen sees either.
#pragma once

#include "sheet/drawer.h"

#include <SDL3/SDL_events.h>

#include <optional>

namespace vaun::client {

// What the screen answers for the event when the sheet had it; nothing when the
// screen handles it itself.
std::optional<bool> sheet_beside_event(SheetDrawer& sheet, const SDL_Event& event, float x, float y,
                                       bool over_sheet);

}  // namespace vaun::client
