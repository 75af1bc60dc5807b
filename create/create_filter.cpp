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

// Only a non-empty run of ASCII digits counts, so "level" followed by nothing or by a word stays a
// plain term.
bool is_digits(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The words of the filter, lower-cased; "level" followed by a number stays one
// term, so "level 1" finds first-level spells and not every spell with a 1 in it.
std::vector<std::string> filter_terms(std::string_view text) {
  // Splits on spaces and tabs only, after lower-casing; runs of blanks give no empty words, so "
  // Fire  level 2" becomes "fire", "level", "2".
  std::vector<std::string> words;
  const std::string lower = to_lower(text);
  size_t i = 0;
  while (i < lower.size()) {
    const size_t start = lower.find_first_not_of(" \t", i);
    if (start == std::string::npos) break;
    // find_first_of returns npos for the last word, and clamping it to size ends that word at the
    // end of the text.
    const size_t end = std::min(lower.find_first_of(" \t", start), lower.size());
    words.push_back(lower.substr(start, end - start));
    i = end;
  }
  std::vector<std::string> terms;
  for (size_t w = 0; w < words.size(); ++w) {
    // "level" joins the next word only when that word is all digits: "fire", "level", "2" becomes
    // "fire" and "level 2", while "level two" stays two terms.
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
  // Label and value are joined by newlines, and no term contains a newline, so a term cannot match
  // across the end of one part and the start of the next.
  std::string text = to_lower(option.label) + "\n" + to_lower(option.value);
  // The spell lookup uses the option's value and needs rules; without rules, or for an option that
  // is not a spell, only the label and value are searched.
  const Json& spell = rules != nullptr ? find(rules->spells, option.value) : null_json();
  if (spell.is_object()) {
    const int level = int_or(spell, "level", 0);
    text += "\n" + to_lower(text_or(spell, "school", ""));
    // A level-0 spell gets both "cantrip" and "level 0", so either word finds it; a level-3 spell
    // gets "level 3".
    text += level == 0 ? "\ncantrip\nlevel 0" : "\nlevel " + std::to_string(level);
  }
  return text;
}

// Decides only which hint the empty filter box shows.
bool is_spell_list(const Choice& choice) { return choice.noun == "spell" || choice.noun == "cantrip"; }

// A circle of radius 5.5*s around (cx, cy) and a handle running diagonally from 4*s to 8.5*s down
// and right of the centre.
void magnifier(ui::Painter& painter, float cx, float cy, SDL_FColor colour) {
  const float s = Theme::get().scale;
  painter.stroke_circle(cx, cy, 5.5f * s, 1.3f * s, colour);
  painter.line(cx + 4.0f * s, cy + 4.0f * s, cx + 8.5f * s, cy + 8.5f * s, 1.5f * s, colour);
}

}  // namespace

// True when any choice on the current step has more than kFilterAbove options, the same test
// keep_filter_focus uses to decide which lists have a box.
bool step_has_filter(const CreateState& state) {
  for (const Choice* choice : state.choices_for_step(state.step)) {
    if (choice->options.size() > kFilterAbove) return true;
  }
  return false;
}

// Keeps filters.focus if it names a shown list long enough to have a box; otherwise moves it to
// the first such list, or to an empty id when none is shown.
void keep_filter_focus(ListFilters& filters, const std::vector<const Choice*>& shown) {
  std::string first;
  for (const Choice* choice : shown) {
    if (choice->options.size() <= kFilterAbove) continue;
    if (choice->id == filters.focus) return;
    if (first.empty()) first = choice->id;
  }
  filters.focus = first;
  // operator[] creates the chosen list's filter entry if it is missing, so the focused id always
  // has a filter behind it.
  if (!first.empty()) filters.by_choice[first];
}

bool filter_handle_event(ListFilter& filter, const SDL_Event& event) {
  return ui::edit_event(filter, kFilterField, event).used;
}

bool filter_handle_event(ListFilters& filters, const SDL_Event& event) {
  // Only the focused filter receives keys; with none focused the event is reported unused.
  ListFilter* focused = filters.focused();
  return focused != nullptr && filter_handle_event(*focused, event);
}

// Two passes: every filter's edit menu is offered the event before any filter is offered it as a
// press, and the filter that takes the press becomes focused.
bool filter_menu_event(ListFilters& filters, const SDL_Event& event, float x, float y) {
  ui::EditResult result;
  for (auto& [id, filter] : filters.by_choice) {
    if (ui::edit_menu_event(filter, kFilterField, event, x, y, result)) return true;
  }
  for (auto& [id, filter] : filters.by_choice) {
    if (ui::edit_menu_press(filter, event, x, y)) {
      filters.focus = id;
      return true;
    }
  }
  return false;
}

void begin_filter_frame(ListFilters& filters) {
  // Cleared at the start of each frame, so a filter not drawn this frame is left with an empty
  // rect rather than last frame's.
  for (auto& [id, filter] : filters.by_choice) filter.drawn = SDL_FRect{};
}

void draw_filter_menu(ui::Painter& painter, ListFilters& filters, const SDL_FRect& bounds) {
  for (auto& [id, filter] : filters.by_choice) ui::draw_edit_menu(painter, filter, bounds);
}

// Counts over every option, chosen ones included; the terms are split again for each option.
size_t filter_match_count(const ListFilter& filter, const Choice& choice, const Rules* rules) {
  return static_cast<size_t>(std::count_if(choice.options.begin(), choice.options.end(),
                                           [&](const ChoiceOption& o) { return filter_matches(filter, o, rules); }));
}

bool filter_matches(const ListFilter& filter, const ChoiceOption& option, const Rules* rules) {
  // Empty or blank text matches every option.
  const std::vector<std::string> terms = filter_terms(filter.text);
  if (terms.empty()) return true;
  const std::string haystack = searchable(option, rules);
  for (const std::string& term : terms) {
    // Every term must occur somewhere in the searchable text: "fire level 2" needs both "fire" and
    // "level 2".
    if (haystack.find(term) == std::string::npos) return false;
  }
  return true;
}

float filter_box(CreateCtx& ctx, const Choice& choice) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // top is taken before the null check; the return value is the height used, and 0 when there are
  // no filters.
  const float top = ctx.y;
  if (ctx.filters == nullptr) return 0.0f;
  ListFilters& filters = *ctx.filters;
  // operator[] creates this list's filter the first time its box is drawn.
  ListFilter& filter = filters.by_choice[choice.id];
  const bool focused = filters.focus == choice.id;
  const SDL_FRect box{ctx.x, ctx.y, ctx.width, 38.0f * s};
  const bool typed = !filter.text.empty();
  ui::Painter& painter = ctx.ui.painter;
  painter.fill_round_rect(box, 10.0f * s, theme.color(key::input_bg));
  painter.stroke_round_rect(box, 10.0f * s, 1.0f * s,
                            focused ? theme.color(key::gold, 0.6f) : theme.color(key::input_edge));
  magnifier(painter, box.x + 20.0f * s, box.y + box.h / 2.0f - 1.5f * s, theme.color(key::ink_faint));
  // A press on the box gives it the keyboard; CLEAR, recorded later, lies on top.
  const int32_t field = ctx.ui.add_hit(box,
                 ui::NodeSpec{.id = ui::node_id(choice.id, ui::node_id("filter")),
                              .role = ui::Role::TextField,
                              .name = "Narrow the list",
                              .value = filter.text,
                              .states = focused ? ui::kFocused : uint8_t{0},
                              .action = ui::Action::Edit},
                 [&filters, id = choice.id] { filters.focus = id; });
  // Text starts 40*s in, to the right of the magnifier.
  const float text_x = box.x + 40.0f * s;
  const auto caret = [&](float x) {
    if (focused)
      painter.fill_rect(SDL_FRect{x, box.y + 10.0f * s, 1.0f * s, box.h - 20.0f * s}, theme.color(key::gold));
  };
  if (typed) {
    TTF_Font* font = ui::Fonts::get().font("story", 15.0f);
    // "N OF M": options that match, out of all the options in the list.
    const std::string count = std::to_string(filter_match_count(filter, choice, ctx.state.rules)) + " OF " +
                              std::to_string(choice.options.size());
    const SDL_FRect clear{box.x + box.w - 70.0f * s, box.y, 70.0f * s, box.h};
    ui::FieldLine line;
    line.font = font;
    line.box = box;
    line.x = text_x;
    line.top = box.y + (box.h - ui::line_height(font)) / 2.0f;
    // Room for the typed text runs from text_x up to the count, which ends 8*s before CLEAR, with
    // a further 12*s margin: at scale 1, a 600-wide box at x 0 puts CLEAR at 530, so the room is
    // 530 - 20 - count width - 40.
    line.room = clear.x - 20.0f * s - ui::measure_caps(count, 10.5f) - text_x;
    line.ink = theme.color(focused ? key::ink : key::ink_dim);
    line.caret = theme.color(key::gold);
    line.show_caret = focused;
    ui::draw_field_line(painter, filter, line);
    ui::draw_caps("CLEAR", clear.x + clear.w / 2.0f, box.y + 12.0f * s, 10.5f,
                  theme.color(ctx.ui.hovered(clear) ? key::gold : key::ink_dim), ui::kAlignCenter);
    ui::draw_caps(count, clear.x - 8.0f * s, box.y + 12.0f * s, 10.5f, theme.color(key::ink_faint), ui::kAlignRight);
    // CLEAR stands inside the field, and is read as a part of it.
    ui::NodeRegistry& nodes = ui::frame_nodes();
    // Opening the field's node makes CLEAR's node its child; this is done only when add_hit
    // returned an index.
    if (field >= 0) nodes.open(field);
    ctx.ui.add_hit(clear, ui::NodeSpec{.id = ui::node_id(choice.id, ui::node_id("clear filter")),
                                       .role = ui::Role::Button, .name = "CLEAR"},
                   [&filters, id = choice.id] {
      // Clearing also gives this list the focus, so typing can start again at once.
      ui::clear_words(filters.by_choice[id]);
      filters.focus = id;
    });
    if (field >= 0) nodes.close();
  } else {
    TTF_Font* font = ui::Fonts::get().font("story_italic", 15.0f);
    const std::string hint = is_spell_list(choice) ? "Type to narrow: a name, a school, \xE2\x80\x9C" "cantrip\xE2\x80\x9D or \xE2\x80\x9Clevel 1\xE2\x80\x9D"
                                                   : "Type to narrow the list by name";
    const float top_y = box.y + (box.h - ui::line_height(font)) / 2.0f;
    // With nothing typed, the caret sits just before the hint, and only when this list has focus.
    caret(text_x - 4.0f * s);
    ui::draw_text(font, hint, text_x, top_y, theme.color(key::ink_faint), ui::kAlignLeft);
    // The line rect has zero width, so what is recorded for the filter starts where the hint's
    // text starts.
    ui::record_drawn(filter, painter, box, SDL_FRect{text_x, top_y, 0.0f, ui::line_height(font)});
  }
  ctx.y += box.h + 12.0f * s;
  size_t others = 0;  // matches not yet chosen
  for (const ChoiceOption& option : choice.options) {
    const bool taken = std::find(choice.chosen.begin(), choice.chosen.end(), option.value) != choice.chosen.end();
    // Counts matching options that are not already chosen; this count decides only whether the
    // no-match message appears.
    others += !taken && filter_matches(filter, option, ctx.state.rules) ? 1 : 0;
  }
  // The message needs typed text and no unchosen match; "else" is added when some options are
  // already chosen.
  if (typed && others == 0) {
    const std::string what =
        choice.chosen.empty() ? "Nothing matches \xE2\x80\x9C" : "Nothing else matches \xE2\x80\x9C";
    paragraph(ctx, what + filter.text + "\xE2\x80\x9D. Backspace takes it back; Escape clears it.", 14.5f,
              theme.color(key::ink_faint), true, 0);
    ctx.y += 10.0f * s;
  }
  return ctx.y - top;
}

}  // namespace vaun::client
