// The Gear tab (purse and pack) and the Spells tab (spellcasting numbers, slots
// and the spells by level).
#include "sheet/tabs.h"

#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// One coin of the purse: its count, the caps label shown after the digits, and the theme colour of
// its disc.
struct Coin {
  int amount;
  const char* label;
  ui::ColorKey colour;
};

// The vertical middle of a line's digits: half the height of "0" above the baseline.
float digits_middle(TTF_Font* font, float baseline) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (font && TTF_FontHasGlyph(font, '0') && TTF_GetGlyphMetrics(font, '0', &minx, &maxx, &miny, &maxy, &advance)) {
    return baseline - static_cast<float>(maxy) / 2.0f;
  }
  // This fallback is used when there is no font, the font has no '0', or its metrics cannot be
  // read. It assumes digits 11 pixels tall at the theme scale, so at scale 2 the middle sits 11
  // pixels above the baseline.
  return baseline - 11.0f * Theme::get().scale / 2.0f;
}

// One coin in its third of the purse; the label gives way first, then the digits.
void draw_coin(SheetCtx& ctx, const Coin& coin, float left, float room) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("numbers", 15.5f);
  // The number line is centred on a point 11 scaled pixels below the cursor. The purse row is
  // therefore about 22 pixels tall, which is the band draw_gear_tab tests and nearly the 21 it
  // advances.
  const float top = ctx.y + 11.0f * s - ui::line_height(font) / 2.0f;
  const float baseline = top + ui::ascent(font);
  const float m = digits_middle(font, baseline);
  // The disc spans 0 to 14 scaled pixels from the third's left edge, and the digits start at 20,
  // so 6 pixels separate them. The inner ring is drawn in the panel colour to read as a stamped
  // edge.
  ctx.painter.fill_circle(left + 7.0f * s, m, 7.0f * s, theme.color(coin.colour, 0.85f));
  ctx.painter.stroke_circle(left + 7.0f * s, m, 4.5f * s, s, theme.color(key::panel, 0.5f));
  // The 20 scaled pixels taken here are the disc and its gap; the label, if it fits, must also
  // come out of this room.
  const float digits_room = room - 20.0f * s;
  std::string amount = coin_text(coin.amount, false);
  // The short form is tried only when the full figure is too wide. For example, 123456 gold drawn
  // as "123456" that overflows becomes "123k".
  if (ui::measure(font, amount) > digits_room) amount = coin_text(coin.amount, true);
  const float w = ui::draw_text(font, amount, left + 20.0f * s, top, theme.color(key::ink), ui::kAlignLeft);
  // The label is either drawn whole after a 6-pixel gap or left out; it is never cut. Its top is
  // set from the caps font's ascent, so it shares the digits' baseline.
  if (w + 6.0f * s + ui::measure_caps(coin.label, 11.0f) <= digits_room) {
    ui::draw_caps(coin.label, left + 20.0f * s + w + 6.0f * s, baseline - ui::ascent(ui::caps_font(11.0f)), 11.0f,
                  theme.color(key::ink_faint), ui::kAlignLeft);
  }
}

void draw_item(SheetCtx& ctx, const InventoryItem& item) {
  const Theme& theme = Theme::get();
  TTF_Font* font = ui::Fonts::get().font("story", 15.5f);
  const float lh = ui::line_height(font);
  if (ctx.visible(ctx.y, ctx.y + lh)) {
    // Only a quantity of 2 or more gets a count suffix, so one item shows its bare name. The name
    // is fitted into the width the suffix leaves, so a long name is cut and the count stays whole.
    const std::string count = item.qty >= 2 ? "  \xC3\x97" + std::to_string(item.qty) : std::string();
    const float count_w = ui::measure(font, count);
    const std::string name = fit_text(font, item.name, ctx.width - count_w);
    ui::draw_text(font, name + count, ctx.x, ctx.y, theme.color(key::ink), ui::kAlignLeft);
  }
  // The cursor moves even when the line is out of view, so scrolling does not shift the items
  // below.
  ctx.y += lh;
  if (!item.note.empty()) ctx.paragraph(item.note, "story_italic", 14.0f, theme.color(key::ink_faint));
  ctx.gap();
}

// Each entry of the character's spell slots becomes a 26-pixel line, in the container's iteration
// order. The pips sit at the right, and the level's name is fitted into the room left of them.
void draw_slots(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story", 15.5f);
  const std::string tip = ui::Glossary::get().lookup("terms", "slots");
  for (const auto& [level, slot] : c.spell_slots) {
    const float h = 26.0f * s;
    if (ctx.visible(ctx.y, ctx.y + h)) {
      const float cy = ctx.y + 13.0f * s;
      // pips returns the left end of its diamonds and "x of y" text. The name is fitted to stop 10
      // scaled pixels before that point.
      const float left = pips(ctx.painter, ctx.x + ctx.width, cy, slot.current, slot.max, theme.color(key::woad));
      const std::string name = ordinal(level) + "-level slots";
      ui::draw_text(font, fit_text(font, name, left - ctx.x - 10.0f * s), ctx.x, cy - ui::line_height(font) / 2.0f,
                    theme.color(key::ink), ui::kAlignLeft);
      // The tooltip zone covers the whole line and gives "current of max" with the glossary's
      // entry for slots; zone adds nothing when that entry is empty.
      ctx.zone(SDL_FRect{ctx.x, ctx.y, ctx.width, h}, name,
               std::to_string(slot.current) + " of " + std::to_string(slot.max), tip);
    }
    ctx.y += h;
  }
}

// A spell is drawn as a bold name line, an optional line of upper-case meta in 18 pixels, its
// description paragraph, and a gap.
void draw_spell(SheetCtx& ctx, const SpellEntry& spell) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story_bold", 15.5f);
  const float lh = ui::line_height(font);
  if (ctx.visible(ctx.y, ctx.y + lh)) {
    float room = ctx.width;
    // A cantrip (level 0) never shows "not prepared". For other levels, the right-aligned note is
    // drawn first, and its width plus 10 pixels is taken from the name's room. The name's faint
    // colour still follows `prepared` alone.
    if (spell.level > 0 && !spell.prepared) {
      room -= ui::draw_text(ui::Fonts::get().font("story_italic", 13.5f), "not prepared", ctx.x + ctx.width,
                            ctx.y + 2.0f * s, theme.color(key::ink_faint), ui::kAlignRight) +
              10.0f * s;
    }
    ui::draw_text(font, fit_text(font, spell.name, room), ctx.x, ctx.y,
                  theme.color(spell.prepared ? key::ink : key::ink_faint), ui::kAlignLeft);
  }
  // One scaled pixel of extra space separates the name from the meta line.
  ctx.y += lh + s;
  if (!spell.meta.empty()) {
    if (ctx.visible(ctx.y, ctx.y + 18.0f * s)) {
      ui::draw_caps(fit_caps(ui::upper_ascii(spell.meta), 10.0f, ctx.width), ctx.x, ctx.y, 10.0f,
                    theme.color(key::woad), ui::kAlignLeft);
    }
    ctx.y += 18.0f * s;
  }
  ctx.paragraph(spell.text, "story", 14.5f, theme.color(key::ink_dim));
  ctx.gap();
}

}  // namespace

// The purse is split into three equal thirds. Each coin gets 8 scaled pixels less than its third,
// so a long figure cannot run into its neighbour.
void draw_gear_tab(SheetCtx& ctx, const Character& c) {
  const float s = Theme::get().scale;
  ctx.heading("Purse");
  const Coin coins[3] = {{c.gp, "GOLD", key::gold}, {c.sp, "SILVER", key::silver}, {c.cp, "COPPER", key::copper}};
  const float third = ctx.width / 3.0f;
  if (ctx.visible(ctx.y, ctx.y + 22.0f * s)) {
    for (int i = 0; i < 3; ++i) draw_coin(ctx, coins[i], ctx.x + static_cast<float>(i) * third, third - 8.0f * s);
  }
  ctx.y += 21.0f * s;
  ctx.heading("Pack");
  for (const InventoryItem& item : c.inventory) draw_item(ctx, item);
}

// The spellcasting rows come first, then the slots under the same heading, then one heading per
// spell level.
void draw_spells_tab(SheetCtx& ctx, const Character& c) {
  ctx.heading("Spellcasting");
  for (const SheetRow& r : spellcasting_rows(c)) ctx.row(r.label, r.value, r.mark, r.tooltip);
  draw_slots(ctx, c);
  for (const SpellGroup& group : spell_groups(c)) {
    ctx.heading(group.title);
    for (const SpellEntry* spell : group.spells) draw_spell(ctx, *spell);
  }
}

// Both rows have no mark. SheetCtx::row therefore underlines each label when its glossary tip is
// not empty.
std::vector<SheetRow> spellcasting_rows(const Character& c) {
  const ui::Glossary& glossary = ui::Glossary::get();
  return {
      {"Spell save DC (" + std::string(ability_name(c.spell_ability)) + ")", std::to_string(c.spell_save_dc()), kNoMark,
       glossary.lookup("terms", "spell save dc")},
      {"Spell attack", ui::signed_number(c.spell_attack_bonus()), kNoMark, glossary.lookup("terms", "spell attack")},
  };
}

// Only exactly 1, 2 and 3 get their own suffix; every other value takes "th", so 4 gives "4th" and
// 0 gives "0th".
std::string ordinal(int n) {
  const char* suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

// std::map keeps the levels ascending. The groups hold pointers into c.spells, so they must not
// outlive c or a change to its spell list.
std::vector<SpellGroup> spell_groups(const Character& c) {
  std::map<int, SpellGroup> by_level;
  for (const SpellEntry& spell : c.spells) {
    SpellGroup& group = by_level[spell.level];
    // A group the map has just default-constructed is empty, so the level and title are set once,
    // by the first spell of that level.
    if (group.spells.empty()) {
      group.level = spell.level;
      group.title = spell.level == 0 ? "Cantrips" : ordinal(spell.level) + " level";
    }
    group.spells.push_back(&spell);
  }
  std::vector<SpellGroup> groups;
  // Moving the groups out is fine because the map is discarded on return.
  for (auto& [level, group] : by_level) groups.push_back(std::move(group));
  return groups;
}

// Widening to 64 bits lets the smallest int be negated without overflow. Traces: 12345 gives
// "12k", 999999 gives "999k", 3456789 gives 3 whole and 34 % 10 = 4, so "3.4M", and 2147483647
// gives "2.1B". Below 10000 the full digits are kept even when shortening.
std::string coin_text(int amount, bool shorten) {
  const int64_t n = amount;
  const int64_t magnitude = n < 0 ? -n : n;
  if (!shorten || magnitude < 10000) return std::to_string(n);
  const std::string sign = n < 0 ? "-" : "";
  if (magnitude < 1000000) return sign + std::to_string(magnitude / 1000) + "k";
  const bool billions = magnitude >= 1000000000;
  const int64_t unit = billions ? 1000000000 : 1000000;
  const char* suffix = billions ? "B" : "M";
  const int64_t whole = magnitude / unit;
  // One decimal while it tells something (3.4M), none from ten up (34M); always rounded down.
  if (whole >= 10) return sign + std::to_string(whole) + suffix;
  return sign + std::to_string(whole) + "." + std::to_string(magnitude / (unit / 10) % 10) + suffix;
}

}  // namespace vaun::client
