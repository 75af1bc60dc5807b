#include "ui/fonts.h"

#include "common/files.h"
#include "common/utf8.h"
#include "ui/font_fallback.h"
#include "ui/geometry.h"
#include "ui/theme.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <set>
#include <vector>

namespace vaun::ui {

using client::CodePoint;
using client::decode_utf8;

uint64_t text_key_hash(const TTF_Font* font, std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char b : text) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h ^ (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(font)) * 31u);
}

Fonts& Fonts::get() {
  static Fonts fonts;
  return fonts;
}

bool Fonts::init(SDL_Renderer* target) {
  if (TTF_WasInit() == 0 && !TTF_Init()) return false;
  if (engine) return true;
  renderer = target;
  const char* name = target ? SDL_GetRendererName(target) : nullptr;
  bake = name && SDL_strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
  engine = TTF_CreateRendererTextEngine(target);
  return engine != nullptr;
}

TTF_Font* Fonts::font(std::string_view key, float points) {
  const Theme& theme = Theme::get();
  const int px = static_cast<int>(nearest(points * theme.scale));
  if (auto it = font_cache.find(FontKeyView{key, px}); it != font_cache.end()) return it->second;

  std::string file = theme.font_file(key);
  if (file.empty()) file = theme.font_file("ui");
  const std::string path = client::path_utf8(theme.fonts_dir / file);
  TTF_Font* opened = open_face(path, px);
  if (!opened) {
    SDL_Log("font %.*s (%s) failed: %s", static_cast<int>(key.size()), key.data(), path.c_str(),
            SDL_GetError());
    return nullptr;
  }
  fallbacks[opened] = Chain{std::string(key), px, false, {}};
  font_cache.emplace(FontKey{std::string(key), px}, opened);
  return opened;
}

void Fonts::attach_fallbacks(TTF_Font* f, Chain& chain) {
  // A missing fallback only costs the characters it would have drawn, so it
  // is logged once per run rather than at every size.
  static std::set<std::string> logged;
  chain.attached = true;
  for (const std::string& path : fallback_paths(chain.key)) {
    TTF_Font* fallback = open_face(path, chain.px);
    if (!fallback || !TTF_AddFallbackFont(f, fallback)) {
      if (logged.insert(path).second) SDL_Log("fallback font %s not used: %s", path.c_str(), SDL_GetError());
      if (fallback) TTF_CloseFont(fallback);
      continue;
    }
    chain.fonts.push_back(fallback);
  }
}

void Fonts::cover_all(TTF_Font* f) {
  auto it = fallbacks.find(f);
  if (it != fallbacks.end() && !it->second.attached) attach_fallbacks(f, it->second);
}

void Fonts::cover(TTF_Font* f, std::string_view text) {
  auto it = fallbacks.find(f);
  if (it == fallbacks.end() || it->second.attached) return;
  // Plain ASCII never needs a fallback, and is most of what is drawn.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  for (const CodePoint& cp : decode_utf8(text)) {
    if (cp.value >= 0x80 && !TTF_FontHasGlyph(f, cp.value)) {
      attach_fallbacks(f, it->second);
      return;
    }
  }
}

TTF_Text* Fonts::prepared(TTF_Font* f, std::string_view text) {
  if (!f || text.empty() || !engine) return nullptr;
  if (auto it = text_cache.find(TextKeyView{f, text}); it != text_cache.end()) return it->second;
  if (text_cache.size() >= kTextCacheLimit) drop_texts();
  cover(f, text);
  TTF_Text* made = TTF_CreateText(engine, f, text.data(), text.size());
  if (!made) {
    SDL_Log("text of %s bytes not prepared: %s", std::to_string(text.size()).c_str(), SDL_GetError());
    return nullptr;
  }
  ++texts_created;
  text_cache.emplace(TextKey{f, std::string(text)}, made);
  return made;
}

float Fonts::advance_width(TTF_Font* f, std::string_view text) { return advance(f, text).width; }

float Fonts::lead(TTF_Font* f, std::string_view text) { return advance(f, text).lead; }

const Fonts::Advance& Fonts::advance(TTF_Font* f, std::string_view text) {
  if (auto it = width_cache.find(TextKeyView{f, text}); it != width_cache.end()) return it->second;
  if (width_cache.size() >= kTextCacheLimit) width_cache.clear();
  cover(f, text);
  // The engine reports how far ink reaches, on both sides. Ink-free em spaces
  // around the text reach past any overhang, so the pen advance is what is left
  // once they are taken off; without the one in front the string also counts
  // the ink left of its pen, which is its lead. A space goes before the closing
  // em space because words are set one by one: the font's kerning of the last
  // letter against a space then still spaces the next word as a shaped line would.
  constexpr uint32_t kEmSpace = 0x2003;
  constexpr std::string_view kEm = "\xE2\x80\x83";
  int em = 0;
  int space = 0;
  Advance result;
  if (TTF_FontHasGlyph(f, kEmSpace) && TTF_GetGlyphMetrics(f, kEmSpace, nullptr, nullptr, nullptr, nullptr, &em) &&
      TTF_GetGlyphMetrics(f, ' ', nullptr, nullptr, nullptr, nullptr, &space)) {
    const std::string open = std::string(text) + " " + std::string(kEm);
    const std::string closed = std::string(kEm) + open;
    int w_open = 0, w_closed = 0, h = 0;
    if (TTF_GetStringSize(f, open.data(), open.size(), &w_open, &h) &&
        TTF_GetStringSize(f, closed.data(), closed.size(), &w_closed, &h)) {
      result.width = static_cast<float>(std::max(0, w_closed - 2 * em - space));
      result.lead = static_cast<float>(std::max(0, w_open + em - w_closed));
    }
  }
  return width_cache.emplace(TextKey{f, std::string(text)}, result).first->second;
}

void Fonts::drop_texts() {
  baked.clear();
  for (auto& [key, text] : text_cache) TTF_DestroyText(text);
  text_cache.clear();
  width_cache.clear();
}

void Fonts::flush() {
  // Texts refer to their fonts, so they go first; a face before its fallbacks.
  drop_texts();
  for (auto& [key, f] : font_cache) TTF_CloseFont(f);
  font_cache.clear();
  for (auto& [face, chain] : fallbacks) {
    for (TTF_Font* f : chain.fonts) TTF_CloseFont(f);
  }
  fallbacks.clear();
}

void Fonts::shutdown() {
  flush();
  if (engine) {
    TTF_DestroyRendererTextEngine(engine);
    engine = nullptr;
  }
  renderer = nullptr;
}

namespace {

// Pen positions of every code point and, last, the total advance: the advance of
// each glyph plus the kerning with the one before.
std::vector<float> advance_positions(TTF_Font* font, const std::vector<CodePoint>& cps) {
  std::vector<float> pos(cps.size() + 1, 0.0f);
  float pen = 0.0f;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (font && i > 0) {
      int kern = 0;
      if (TTF_GetGlyphKerning(font, cps[i - 1].value, cps[i].value, &kern)) pen += static_cast<float>(kern);
    }
    pos[i] = pen;
    int advance = 0;
    if (font && TTF_GetGlyphMetrics(font, cps[i].value, nullptr, nullptr, nullptr, nullptr, &advance)) {
      pen += static_cast<float>(advance);
    }
  }
  pos[cps.size()] = pen;
  return pos;
}

float aligned_x(float x, float w, int align) {
  if (align == kAlignCenter) return x - w / 2.0f;
  if (align == kAlignRight) return x - w;
  return x;
}

// Whether a text drawn at (x, y) can show through the renderer's clip. A frame
// drawn in part runs all its drawing code; text wholly outside the part costs
// its lookups but is not handed to the renderer.
bool shows(TTF_Text* text, float x, float y) {
  SDL_Renderer* renderer = Fonts::get().renderer;
  if (!renderer || !SDL_RenderClipEnabled(renderer)) return true;
  SDL_Rect clip{};
  int w = 0;
  int h = 0;
  if (!SDL_GetRenderClipRect(renderer, &clip) || !TTF_GetTextSize(text, &w, &h)) return true;
  // Ink may reach past the text's box: an italic's overhang, a tall accent.
  const float margin = static_cast<float>(h) / 2.0f;
  return x - margin < static_cast<float>(clip.x + clip.w) &&
         x + static_cast<float>(w) + margin > static_cast<float>(clip.x) &&
         y - margin < static_cast<float>(clip.y + clip.h) &&
         y + static_cast<float>(h) + margin > static_cast<float>(clip.y);
}

Uint8 channel(float value) { return static_cast<Uint8>(nearest(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

void draw_prepared(TTF_Text* text, float x, float y, SDL_FColor c) {
  if (!shows(text, x, y)) return;
  Fonts& fonts = Fonts::get();
  // Text fading in or out keeps the engine's tint, whose alpha follows it.
  if (fonts.bake && c.a >= 1.0f) {
    const SDL_Color color{channel(c.r), channel(c.g), channel(c.b), 255};
    if (SDL_Texture* picture = fonts.baked.get(fonts.renderer, text, color)) {
      const SDL_FRect at{nearest(x), nearest(y), static_cast<float>(picture->w), static_cast<float>(picture->h)};
      SDL_RenderTexture(fonts.renderer, picture, nullptr, &at);
      return;
    }
  }
  TTF_SetTextColorFloat(text, c.r, c.g, c.b, c.a);
  TTF_DrawRendererText(text, nearest(x), nearest(y));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

float measure(TTF_Font* font, std::string_view text) {
  if (!font || text.empty()) return 0.0f;
  const size_t last = text.find_last_not_of(' ');
  if (last != std::string_view::npos) {
    if (const float width = Fonts::get().advance_width(font, text); width >= 0.0f) return width;
    if (TTF_Text* t = Fonts::get().prepared(font, text)) {
      int count = 0;
      TTF_SubString** subs = TTF_GetTextSubStringsForRange(t, 0, -1, &count);
      if (subs) {
        float right = 0.0f;
        for (int i = 0; i < count; ++i) {
          right = std::max(right, static_cast<float>(subs[i]->rect.x + subs[i]->rect.w));
        }
        SDL_free(subs);
        // The engine gives trailing spaces no extent, but they advance the pen: a
        // caret after a typed space must move.
        if (count > 0) return right + measure_tracked(font, text.substr(last + 1), 0.0f);
      }
    }
  }
  return measure_tracked(font, text, 0.0f);
}

float measure_tracked(TTF_Font* font, std::string_view text, float tracking) {
  if (text.empty()) return 0.0f;
  if (font) Fonts::get().cover(font, text);
  const auto cps = decode_utf8(text);
  return advance_positions(font, cps).back() + static_cast<float>(cps.size() - 1) * tracking;
}

float draw_text(TTF_Font* font, std::string_view text, float x, float y, SDL_FColor color,
                int align) {
  // Measured first: measuring prepares the same text, so the lookup below finds it.
  const float w = measure(font, text);
  TTF_Text* t = Fonts::get().prepared(font, text);
  if (!t) return 0.0f;
  draw_prepared(t, aligned_x(x, w, align) - Fonts::get().lead(font, text), y, color);
  return w;
}

float draw_tracked(TTF_Font* font, std::string_view text, float x, float y, SDL_FColor color,
                   float tracking, int align) {
  if (!font || text.empty()) return 0.0f;
  Fonts::get().cover(font, text);
  const auto cps = decode_utf8(text);
  const auto pos = advance_positions(font, cps);
  const float w = pos.back() + static_cast<float>(cps.size() - 1) * tracking;
  const float left = aligned_x(x, w, align);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i].value == ' ') continue;
    if (TTF_Text* t = Fonts::get().prepared(font, text.substr(cps[i].offset, cps[i].length))) {
      draw_prepared(t, left + pos[i] + static_cast<float>(i) * tracking, y, color);
    }
  }
  return w;
}

float line_height(TTF_Font* font) { return font ? static_cast<float>(TTF_GetFontHeight(font)) : 0.0f; }

float ascent(TTF_Font* font) { return font ? static_cast<float>(TTF_GetFontAscent(font)) : 0.0f; }

namespace {

float caps_points(float points) { return std::max(Theme::get().size(key::caps_min), points); }

float caps_tracking(float points) {
  const Theme& theme = Theme::get();
  return theme.size(key::caps_tracking) * caps_points(points) * theme.scale;
}

}  // namespace

TTF_Font* caps_font(float points) { return Fonts::get().font("caps", caps_points(points)); }

float measure_caps(std::string_view text, float points) {
  return measure_tracked(caps_font(points), text, caps_tracking(points));
}

float draw_caps(std::string_view text, float x, float y, float points, SDL_FColor color, int align) {
  return draw_tracked(caps_font(points), text, x, y, color, caps_tracking(points), align);
}

float draw_figures_right(TTF_Font* font, std::string_view text, float right, float y,
                         SDL_FColor color) {
  const bool figures = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return is_digit(c) || c == '+' || c == '-' || b == 0xE2 || b == 0x88 || b == 0x92;
  });
  if (!figures) return draw_text(font, text, right, y, color, kAlignRight);
  const float cell = measure(font, "0");
  const float sign_cell = std::max(measure(font, "\xE2\x88\x92"), measure(font, "+"));
  float x = right;
  size_t end = text.size();
  while (end > 0 && is_digit(text[end - 1])) {
    --end;
    draw_text(font, text.substr(end, 1), x - cell / 2.0f, y, color, kAlignCenter);
    x -= cell;
  }
  if (end > 0) {
    draw_text(font, text.substr(0, end), x - sign_cell / 2.0f, y, color, kAlignCenter);
    x -= sign_cell;
  }
  return right - x;
}

std::string signed_number(int64_t n, bool true_minus) {
  if (n >= 0) return "+" + std::to_string(n);
  // Written from the unsigned magnitude so the most negative value has one too.
  const uint64_t magnitude = 0u - static_cast<uint64_t>(n);
  return (true_minus ? "\xE2\x88\x92" : "-") + std::to_string(magnitude);
}

std::string signed_number(int64_t n) {
  static const bool true_minus = [] {
    TTF_Font* font = Fonts::get().font("numbers", 15.5f);
    return font && TTF_FontHasGlyph(font, 0x2212);
  }();
  return signed_number(n, true_minus);
}

}  // namespace vaun::ui
