// The Character tab: what ails the character, what they can do in a fight and how
// often, saving throws and skills, other features, and their training.
#include "sheet/tabs.h"

#include "common/text.h"
#include "sheet/drawer.h"
#include "sheet/level_bar.h"
#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// Separator put between parts of one line: damage and attack notes, or a condition's source and
// its timing.
constexpr std::string_view kDot = "  \xC2\xB7  ";

std::string lookup(std::string_view category, std::string_view term) {
  return ui::Glossary::get().lookup(category, term);
}

// Any mark other than expertise or proficient reads as untrained.
const char* mark_term(int mark) {
  return mark == kExpertise ? "expertise" : mark == kProficient ? "proficient" : "untrained";
}

// A name on its own line; returns the line's height.
float draw_name(SheetCtx& ctx, std::string_view text, std::string_view font_key, float room, SDL_FColor colour) {
  TTF_Font* font = ui::Fonts::get().font(font_key, 15.5f);
  const float lh = ui::line_height(font);
  // Only drawn when on screen, but the height is returned either way so the caller's layout
  // advances the same.
  if (ctx.visible(ctx.y, ctx.y + lh)) {
    ui::draw_text(font, fit_text(font, text, room), ctx.x, ctx.y, colour, ui::kAlignLeft);
  }
  return lh;
}

void draw_conditions(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ctx.heading("Conditions");
  if (c.conditions.empty()) {
    ctx.paragraph("None. You are whole and clear-headed.", "story_italic", 14.5f, theme.color(key::ink_faint));
    return;
  }
  for (const std::string& name : c.conditions) {
    // Each condition shows its name, then an optional source-and-timing note, then its glossary
    // meaning when there is one.
    ctx.y += draw_name(ctx, name, "story_bold", ctx.width, theme.color(key::madder_text)) + s;
    const std::string note = condition_note(c, name, ctx.minute());
    if (!note.empty()) {
      ctx.paragraph(note, "story_italic", 14.0f, theme.color(key::gold_dim));
      ctx.y += 2.0f * s;
    }
    const std::string meaning = lookup("conditions", name);
    if (!meaning.empty()) ctx.paragraph(meaning, "story", 14.5f, theme.color(key::ink_dim));
    ctx.gap();
  }
}

// `d` is passed to every colour lookup here; `draw_actions` passes 0.4 while the character is down
// and 1 otherwise.
void draw_attack(SheetCtx& ctx, const Character& c, const Attack& attack, float d) {
  const Theme& theme = Theme::get();
  const float top = ctx.y;
  TTF_Font* name = ui::Fonts::get().font("story_bold", 15.5f);
  TTF_Font* numbers = ui::Fonts::get().font("numbers", 15.5f);
  const std::string bonus = ui::signed_number(c.attack_bonus(attack)) + " to hit";
  const float lh = ui::line_height(name);
  if (ctx.visible(top, top + lh)) {
    // The bonus shares the name's baseline.
    const float bonus_w = ui::draw_text(numbers, bonus, ctx.x + ctx.width, top + ui::ascent(name) - ui::ascent(numbers),
                                        theme.color(key::gold, d), ui::kAlignRight);
    ui::draw_text(name, fit_text(name, attack.name, ctx.width - bonus_w - 10.0f * theme.scale), ctx.x, top,
                  theme.color(key::ink, d), ui::kAlignLeft);
  }
  ctx.y += lh;
  std::string line = c.damage_text(attack);
  if (!attack.notes.empty()) line += std::string(kDot) + attack.notes;
  ctx.paragraph(line, "story_italic", 14.5f, theme.color(key::ink_dim, d));
  // The tooltip zone covers the name line and the damage paragraph, with the glossary meanings of
  // any property words in the notes.
  ctx.zone(SDL_FRect{ctx.x, top, ctx.width, ctx.y - top}, attack.name, bonus, properties_text(attack.notes));
  ctx.gap();
}

void draw_limited_feature(SheetCtx& ctx, const Feature& feature, float d) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float top = ctx.y;
  TTF_Font* font = ui::Fonts::get().font("story_bold", 15.5f);
  const float lh = ui::line_height(font);
  if (ctx.visible(top, top + lh)) {
    // `pips` draws the use marks from the right edge and returns their left edge, which limits the
    // name's width.
    const float left = pips(ctx.painter, ctx.x + ctx.width, top + lh / 2.0f, feature.uses_current, feature.uses_max,
                            theme.color(key::gold, d));
    ui::draw_text(font, fit_text(font, feature.name, left - ctx.x - 10.0f * s), ctx.x, top, theme.color(key::ink, d),
                  ui::kAlignLeft);
  }
  ctx.y += lh + s;
  ctx.paragraph(feature.text, "story", 14.5f, theme.color(key::ink_dim, d));
  std::string tip = lookup("terms", "uses");
  if (!feature.recharge.empty()) tip += " (" + feature.recharge + ")";
  // The zone's value reads as, for example, "2 of 3"; the tip adds the recharge in parentheses
  // when one is set.
  ctx.zone(SDL_FRect{ctx.x, top, ctx.width, ctx.y - top}, feature.name,
           std::to_string(feature.uses_current) + " of " + std::to_string(feature.uses_max), tip);
  ctx.gap();
}

void draw_actions(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  // A character at 0 HP or below has every action drawn at 0.4, under a note that they are down.
  const float d = c.hp > 0 ? 1.0f : 0.4f;
  ctx.heading("Actions");
  if (c.hp < 1) {
    ctx.paragraph("You are down. You can't act until you are back on your feet.", "story_italic", 14.5f,
                  theme.color(key::madder_text));
    ctx.gap();
  }
  for (const Attack& attack : c.attacks) draw_attack(ctx, c, attack, d);
  // Features with at least one use are listed here; `draw_features` takes only those with none, so
  // each feature appears once.
  for (const Feature& feature : c.features) {
    if (feature.uses_max >= 1) draw_limited_feature(ctx, feature, d);
  }
}

void draw_rows(SheetCtx& ctx, const std::vector<SheetRow>& rows) {
  // The rows are split across two columns, and the callback draws row `i` in whichever column it
  // is given.
  ctx.two_columns(static_cast<int>(rows.size()), [&rows](SheetCtx& column, int i) {
    const SheetRow& r = rows[static_cast<size_t>(i)];
    column.row(r.label, r.value, r.mark, r.tooltip);
  });
}

// "Show all 18 skills" with a chevron pointing the way the list will go.
void draw_skills_toggle(SheetCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool all = ctx.show_all_skills();
  TTF_Font* font = ui::Fonts::get().font("story_italic", 14.5f);
  const float lh = ui::line_height(font);
  // When off screen nothing is drawn or registered; `draw_skills` still advances by the line
  // height.
  if (!ctx.visible(ctx.y, ctx.y + lh)) return;
  const SDL_FColor gold = theme.color(key::gold);
  const float tw = ui::draw_text(font, all ? "Show only trained skills" : "Show all 18 skills", ctx.x, ctx.y, gold,
                                 ui::kAlignLeft);
  const float cx = ctx.x + tw + 10.0f * s;
  const float cy = ctx.y + lh / 2.0f;
  // With y growing downward, a tip of +1 puts the middle point lower, so the chevron points down
  // while only trained skills show and up once all do.
  const float tip = all ? -1.0f : 1.0f;  // the middle point, up or down
  const SDL_FPoint chevron[3] = {{cx, cy - tip * s}, {cx + 4.0f * s, cy + tip * s}, {cx + 8.0f * s, cy - tip * s}};
  ctx.painter.polyline(chevron, 1.3f * s, gold);
  // Only a toggle in view can be clicked: out of view it would lie under the sheet's top.
  const bool whole = ctx.y >= ctx.clip_top && ctx.y + lh <= ctx.clip_bottom;
  // The toggle only becomes a clickable node when a drawer is attached and the whole line lies
  // inside the clip; `SheetDrawer::press` finds it by `skills_toggle_id`.
  if (ctx.drawer && whole) {
    ui::frame_nodes().add(ui::NodeSpec{.id = skills_toggle_id(),
                                       .role = ui::Role::Button,
                                       .name = all ? "Show only trained skills" : "Show all 18 skills",
                                       .rect = SDL_FRect{ctx.x, ctx.y, tw + 20.0f * s, lh},
                                       .states = all ? ui::kChecked : uint8_t{0},
                                       .action = ui::Action::Toggle});
  }
}

void draw_skills(SheetCtx& ctx, const Character& c) {
  const float s = Theme::get().scale;
  ctx.heading("Skills");
  draw_rows(ctx, skill_rows(c, ctx.show_all_skills()));
  ctx.y += 4.0f * s;
  draw_skills_toggle(ctx);
  ctx.y += ui::line_height(ui::Fonts::get().font("story_italic", 14.5f)) + 6.0f * s;
  // Passive Perception is 10 plus the Perception bonus, so +3 gives 13.
  ctx.row("Passive Perception", std::to_string(c.skill_bonus("Perception") + 10), kNoMark,
          lookup("terms", "passive perception"));
  ctx.y += 4.0f * s;
}

void draw_features(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  // Without any feature lacking uses, the heading is left out as well.
  const bool any = std::any_of(c.features.begin(), c.features.end(), [](const Feature& f) { return f.uses_max < 1; });
  if (!any) return;
  ctx.heading("Features");
  for (const Feature& feature : c.features) {
    if (feature.uses_max >= 1) continue;
    ctx.y += draw_name(ctx, feature.name, "story_bold", ctx.width, theme.color(key::ink)) + theme.scale;
    ctx.paragraph(feature.text, "story", 14.5f, theme.color(key::ink_dim));
    ctx.gap();
  }
}

void draw_training(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const auto rows = training_rows(c);
  if (rows.empty()) return;
  ctx.heading("Training");
  TTF_Font* text_font = ui::Fonts::get().font("story", 14.5f);
  // Row height follows the paragraph line spacing: at scale 1, 14.5 * 1.45 = 21.025 rounds to 21.
  const float lh = std::round(14.5f * s * 1.45f);
  // The label's baseline meets the text's first baseline.
  const float baseline = (lh - ui::line_height(text_font)) / 2.0f + ui::ascent(text_font);
  for (const auto& [label, text] : rows) {
    if (ctx.visible(ctx.y, ctx.y + lh)) {
      // Labels are uppercased and fitted into 104*s; the text column begins 112*s in, leaving an
      // 8*s gap.
      ui::draw_caps(fit_caps(ui::upper_ascii(label), 10.5f, 104.0f * s), ctx.x,
                    ctx.y + baseline - ui::ascent(ui::caps_font(10.5f)), 10.5f, theme.color(key::ink_faint), ui::kAlignLeft);
    }
    // The text wraps in a copy of the context moved right; its final y, plus 6*s, becomes the next
    // row's top.
    SheetCtx column = ctx;
    column.x += 112.0f * s;
    column.width -= 112.0f * s;
    column.paragraph(text, "story", 14.5f, theme.color(key::ink_dim));
    ctx.y = column.y + 6.0f * s;
  }
}

}  // namespace

// Sections go down in a fixed order; each one advances `ctx.y` for the next.
void draw_character_tab(SheetCtx& ctx, const Character& c) {
  draw_conditions(ctx, c);
  draw_actions(ctx, c);
  ctx.heading("Saving throws");
  draw_rows(ctx, save_rows(c));
  draw_skills(ctx, c);
  draw_features(ctx, c);
  draw_training(ctx, c);
}

// Only the first note whose name matches is used. With no expiry or no known minute, the note's
// `until` is used, with "short rest" and "long rest" matched in any case and rewritten, and other
// text kept as it is. Otherwise the minutes left go to `duration_text`: expires 600 at minute 540
// gives 60.
std::string condition_note(const Character& c, std::string_view condition, int minute) {
  auto it = std::find_if(c.condition_notes.begin(), c.condition_notes.end(),
                         [&](const ConditionNote& n) { return n.name == condition; });
  if (it == c.condition_notes.end()) return {};
  std::string timing;
  if (it->expires < 0 || minute < 0) {
    const std::string until = to_lower(it->until);
    timing = until == "short rest" ? "until a short rest" : until == "long rest" ? "until a long rest" : it->until;
  } else {
    // The subtraction is done in 64 bits and clamped so that extreme values cannot overflow an
    // int.
    const int64_t left = static_cast<int64_t>(it->expires) - minute;
    timing = duration_text(static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)));
  }
  std::string note = it->source;
  // The separator goes in only when both the source and the timing have text.
  if (!note.empty() && !timing.empty()) note += kDot;
  note += timing;
  // Only an ASCII lowercase first letter is capitalised.
  if (!note.empty() && note[0] >= 'a' && note[0] <= 'z') note[0] = static_cast<char>(note[0] - 'a' + 'A');
  return note;
}

// Splits the notes at whitespace and looks up each word in lowercase, with '(' ',' and ';'
// removed, under "properties". Words with no definition are skipped, and so is a definition
// already in the text, so a repeated word is listed once. The bold label keeps the word as
// written: "Finesse, light" gives "**Finesse,**" and then "**light**".
std::string properties_text(std::string_view notes) {
  std::string text;
  size_t i = 0;
  while (i < notes.size()) {
    const size_t start = notes.find_first_not_of(" \t\r\n", i);
    if (start == std::string_view::npos) break;
    // `find_first_of` returns npos for the last word; `min` turns that into the end of the notes.
    const size_t end = std::min(notes.find_first_of(" \t\r\n", start), notes.size());
    const std::string_view word = notes.substr(start, end - start);
    i = end;
    std::string k = to_lower(word);
    std::erase_if(k, [](char ch) { return ch == '(' || ch == ',' || ch == ';'; });
    const std::string def = lookup("properties", k);
    if (def.empty() || text.find(def) != std::string::npos) continue;
    if (!text.empty()) text += '\n';
    text += "**" + std::string(word) + "** " + def;
  }
  return text;
}

// One row per ability in `ALL_ABILITIES` order, marked proficient when the ability is among the
// character's saves.
std::vector<SheetRow> save_rows(const Character& c) {
  std::vector<SheetRow> rows;
  for (Ability ability : ALL_ABILITIES) {
    const std::string name(ability_name(ability));
    rows.push_back({name, ui::signed_number(c.save_bonus(ability)), c.saves.contains(ability) ? kProficient : kUntrained,
                    "**" + name + " saving throw** " + lookup("abilities", name)});
  }
  return rows;
}

// Expertise outranks proficiency. Untrained skills are left out unless `show_all` is set. The
// tooltip gives the skill's ability, its glossary meaning and the meaning of its mark.
std::vector<SheetRow> skill_rows(const Character& c, bool show_all) {
  std::vector<SheetRow> rows;
  for (const Skill& skill : SKILLS) {
    const int mark = c.expertise.contains(skill.name) ? kExpertise : c.skills.contains(skill.name) ? kProficient : kUntrained;
    if (!show_all && mark == kUntrained) continue;
    const std::string name(skill.name);
    rows.push_back({name, ui::signed_number(c.skill_bonus(skill.name)), mark,
                    "**" + name + "** (" + std::string(ability_name(skill.ability)) + ") " + lookup("skills", name) +
                        "\n" + lookup("terms", mark_term(mark))});
  }
  return rows;
}

// Size and Languages come first when set, joined with ", ". Each training line is split at its
// first ": ", so "Armor: light, medium" gives ("Armor", "light, medium"); lines without one are
// dropped.
std::vector<std::pair<std::string, std::string>> training_rows(const Character& c) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (!c.size.empty()) rows.emplace_back("Size", c.size);
  if (!c.languages.empty()) {
    std::string joined;
    for (const std::string& language : c.languages) joined += (joined.empty() ? "" : ", ") + language;
    rows.emplace_back("Languages", joined);
  }
  for (const std::string& line : c.training) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) rows.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return rows;
}

}  // namespace vaun::client
