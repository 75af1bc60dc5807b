// The filter box over long choice lists: typing narrows the list by name and,
// for spells, by school and level, so a player looking for one spell among a
// hundred does not have to scroll past all of them.
#include "common/json_read.h"
#include "common/text.h"
#include "create/create_state.h"
#include "create/create_steps.h"
#include "rules/rules.h"
#include "ui/edit_draw.h"
#include "ui/edit_keys.h"
#include "ui/edit_menu.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

bool is_digits(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The words of the filter, lower-cased; "level" followed by a number stays one
// term, so "level 1" finds first-level spells and not every spell with a 1 in it.
std::vector<std::string> filter_terms(std::string_view text) {
  std::vector<std::string> words;
  const std::string lower = to_lower(text);
  size_t i = 0;
  while (i < lower.size()) {
    const size_t start = lower.find_first_not_of(" \t", i);
    if (start == std::string::npos) break;
    const size_t end = std::min(lower.find_first_of(" \t", start), lower.size());
    words.push_back(lower.substr(start, end - start));
    i = end;
  }
  std::vector<std::string> terms;
  for (size_t w = 0; w < words.size(); ++w) {
    if (words[w] == "level" && w + 1 < words.size() && is_digits(words[w + 1])) {
      terms.push_back("level " + words[++w]);
    } else {
      terms.push_back(words[w]);
    }
  }
  return terms;
}

// What a term is looked for in: the name, and for a spell its school and its
// level in words ("cantrip" or "level 3").
std::string searchable(const ChoiceOption& option, const Rules* rules) {
  std::string text = to_lower(option.label) + "\n" + to_lower(option.value);
  const Json& spell = rules != nullptr ? find(rules->spells, option.value) : null_json();
  if (spell.is_object()) {
    const int level = int_or(spell, "level", 0);
    text += "\n" + to_lower(text_or(spell, "school", ""));
    text += level == 0 ? "\ncantrip\nlevel 0" : "\nlevel " + std::to_string(level);
  }
  return text;
}

bool is_spell_list(const Choice& choice) { return choice.noun == "spell" || choice.noun == "cantrip"; }

void magnifier(ui::Painter& painter, float cx, float cy, SDL_FColor colour) {
  const float s = Theme::get().scale;
  painter.stroke_circle(cx, cy, 5.5f * s, 1.3f * s, colour);
  painter.line(cx + 4.0f * s, cy + 4.0f * s, cx + 8.5f * s, cy + 8.5f * s, 1.5f * s, colour);
}

}  // namespace

bool step_has_filter(const CreateState& state) {
  for (const Choice* choice : state.choices_for_step(state.step)) {
    if (choice->options.size() > kFilterAbove) return true;
  }
  return false;
}

bool filter_handle_event(ListFilter& filter, const SDL_Event& event) {
  return ui::edit_event(filter, kFilterField, event).used;
}

bool filter_menu_event(ListFilter& filter, const SDL_Event& event, float x, float y) {
  ui::EditResult result;
  return ui::edit_menu_event(filter, kFilterField, event, x, y, result) || ui::edit_menu_press(filter, event, x, y);
}

bool filter_matches(const ListFilter& filter, const ChoiceOption& option, const Rules* rules) {
  const std::vector<std::string> terms = filter_terms(filter.text);
  if (terms.empty()) return true;
  const std::string haystack = searchable(option, rules);
  for (const std::string& term : terms) {
    if (haystack.find(term) == std::string::npos) return false;
  }
  return true;
}

float filter_box(CreateCtx& ctx, const Choice& choice, size_t shown, size_t total) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float top = ctx.y;
  const SDL_FRect box{ctx.x, ctx.y, ctx.width, 38.0f * s};
  const bool typed = ctx.filter != nullptr && !ctx.filter->text.empty();
  ui::Painter& painter = ctx.ui.painter;
  painter.fill_round_rect(box, 10.0f * s, theme.color(key::input_bg));
  painter.stroke_round_rect(box, 10.0f * s, 1.0f * s,
                            typed ? theme.color(key::gold, 0.6f) : theme.color(key::input_edge));
  magnifier(painter, box.x + 20.0f * s, box.y + box.h / 2.0f - 1.5f * s, theme.color(key::ink_faint));
  const float text_x = box.x + 40.0f * s;
  if (typed) {
    TTF_Font* font = ui::Fonts::get().font("story", 15.0f);
    const std::string count = std::to_string(shown) + " OF " + std::to_string(total);
    const SDL_FRect clear{box.x + box.w - 70.0f * s, box.y, 70.0f * s, box.h};
    ui::FieldLine line;
    line.font = font;
    line.box = box;
    line.x = text_x;
    line.top = box.y + (box.h - ui::line_height(font)) / 2.0f;
    line.room = clear.x - 20.0f * s - ui::measure_caps(count, 10.5f) - text_x;
    line.ink = theme.color(key::ink);
    line.caret = theme.color(key::gold);
    ui::draw_field_line(painter, *ctx.filter, line);
    ui::draw_caps("CLEAR", clear.x + clear.w / 2.0f, box.y + 12.0f * s, 10.5f,
                  theme.color(ctx.ui.hovered(clear) ? key::gold : key::ink_dim), ui::kAlignCenter);
    ui::draw_caps(count, clear.x - 8.0f * s, box.y + 12.0f * s, 10.5f, theme.color(key::ink_faint), ui::kAlignRight);
    ctx.ui.add_hit(clear, [filter = ctx.filter] { ui::clear_words(*filter); });
  } else {
    TTF_Font* font = ui::Fonts::get().font("story_italic", 15.0f);
    const std::string hint = is_spell_list(choice) ? "Type to narrow: a name, a school, \xE2\x80\x9C" "cantrip\xE2\x80\x9D or \xE2\x80\x9Clevel 1\xE2\x80\x9D"
                                                   : "Type to narrow the list by name";
    const float top_y = box.y + (box.h - ui::line_height(font)) / 2.0f;
    ui::draw_text(font, hint, text_x, top_y, theme.color(key::ink_faint), ui::kAlignLeft);
    if (ctx.filter != nullptr) ui::record_drawn(*ctx.filter, painter, box, SDL_FRect{text_x, top_y, 0.0f, ui::line_height(font)});
  }
  ctx.y += box.h + 12.0f * s;
  const size_t chosen_shown = choice.chosen.size();
  if (typed && shown <= chosen_shown) {
    const std::string what = chosen_shown > 0 ? "Nothing else matches \xE2\x80\x9C" : "Nothing matches \xE2\x80\x9C";
    paragraph(ctx, what + ctx.filter->text + "\xE2\x80\x9D. Backspace takes it back; Escape clears it.",
              14.5f, theme.color(key::ink_faint), true, 0);
    ctx.y += 10.0f * s;
  }
  return ctx.y - top;
}

}  // namespace vaun::client
