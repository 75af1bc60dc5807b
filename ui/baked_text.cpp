/*
 * Keeps one texture per prepared text and colour, rendering the text's string with its own font on
 * first request and handing back the same texture after. Failures are stored as null too, so the
 * caller falls back to engine drawing without retrying. A running byte count, four bytes a pixel,
 * guards the cache: when an addition would pass byte_limit, every texture is destroyed first.
 */
#include "ui/baked_text.h"

#include <SDL3/SDL_log.h>

namespace vaun::ui {

SDL_Texture* BakedTexts::get(SDL_Renderer* renderer, TTF_Text* text, SDL_Color color) {
  // The key packs the colour's RGB into 24 bits beside the text pointer; (255, 128, 0) gives
  // 0xFF8000, and alpha plays no part.
  const Key key{text, static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b};
  if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
  color.a = 255;
  SDL_Surface* surface = TTF_RenderText_Blended(TTF_GetTextFont(text), text->text, 0, color);
  if (!surface) {
    // Drawn through the engine from now on: trying again every frame would cost more.
    pictures_.emplace(key, nullptr);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
  // Passing the limit empties the whole cache, not just the oldest pictures.
  if (bytes + size > byte_limit) clear();
  SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_DestroySurface(surface);
  if (picture) {
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    bytes += size;
  } else {
    SDL_Log("text picture not made: %s", SDL_GetError());
  }
  // A picture that could not be made is stored as null, so the same text and colour are not tried
  // again.
  pictures_.emplace(key, picture);
  return picture;
}

void BakedTexts::clear() {
  for (auto& [key, picture] : pictures_) {
    if (picture) SDL_DestroyTexture(picture);
  }
  pictures_.clear();
  bytes = 0;
}

}  // namespace vaun::ui
