/*
 * Loads a JSON theme file into the single Theme object and answers colour, size and font lookups
 * by name, with fallbacks for missing keys. load reads and parses the whole file first. Only when
 * the top level is an object does it replace path, fonts_dir and mtime and empty the three maps.
 * It then refills each map through read_section and adds one to revision. reload_if_changed
 * compares the file's current last-write time with the one stored by the last successful load.
 * data_root searches upward from the executable's folder once and caches the folder it finds.
 */
#include "ui/theme.h"

#include "common/files.h"
#include "common/json.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>

#include <system_error>

namespace vaun::ui {

namespace fs = std::filesystem;
using client::Json;

namespace {

constexpr int kDataRootSearchDepth = 8;

// Any character that is not a hex digit counts as 0, so "GG" reads as 0.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Needs text[at + 1] to exist; parse_color checks the length before each call. Example: "ff8000"
// at 2 gives (8*16+0)/255, about 0.502.
float hex_pair(std::string_view text, size_t at) {
  return static_cast<float>(hex_digit(text[at]) * 16 + hex_digit(text[at + 1])) / 255.0f;
}

// SDL_GetBasePath can return null. The current directory is then used, and it is an empty path if
// that lookup fails too.
fs::path executable_folder() {
  if (const char* base = SDL_GetBasePath()) return client::path_from_utf8(base);
  std::error_code ec;
  return fs::current_path(ec);
}

// A missing or unreadable file gives nullopt, which reload_if_changed treats as unchanged.
std::optional<fs::file_time_type> last_write(const fs::path& file) {
  std::error_code ec;
  auto t = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return t;
}

// Reads one member object of the theme file into a map, skipping entries whose
// value has the wrong type. `read` returns false for a value it cannot take.
template <typename Map, typename Read>
void read_section(const Json& doc, const char* member, const fs::path& file, Map& out, Read read) {
  auto it = doc.find(member);
  if (it == doc.end()) return;
  if (!it->is_object()) {
    SDL_Log("theme %s: \"%s\" is not an object; ignored", client::path_utf8(file).c_str(), member);
    return;
  }
  // A bad entry is skipped while the rest are still read. Because load emptied the map first, a
  // skipped key is absent rather than keeping its old value.
  for (const auto& [key, value] : it->items()) {
    if (!read(key, value, out)) {
      SDL_Log("theme %s: %s \"%s\" has the wrong type; skipped", client::path_utf8(file).c_str(), member,
              key.c_str());
    }
  }
}

}  // namespace

fs::path find_data_root(const fs::path& start) {
  return client::find_data_home(start, fs::path("data") / "ui" / "theme.json", kDataRootSearchDepth)
      .value_or(start);
}

const fs::path& data_root() {
  // Computed on the first call only, and kept for the rest of the run.
  static const fs::path root = find_data_root(executable_folder());
  return root;
}

SDL_FColor parse_color(std::string_view text) {
  // Example: "#FF8000" leaves six characters, giving r=1, g≈0.502, b=0 and a=1. A seventh
  // character, or any past the eighth, is ignored.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() < 6) return kMissingColor;
  return SDL_FColor{hex_pair(text, 0), hex_pair(text, 2), hex_pair(text, 4),
                    text.size() >= 8 ? hex_pair(text, 6) : 1.0f};
}

Theme& Theme::get() {
  static Theme theme;
  return theme;
}

bool Theme::load(const fs::path& file) {
  auto bytes = client::read_file(file);
  if (!bytes) return false;
  Json doc = client::parse_json(*bytes);
  // Returning here, before any member changes, keeps the previous theme fully in place.
  if (doc.is_discarded() || !doc.is_object()) return false;

  path = file;
  // Two levels up from the file; for data/ui/theme.json this is data/fonts.
  fonts_dir = file.parent_path().parent_path() / "fonts";
  mtime = last_write(file);
  // Emptying the maps means a key removed from the file disappears instead of keeping its old
  // value.
  colors.clear();
  sizes.clear();
  fonts.clear();

  read_section(doc, "colors", file, colors, [](const std::string& key, const Json& v, auto& out) {
    if (!v.is_string()) return false;
    out[key] = parse_color(v.get_ref<const std::string&>());
    return true;
  });
  read_section(doc, "sizes", file, sizes, [](const std::string& key, const Json& v, auto& out) {
    if (!v.is_number()) return false;
    out[key] = v.get<float>();
    return true;
  });
  // A face is one file, or a list of files: the face, then its fallbacks.
  read_section(doc, "fonts", file, fonts, [](const std::string& key, const Json& v, auto& out) {
    if (v.is_string()) {
      out[key] = {v.get<std::string>()};
      return true;
    }
    // An empty list is rejected, so every stored list has a first element for font_file. One
    // non-string element skips the whole entry.
    if (!v.is_array() || v.empty()) return false;
    std::vector<std::string> files;
    for (const Json& f : v) {
      if (!f.is_string()) return false;
      files.push_back(f.get<std::string>());
    }
    out[key] = std::move(files);
    return true;
  });
  // Goes up by one only on a successful load.
  ++revision;
  return true;
}

bool Theme::reload_if_changed() {
  if (path.empty()) return false;
  auto now = last_write(path);
  // A failed load leaves mtime unchanged, so the next call tries again.
  if (!now || now == mtime) return false;
  return load(path);
}

SDL_FColor Theme::color(std::string_view key) const {
  auto it = colors.find(key);
  return it == colors.end() ? kMissingColor : it->second;
}

SDL_FColor Theme::color(std::string_view key, float alpha) const {
  SDL_FColor c = color(key);
  c.a *= alpha;
  return c;
}

SDL_FColor Theme::color(ColorKey key, float alpha) const { return color(key.name, alpha); }

float Theme::size(SizeKey key) const {
  auto it = sizes.find(key.name);
  if (it != sizes.end()) return it->second;
  // insert().second is true only the first time a name is seen, so each missing name is logged
  // once. The mutable set lets this const method record it.
  if (logged_missing_.insert(std::string(key.name)).second) {
    SDL_Log("theme: size \"%.*s\" missing; using %g", static_cast<int>(key.name.size()),
            key.name.data(), static_cast<double>(key.fallback));
  }
  return key.fallback;
}

float Theme::size(std::string_view key, float fallback) const {
  auto it = sizes.find(key);
  return it == sizes.end() ? fallback : it->second;
}

std::string Theme::font_file(std::string_view key) const {
  auto it = fonts.find(key);
  return it == fonts.end() ? std::string() : it->second.front();
}

std::vector<std::string> Theme::font_fallbacks(std::string_view key) const {
  auto it = fonts.find(key);
  if (it == fonts.end()) return {};
  // Skipping the first element is valid because load never stores an empty list.
  return std::vector<std::string>(it->second.begin() + 1, it->second.end());
}

}  // namespace vaun::ui
