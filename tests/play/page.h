// A page-sized headless drawing target for the play screen's tests.
#pragma once

#include "../ui/canvas.h"

namespace vaun::test {

using Page = CanvasOf<1600, 1000>;

// The theme's page colour, what the play screen is drawn over.
inline SDL_FColor page_colour() { return ui::Theme::get().color("bg"); }

}  // namespace vaun::test
