#include "sheet/text_fit.h"

#include "common/utf8.h"
#include "ui/fonts.h"
#include "ui/theme.h"

#include <algorithm>
#include <vector>

namespace vaun::client {

namespace {

// The ellipsis, or three full stops in a face that has none.
std::string_view ellipsis(TTF_Font* font) {
  return font && !TTF_FontHasGlyph(font, 0x2026) ? std::string_view("...") : std::string_view("\xE2\x80\xA6");
}

// Cuts by whole code points, measuring with `measure` (which takes the candidate).
template <typename Measure>
std::string fit(std::string_view text, float width, std::string_view dots, const Measure& measure) {
  if (measure(text) <= width) return std::string(text);
  const std::vector<CodePoint> cps = decode_utf8(text);
  // The widths grow with the prefix, so the longest fitting one is found by halving.
  size_t lo = 0;
  size_t hi = cps.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    std::string candidate(text.substr(0, cps[mid - 1].offset + cps[mid - 1].length));
    candidate += dots;
    if (measure(candidate) <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  if (lo == 0) return measure(dots) <= width ? std::string(dots) : std::string();
  // No space before the ellipsis: "Longsword of…" rather than "Longsword …".
  std::string_view kept = text.substr(0, cps[lo - 1].offset + cps[lo - 1].length);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept) + std::string(dots);
}

}  // namespace

std::string fit_text(TTF_Font* font, std::string_view text, float width) {
  return fit(text, width, ellipsis(font), [font](std::string_view t) { return ui::measure(font, t); });
}

std::string fit_caps(std::string_view text, float points, float width) {
  return fit(text, width, ellipsis(ui::caps_font(points)),
             [points](std::string_view t) { return ui::measure_caps(t, points); });
}

TTF_Font* shrink_to_fit(std::string_view key, float points, float min_points, std::string_view text,
                        float width) {
  TTF_Font* font = ui::Fonts::get().font(key, points);
  const float natural = ui::measure(font, text);
  if (natural <= width || natural <= 0.0f) return font;
  return ui::Fonts::get().font(key, std::max(min_points, points * width / natural));
}

}  // namespace vaun::client
