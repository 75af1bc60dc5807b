#pragma once

// The four tabs of the sheet's scrolling body, and what they decide to show: the
// rows, their marks and values, the groups and the colours a player reads.

#include "session/model.h"
#include "rules/character.h"
#include "sheet/sheet_ctx.h"
#include "ui/theme_keys.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaun::client {

void draw_character_tab(SheetCtx& ctx, const Character& c);
void draw_gear_tab(SheetCtx& ctx, const Character& c);
void draw_spells_tab(SheetCtx& ctx, const Character& c);
void draw_journal_tab(SheetCtx& ctx, const Model& model);

// One row of a sheet list (SheetCtx::row).
struct SheetRow {
  std::string label;
  std::string value;
  int mark = kNoMark;
  std::string tooltip;
};

// Character tab.
// The source and timing of a condition: "Cursed blade  ·  for about 30 minutes",
// "Until a long rest"; empty when the character has no note for it. `minute` is
// the clock's minute of the day, negative when unknown.
std::string condition_note(const Character& c, std::string_view condition, int minute);
// What the property words in an attack's notes mean, each once, in the glossary's words.
std::string properties_text(std::string_view notes);
std::vector<SheetRow> save_rows(const Character& c);
// Trained skills (proficient or expert), or all 18, in table order.
std::vector<SheetRow> skill_rows(const Character& c, bool show_all);
// (label, text) rows of the Training section: size, languages, then "Label: text" lines.
std::vector<std::pair<std::string, std::string>> training_rows(const Character& c);

// Spells tab.
std::vector<SheetRow> spellcasting_rows(const Character& c);
// 1st, 2nd, 3rd, and "th" for every other number.
std::string ordinal(int n);
struct SpellGroup {
  int level = 0;
  std::string title;  // "Cantrips", "1st level", ...
  std::vector<const SpellEntry*> spells;
};
// The spells by level, levels ascending, each group in the order of the list.
std::vector<SpellGroup> spell_groups(const Character& c);

// Gear tab: a coin count, whole or, when its digits would not fit their third of
// the purse, shortened ("12k", "3.4M", "-2.1B").
std::string coin_text(int amount, bool shorten);

// Journal tab.
struct PlaceStyle {
  std::string_view label;
  ui::ColorKey label_colour;
  ui::ColorKey bar_colour;
};
PlaceStyle place_style(std::string_view status);
ui::ColorKey attitude_colour(std::string_view attitude);

}  // namespace vaun::client
