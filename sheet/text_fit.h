#pragma once

// Single lines that must stay inside the drawer whatever the server sends: a name,
// a label or a meta line too long for its room is cut at a whole character and
// ends in an ellipsis, instead of running over its neighbours or out of the sheet.

#include <SDL3_ttf/SDL_ttf.h>

#include <string>
#include <string_view>

namespace vaun::client {

// The longest prefix of `text` that fits `width` in `font`, with "…" appended when
// anything was cut. Text that fits comes back unchanged; no room at all gives "".
std::string fit_text(TTF_Font* font, std::string_view text, float width);

// fit_text for a caps label.
std::string fit_caps(std::string_view text, float points, float width);

// The display font at `points`, smaller (down to `min_points`) while `text` is
// wider than `width`.
TTF_Font* shrink_to_fit(std::string_view key, float points, float min_points, std::string_view text, float width);

}  // namespace vaun::client
