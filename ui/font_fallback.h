#pragma once

#include <SDL3_ttf/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

// A font file at a pixel size with the hinting and kerning every face uses;
// null when the file cannot be opened.
TTF_Font* open_face(const std::string& path, int px);

// The platform's own wide-coverage fonts, Chinese, Japanese and Korean first,
// then colour emoji: the first of each that exists at a well-known place.
// Looked up once per run; empty where the platform has none.
const std::vector<std::string>& system_fallback_files();

// The files that stand in for characters the theme font `key` lacks, in the
// order they are tried: the theme's own fallbacks, then the system's.
std::vector<std::string> fallback_paths(std::string_view key);

// Whether `cp` draws as a real glyph from `font` or one of its fallbacks.
bool has_glyph(TTF_Font* font, uint32_t cp);

}  // namespace vaun::ui
