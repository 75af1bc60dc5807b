#include "create/choose_layout.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

namespace {

constexpr float kCardHeight = 300.0f;
constexpr float kCardGap = 26.0f;
constexpr float kMaxCardWidth = 340.0f;
constexpr float kMinCardWidth = 200.0f;
constexpr float kSideRoom = 120.0f;
// From the heading to the cards, from the cards to the button, the button with
// its note to the own link, and the link's own height.
constexpr float kHeadingToCards = 76.0f;
constexpr float kCardsToButton = 40.0f;
constexpr float kButtonAndNote = 104.0f;
constexpr float kLinkRoom = 12.0f + 36.0f;
constexpr float kBottomMargin = 16.0f;

size_t per_row(size_t count, float width, float s) {
  const float fit = std::floor((width - kSideRoom * s + kCardGap * s) / ((kMinCardWidth + kCardGap) * s));
  return std::clamp<size_t>(fit < 1.0f ? 1 : static_cast<size_t>(fit), 1, std::max<size_t>(count, 1));
}

// The cards in rows from `top`; the bottom of the last row.
float place_cards(ChooseLayout& l, const SDL_FRect& area, const ChooseContent& c, float top, float s) {
  const size_t across = per_row(c.cards, area.w, s);
  const float n = static_cast<float>(across);
  const float width = std::min((area.w - kSideRoom * s - (n - 1.0f) * kCardGap * s) / n, kMaxCardWidth * s);
  float y = top;
  for (size_t first = 0; first < c.cards; first += across) {
    const size_t in_row = std::min(across, c.cards - first);
    float height = kCardHeight * s;
    for (size_t i = first; i < first + in_row; ++i) {
      if (c.card_height) height = std::max(height, c.card_height(i, width));
    }
    const float row = static_cast<float>(in_row) * width + static_cast<float>(in_row - 1) * kCardGap * s;
    const float left = area.x + (area.w - row) / 2.0f;
    for (size_t i = 0; i < in_row; ++i) {
      l.cards.push_back(SDL_FRect{left + static_cast<float>(i) * (width + kCardGap * s), y, width, height});
    }
    y += height + kCardGap * s;
  }
  return c.cards > 0 ? y - kCardGap * s : top + kCardHeight * s;
}

void place_from(ChooseLayout& l, const SDL_FRect& area, const ChooseContent& c, float title, float heading,
                float s) {
  l.cards.clear();
  l.title_centre = title;
  l.heading_top = heading;
  l.below_cards = place_cards(l, area, c, heading + kHeadingToCards * s, s) + kCardsToButton * s;
  float end = l.below_cards;
  if (c.confirm) end += kButtonAndNote * s;
  if (c.own_link) end += kLinkRoom * s;
  l.bottom = end;
}

}  // namespace

ChooseLayout choose_layout(const SDL_FRect& area, const ChooseContent& content, float s) {
  ChooseLayout l;
  // The block the title and heading are centred around in a tall window.
  const float block = (kCardHeight + kHeadingToCards + 140.0f) * s;
  const float title = area.y + std::max((area.h - block) / 2.0f - 60.0f * s, 70.0f * s);
  const float heading = area.y + std::max((area.h - block) / 2.0f + 40.0f * s, 150.0f * s);
  place_from(l, area, content, title, heading, s);
  if (l.bottom <= area.y + area.h - kBottomMargin * s) return l;
  // Too short: the title and heading close up towards the top.
  place_from(l, area, content, area.y + 44.0f * s, area.y + 88.0f * s, s);
  return l;
}

}  // namespace vaun::client
