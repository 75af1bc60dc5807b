#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_render.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace vaun::ui {

// Pictures of prepared texts, each in one opaque colour, for the software
// renderer: it blends a picture already in its colours with its vectorised blit,
// but tints the glyphs of a text engine on the way through its generic per-pixel
// one, several times slower (most of what a frame's text cost). The glyphs sit
// where the engine puts them. Main thread only.
class BakedTexts {
 public:
  BakedTexts() = default;
  BakedTexts(const BakedTexts&) = delete;
  BakedTexts& operator=(const BakedTexts&) = delete;
  ~BakedTexts() { clear(); }

  // The picture of `text` in `color` (its alpha is ignored), made on first use;
  // null when it cannot be made (the caller then draws through the engine).
  SDL_Texture* get(SDL_Renderer* renderer, TTF_Text* text, SDL_Color color);
  // Lets every picture go: before their texts or the renderer go, and whenever
  // they would hold more than `byte_limit`.
  void clear();

  size_t bytes = 0;
  size_t byte_limit = size_t{64} << 20;

 private:
  struct Key {
    TTF_Text* text = nullptr;
    uint32_t rgb = 0;
    bool operator==(const Key& other) const { return text == other.text && rgb == other.rgb; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.text) ^ (static_cast<size_t>(k.rgb) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<Key, SDL_Texture*, KeyHash> pictures_;
};

}  // namespace vaun::ui
