#pragma once

#include "ui/theme_keys.h"

#include <SDL3/SDL_pixels.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

// The folder that contains `data`: the first of the executable's folder and its
// ancestors (eight folders at most) that holds data/ui/theme.json, else the
// executable's folder itself. Computed once per run.
const std::filesystem::path& data_root();

// The search behind data_root, from any start folder.
std::filesystem::path find_data_root(const std::filesystem::path& start);

// "#RRGGBB" or "#RRGGBBAA", hexadecimal, the "#" optional. Shorter text is opaque
// magenta, so a broken colour shows on screen; non-hex digits read as 0.
SDL_FColor parse_color(std::string_view text);

inline constexpr SDL_FColor kMissingColor{1.0f, 0.0f, 1.0f, 1.0f};

// Every colour, length and font the interface draws with, looked up by name.
// One instance for the process (Theme::get()); main thread only.
class Theme {
 public:
  static Theme& get();

  // Reads and applies a theme file. A file that cannot be read or parsed, or
  // whose top level is not an object, changes nothing and returns false.
  // Entries of the wrong JSON type are skipped with a log line.
  bool load(const std::filesystem::path& file);

  // Loads `path` again when its last-write time moved; true when that load succeeded.
  bool reload_if_changed();

  // The named keys of theme_keys.h; every fixed key is read through these.
  SDL_FColor color(ColorKey key, float alpha = 1.0f) const;
  // The size in logical pixels at scale 1, or the key's fallback (logged once per key).
  float size(SizeKey key) const;
  // size(key) times `scale`: a length in render-output pixels.
  float px(SizeKey key) const { return size(key) * scale; }

  // Lookups by a name made at run time (e.g. a class's own colour); prefer the keys above.
  SDL_FColor color(std::string_view key) const;
  SDL_FColor color(std::string_view key, float alpha) const;
  float size(std::string_view key, float fallback) const;
  std::string font_file(std::string_view key) const;
  // The files that stand in, in order, for characters the face itself lacks.
  std::vector<std::string> font_fallbacks(std::string_view key) const;

  float scale = 1.0f;
  int revision = 0;
  std::filesystem::path path;
  std::filesystem::path fonts_dir;
  std::optional<std::filesystem::file_time_type> mtime;
  std::map<std::string, SDL_FColor, std::less<>> colors;
  std::map<std::string, float, std::less<>> sizes;
  // A face's file first, then its fallbacks.
  std::map<std::string, std::vector<std::string>, std::less<>> fonts;

 private:
  mutable std::set<std::string, std::less<>> logged_missing_;
};

}  // namespace vaun::ui
