#pragma once

// The sheet's fixed top: who the character is, their hit points (or death saves),
// hit dice, inspiration and exhaustion, four combat numbers and six ability tiles;
// in the narrow layout a compact header instead. Each block draws from its top y
// and returns the y where the next block starts.

#include "rules/character.h"

#include <optional>
#include <string>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

float draw_identity(ui::Painter& painter, const Character& c, float x, float y, float w);
float draw_vitals(ui::Painter& painter, const Character& c, float x, float y, float w);
float draw_ability_tiles(ui::Painter& painter, const Character& c, float x, float y, float w);
float draw_compact_header(ui::Painter& painter, const Character& c, float x, float y, float w);

// Below the hit points while the character is down; returns where the hit dice go.
float draw_death_saves(ui::Painter& painter, const Character& c, float x, float y, float w);

// "Human  ·  Fighter 5  ·  Champion"; "Level 1" for a record without class or species.
std::string identity_line(const Character& c);
// "Soldier  ·  Lawful Good", upper-cased, leaving out what is empty.
std::string background_line(const Character& c);

// Offsets of the hit-point bar's notches (every 5 hit points) along a bar `width`
// wide; none when they would crowd closer than `min_spacing`.
std::vector<float> hp_notches(int hp_max, float width, float min_spacing);

// The part of the bar the temporary hit points cover: from `start` for `length`,
// pushed back inside the bar when it would run past its end.
struct BarSpan {
  float start = 0.0f;
  float end = 0.0f;
};
std::optional<BarSpan> temp_span(float start, float length, float width);

// Death-save counts as shown: 0 to 3.
int shown_death_saves(int count);

}  // namespace vaun::client
