#pragma once

#include "session/model.h"
#include "ui/rich_text.h"

#include <string>
#include <string_view>

namespace vaun::ui {
class Backdrop;
class Painter;
}

namespace vaun::client {

struct EntryLayout;

// A roll's text read as "expression: [dice] = total".
struct RollText {
  std::string expression;
  std::string dice;
  std::string total;
};

RollText parse_roll_text(std::string_view text);

// What a roll entry means for its die and outcome word.
struct RollFacts {
  RollText text;
  bool several = false;  // more than one die (advantage, disadvantage)
  bool natural_one = false;
  bool critical = false;
  bool good = false;
  bool death = false;  // a death save that did not go well
};

RollFacts read_roll(const StoryEntry& entry);

void draw_die(ui::Painter& painter, std::string_view label, bool critical, bool natural_one, bool death,
              float cx, float cy, float alpha);
void draw_roll(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
               float reveal);

// Takes the drop cap off the start of a chronicle's text (an opening quote
// together with the letter after it) and makes the layout's first two lines
// leave room for it.
void take_dropcap(EntryLayout& layout, std::string& text);

// A chronicle card grows with its reveal: the height at `reveal` pieces shown.
float chronicle_height(const EntryLayout& layout, float reveal);

void draw_chronicle(ui::Painter& painter, const StoryEntry& entry, const EntryLayout& layout, float x, float y,
                    float width, float reveal, float age, float clip_top, float clip_bottom);

// The woven cloth behind chronicle cards, separate from the page's. Release it
// before the renderer goes away.
ui::Backdrop& card_weave();

}  // namespace vaun::client
