#pragma once

#include "ui/baked_text.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_render.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vaun::ui {

enum TextAlign : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

// A font cache key: a theme font key at a pixel size.
struct FontKey {
  std::string key;
  int px = 0;
};

struct FontKeyLess {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return std::string_view(a.key) < std::string_view(b.key) ||
           (std::string_view(a.key) == std::string_view(b.key) && a.px < b.px);
  }
};

struct FontKeyView {
  std::string_view key;
  int px = 0;
};

// A prepared-text cache key: the font and the exact bytes drawn with it.
struct TextKey {
  TTF_Font* font = nullptr;
  std::string text;
};

struct TextKeyView {
  TTF_Font* font = nullptr;
  std::string_view text;
};

// FNV-1a over the bytes, mixed with the font pointer.
uint64_t text_key_hash(const TTF_Font* font, std::string_view text);

struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(const TextKey& k) const { return text_key_hash(k.font, k.text); }
  size_t operator()(const TextKeyView& k) const { return text_key_hash(k.font, k.text); }
};

struct TextKeyEqual {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return a.font == b.font && std::string_view(a.text) == std::string_view(b.text);
  }
};

// The text cache is dropped as a whole once it holds this many strings: text
// that keeps changing (reveals, counters) cannot grow memory without bound.
inline constexpr size_t kTextCacheLimit = 20000;

// Opened fonts and prepared strings for the one renderer. Every string drawn is
// looked up by hash, so a frame that redraws unchanged text creates no text
// objects. Main thread only.
class Fonts {
 public:
  static Fonts& get();

  // Initialises the font library when needed and creates the renderer's text
  // engine. False when either fails.
  bool init(SDL_Renderer* target);
  // The theme font `key` at `points` (times the UI scale), opened once and kept
  // until the next flush; null (and a log line) when the file cannot be opened.
  TTF_Font* font(std::string_view key, float points);
  // The cached text object for a string, created on first use; null for an
  // empty string, a null font or a text the engine refused.
  TTF_Text* prepared(TTF_Font* font, std::string_view text);
  // The shaped advance width of a string, cached like prepared texts; negative
  // when the font cannot say (it lacks the em space the width is read through).
  float advance_width(TTF_Font* font, std::string_view text);
  // How far right of the pen the engine puts a string's start: it sets text so
  // that ink reaching left of the pen (an italic f's tail) starts at zero. A
  // string drawn this much further left sits on the pen as a shaped line would.
  float lead(TTF_Font* font, std::string_view text);
  // Closes every font and drops every prepared text; the engine stays.
  void flush();
  void shutdown();

  TTF_TextEngine* engine = nullptr;
  SDL_Renderer* renderer = nullptr;  // the engine's, not owned
  // Text in an opaque colour is drawn from pictures on the software renderer.
  bool bake = false;
  BakedTexts baked;
  std::map<FontKey, TTF_Font*, FontKeyLess> font_cache;
  std::unordered_map<TextKey, TTF_Text*, TextKeyHash, TextKeyEqual> text_cache;
  struct Advance {
    float width = -1.0f;
    float lead = 0.0f;
  };
  std::unordered_map<TextKey, Advance, TextKeyHash, TextKeyEqual> width_cache;
  // Each opened face's fallbacks, in the order the engine tries them. Opening
  // them costs milliseconds a face, so they are opened when a string first
  // holds a character the face lacks.
  struct Chain {
    std::string key;
    int px = 0;
    bool attached = false;
    std::vector<TTF_Font*> fonts;
  };
  std::map<TTF_Font*, Chain> fallbacks;
  // Opens `font`'s fallbacks when `text` needs a character it lacks.
  void cover(TTF_Font* font, std::string_view text);
  // Opens `font`'s fallbacks now, whatever it will draw.
  void cover_all(TTF_Font* font);
  // Text objects created since start-up; a steady frame must leave it unchanged.
  uint64_t texts_created = 0;

 private:
  void drop_texts();
  const Advance& advance(TTF_Font* font, std::string_view text);
  void attach_fallbacks(TTF_Font* font, Chain& chain);
};

// Returns the drawn width. y is the top of the line box.
float draw_text(TTF_Font* font, std::string_view text, float x, float y, SDL_FColor color,
                int align);
// Draws character by character with `tracking` extra pixels between characters.
float draw_tracked(TTF_Font* font, std::string_view text, float x, float y, SDL_FColor color,
                   float tracking, int align);
float measure(TTF_Font* font, std::string_view text);
float measure_tracked(TTF_Font* font, std::string_view text, float tracking);
float line_height(TTF_Font* font);
float ascent(TTF_Font* font);
// The `caps` font at `points`, never smaller than the theme's `caps_min`.
TTF_Font* caps_font(float points);
// A tracked label in caps_font(points), and its width.
float draw_caps(std::string_view text, float x, float y, float points, SDL_FColor color, int align);
float measure_caps(std::string_view text, float points);
// A right-aligned number whose digits sit in cells the width of "0", so columns
// line up even in fonts with proportional figures.
float draw_figures_right(TTF_Font* font, std::string_view text, float right, float y,
                         SDL_FColor color);
// "+3", "−2" (a true minus when the numbers font has one, else "-2").
std::string signed_number(int64_t n);
std::string signed_number(int64_t n, bool true_minus);

}  // namespace vaun::ui
