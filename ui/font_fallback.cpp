/*
 * Finds font files that can draw what the theme's fonts lack, and opens faces at a size with
 * shared hinting and kerning. fallback_paths joins the theme's listed fallbacks with the platform
 * files that system_fallback_files finds by probing fixed paths once per run. has_glyph asks a
 * face, then its fallback chain, which Fonts::cover_all attaches on first need.
 */
#include "ui/font_fallback.h"

#include "common/files.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace vaun::ui {

namespace fs = std::filesystem;

namespace {

std::string first_existing(const std::vector<fs::path>& candidates) {
  for (const fs::path& p : candidates) {
    std::error_code ec;
    // The error_code form makes an unreadable or absent path count as missing instead of throwing.
    if (fs::is_regular_file(p, ec)) return client::path_utf8(p);
  }
  return {};
}

// Only fixed places are tried: nothing from outside the program picks a path.
std::array<std::vector<fs::path>, 2> system_candidates() {
#if defined(_WIN32)
  const char* windir = SDL_getenv("WINDIR");
  // Without WINDIR set the usual Windows folder is assumed.
  const fs::path fonts = fs::path(windir ? windir : "C:\\Windows") / "Fonts";
  // Two lists: wide-coverage Asian fonts, then colour emoji; at most one file is taken from each.
  return {{{fonts / "msyh.ttc", fonts / "YuGothR.ttc", fonts / "msgothic.ttc", fonts / "malgun.ttf"},
           {fonts / "seguiemj.ttf"}}};
#elif defined(__APPLE__)
  return {{{"/System/Library/Fonts/PingFang.ttc", "/System/Library/Fonts/Hiragino Sans GB.ttc",
            "/System/Library/Fonts/AppleSDGothicNeo.ttc"},
           {"/System/Library/Fonts/Apple Color Emoji.ttc"}}};
#else
  return {{{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
            "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",
            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
           {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "/usr/share/fonts/noto/NotoColorEmoji.ttf",
            "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf"}}};
#endif
}

}  // namespace

TTF_Font* open_face(const std::string& path, int px) {
  TTF_Font* font = TTF_OpenFont(path.c_str(), static_cast<float>(px));
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
  TTF_SetFontKerning(font, true);
  return font;
}

const std::vector<std::string>& system_fallback_files() {
  // Built once on first call; later calls return the same vector.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> found;
    for (const auto& candidates : system_candidates()) {
      if (std::string file = first_existing(candidates); !file.empty()) found.push_back(std::move(file));
    }
    return found;
  }();
  return files;
}

std::vector<std::string> fallback_paths(std::string_view key) {
  const Theme& theme = Theme::get();
  std::vector<std::string> files = theme.font_fallbacks(key);
  // Only a key with neither its own fallbacks nor its own font file borrows the fallbacks of "ui";
  // a key with a font but no fallbacks gets only the system files.
  if (files.empty() && theme.font_file(key).empty()) files = theme.font_fallbacks("ui");
  std::vector<std::string> paths;
  // Theme fallback names are relative to the theme's fonts folder.
  for (const std::string& f : files) paths.push_back(client::path_utf8(theme.fonts_dir / f));
  for (const std::string& f : system_fallback_files()) paths.push_back(f);
  return paths;
}

bool has_glyph(TTF_Font* font, uint32_t cp) {
  if (!font) return false;
  if (TTF_FontHasGlyph(font, cp)) return true;
  Fonts& fonts = Fonts::get();
  // The first query on a face opens its fallback files and attaches them; later queries find the
  // chain attached.
  fonts.cover_all(font);
  auto it = fonts.fallbacks.find(font);
  // A font not opened through Fonts::font has no chain, so only its own glyphs count.
  if (it == fonts.fallbacks.end()) return false;
  return std::any_of(it->second.fonts.begin(), it->second.fonts.end(),
                     [cp](TTF_Font* f) { return TTF_FontHasGlyph(f, cp); });
}

}  // namespace vaun::ui
