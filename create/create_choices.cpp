// How a choice is answered on the creation screen: a flow of chips for short
// options (skills, tools, languages, weapons), rows with a line of description
// for the long ones (feats, spells, class options). Long lists get the filter.
#include "common/json_read.h"
#include "create/create_state.h"
#include "create/create_steps.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <memory>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

bool is_chosen(const Choice& choice, const std::string& value) {
  return std::find(choice.chosen.begin(), choice.chosen.end(), value) != choice.chosen.end();
}

// Nouns with long descriptions go in described rows; every other noun gets the chip flow.
bool described_in_rows(const Choice& choice) {
  return choice.noun == "option" || choice.noun == "feat" || choice.noun == "cantrip" || choice.noun == "spell";
}

// The choice's own filter, or null when its list is short enough to read whole.
const ListFilter* filter_for(const CreateCtx& ctx, const Choice& choice) {
  // A screen with no filters, or a list of at most kFilterAbove options, gets no filter.
  if (ctx.filters == nullptr || choice.options.size() <= kFilterAbove) return nullptr;
  return &ctx.filters->by_choice[choice.id];
}

// Chosen options always stay in view, so a filter never hides what the player took.
bool shown(const CreateCtx& ctx, const ListFilter* filter, const Choice& choice, const ChoiceOption& option) {
  return filter == nullptr || is_chosen(choice, option.value) || filter_matches(*filter, option, ctx.state.rules);
}

// A tooltip zone over the option named, only over the part of rect that is in view.
void zone(const CreateCtx& ctx, const SDL_FRect& rect, std::string_view name, const std::string& text) {
  const SDL_FRect& area = ctx.ui.area;
  // Clips the rect to the area's vertical span: a rect at y 90 and 40 tall, in an area starting at
  // y 100, gives a zone from 100 to 130, and no zone is made when nothing overlaps.
  const float top = std::max(rect.y, area.y);
  const float bottom = std::min(rect.y + rect.h, area.y + area.h);
  if (bottom > top) ui::add_tip(name, "", SDL_FRect{rect.x, top, rect.w, bottom - top}, text);
}

std::string subtitle_of(const Choice& choice) {
  // wanted counts both the picks still to make and those pending. Below 2 the subtitle says choose
  // one; a count of 2 with 1 pending and 1 chosen reads choose 3, a separator, then 1 chosen, and
  // a non-empty source appends its name.
  const int32_t wanted = choice.count + choice.pending;
  std::string text =
      wanted < 2 ? "choose one"
                 : "choose " + std::to_string(wanted) + " \xC2\xB7 " + std::to_string(choice.chosen.size()) + " chosen";
  if (!choice.source.empty()) text += "  \xC2\xB7  from " + choice.source;
  return text;
}

std::function<void()> toggle(CreateState& state, const std::shared_ptr<const Choice>& choice,
                             const std::string& value) {
  // Each callback shares one heap copy of the choice, made once by its caller, so a press acts on
  // that snapshot even after the caller's reference is gone; state is held by reference and must
  // outlive the callback.
  return [&state, choice, value] { state.toggle_pick(*choice, value); };
}

void chip_flow(CreateCtx& ctx, const Choice& choice, const ListFilter* filter) {
  const float s = Theme::get().scale;
  TTF_Font* font = ui::Fonts::get().font("story", 15.0f);
  const auto copy = std::make_shared<const Choice>(choice);
  // While the choice is full, only chips already selected stay clickable, so taking another option
  // needs a deselection first.
  const bool room = static_cast<int32_t>(choice.chosen.size()) < choice.count;
  float x = ctx.x;
  for (const ChoiceOption& option : choice.options) {
    if (!shown(ctx, filter, choice, option)) continue;
    const bool selected = is_chosen(choice, option.value);
    const bool weapon = choice.noun == "weapon";
    // Weapons show their detail inline and so get no tip; other options get a tip only when they
    // have detail.
    const std::string text =
        weapon && !option.detail.empty() ? option.label + " \xC2\xB7 " + option.detail : option.label;
    const float width = ui::measure(font, text) + (selected ? 46.0f : 32.0f) * s;
    // Wraps 42 pixels down when the chip would pass the right edge, unless it already starts the
    // line, so an over-wide chip still takes a line of its own.
    if (x + width > ctx.x + ctx.width && x > ctx.x) {
      ctx.y += 42.0f * s;
      x = ctx.x;
    }
    const bool clickable = selected || room;
    const std::string tip = option.detail.empty() || weapon ? std::string() : "**" + option.label + "** " + option.detail;
    chip(ctx.ui, text, x, ctx.y, selected, clickable, toggle(ctx.state, copy, option.value), tip);
    // A chip that takes no press keeps its explanation in a node of its own.
    if (!clickable && !tip.empty()) zone(ctx, SDL_FRect{x, ctx.y, width, 34.0f * s}, option.label, tip);
    x += width + 8.0f * s;
  }
  ctx.y += 42.0f * s;
}

ui::TextStyle summary_style() {
  ui::TextStyle style;
  style.size = 14.5f;
  style.line = 1.5f;
  style.para_gap = 0.35f;
  return style;
}

// Refers to the option in place, so a Row must not outlive the list it came from; full means the
// choice already has all its picks.
struct Row {
  const ChoiceOption& option;
  bool selected = false;
  bool full = false;
};

// One option's row at ctx.y; moves ctx.y past it.
void option_row(CreateCtx& ctx, const Choice& choice, const Row& row, const std::function<void()>& on_click) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui::Painter& painter = ctx.ui.painter;
  // The row's height is 46 scaled pixels plus the summary's wrapped height, computed whether or
  // not the row is on screen, so ctx.y advances by the same amount either way.
  const std::string summary = option_summary(choice, row.option);
  const float text_x = ctx.x + 34.0f * s;
  const ui::TextStyle style = summary_style();
  const ui::TextLayout layout = summary.empty()
                                    ? ui::TextLayout{}
                                    : ui::layout_text(ui::parse_markup(ui::smart_punctuation(summary)), style,
                                                      ctx.width - 46.0f * s);
  const SDL_FRect rect{ctx.x, ctx.y, ctx.width, 46.0f * s + layout.height};
  // In a full choice only the selected rows stay active, and they still take the press that
  // deselects.
  const bool active = row.selected || !row.full;
  const SDL_FRect& area = ctx.ui.area;
  const bool visible = rect.y < area.y + area.h && rect.y + rect.h > area.y;
  // Drawing is skipped outside the area, but an active row still registers its hit.
  if (visible) {
    const bool hovered = active && ctx.ui.hovered(rect);
    if (row.selected || hovered) {
      painter.fill_round_rect(rect, 8.0f * s,
                              row.selected ? theme.color(key::gold_bg, 0.55f) : theme.color(key::card_hover, 0.7f));
      painter.stroke_round_rect(rect, 8.0f * s, 1.0f * s, theme.color(key::gold, row.selected ? 0.6f : 0.25f));
    }
    painter.diamond(ctx.x + 16.0f * s, ctx.y + 22.0f * s, 5.0f * s, row.selected,
                    theme.color(row.selected ? key::gold : key::ink_faint));
    TTF_Font* label_font = ui::Fonts::get().font("story_bold", 16.0f);
    const ui::ColorKey ink = row.selected ? key::ink : row.full ? key::ink_faint : key::ink_dim;
    const float label_y = ctx.y + 10.0f * s;
    const float label_w = ui::draw_text(label_font, row.option.label, text_x, label_y, theme.color(ink), ui::kAlignLeft);
    if (!row.option.text.empty()) {
      TTF_Font* caps = ui::caps_font(10.5f);
      const float baseline = label_y + ui::ascent(label_font);
      // The option's text goes after the label in upper case, its caps top set so both share the
      // label's baseline.
      ui::draw_caps(ui::upper_ascii(row.option.text), text_x + label_w + 14.0f * s, baseline - ui::ascent(caps),
                    10.5f, theme.color(key::gold_dim), ui::kAlignLeft);
    }
    if (!summary.empty()) {
      ui::draw_layout(layout, style, text_x, ctx.y + 36.0f * s,
                      theme.color(row.selected ? key::ink_soft : key::ink_faint), -1.0f, area.y, area.y + area.h, 0.0f);
    }
  }
  // The whole explanation, where the row shows only its first sentence.
  const std::string tip =
      summary != row.option.detail ? "**" + row.option.label + "** " + row.option.detail : std::string();
  // A tip exists only when the summary is shorter than the detail, as for spells cut to one
  // sentence; an active row carries it as its node's description, an inactive visible one in a
  // separate zone.
  if (active) {
    ctx.ui.add_hit(rect,
                   ui::NodeSpec{.role = ui::Role::ListItem,
                                .name = row.option.label,
                                .value = row.option.text,
                                .states = row.selected ? ui::kSelected : uint8_t{0},
                                .action = ui::Action::Select,
                                .description = tip},
                   on_click);
  } else if (visible && !tip.empty()) {
    zone(ctx, rect, row.option.label, tip);
  }
  ctx.y = rect.y + rect.h + 6.0f * s;
}

// Who gives the character this now, in the player's words; empty when it is not known.
std::string now_given_by(const CreateState& state, const Choice& choice, const std::string& value) {
  // The background's skills and tools are checked first. After that, the first other choice
  // holding the value answers: by its step for class, background and species, and otherwise by its
  // source, which may itself be empty.
  const auto has = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  if (state.rules != nullptr) {
    const Json& background = find(state.rules->backgrounds, state.build.background);
    if (has(texts_of(member(background, "skills"))) || has(texts_of(member(background, "tools")))) {
      return "your background";
    }
  }
  for (const Choice& other : state.choices) {
    if (other.id == choice.id || !has(other.chosen)) continue;
    if (other.step == "class" || other.step == "background" || other.step == "species") return "your " + other.step;
    return other.source;
  }
  return {};
}

}  // namespace

std::vector<std::string> taken_back_notes(const CreateState& state, const Choice& choice) {
  std::vector<std::string> notes;
  // Notes each value stored for this choice in build.picks that is neither offered nor chosen now.
  // If Stealth was picked and is no longer offered because the background grants it, the note says
  // Stealth now comes from your background and asks for another of the choice's noun, or option
  // when it has none.
  const auto picked = state.build.picks.find(choice.id);
  if (picked == state.build.picks.end()) return notes;
  const std::string noun = choice.noun.empty() ? "option" : choice.noun;
  for (const std::string& value : picked->second) {
    const bool offered = std::any_of(choice.options.begin(), choice.options.end(),
                                     [&](const ChoiceOption& o) { return o.value == value; });
    if (offered || is_chosen(choice, value)) continue;
    const std::string by = now_given_by(state, choice, value);
    notes.push_back(by.empty() ? value + " can no longer be chosen here; choose another " + noun + "."
                               : value + " now comes from " + by + "; choose another " + noun + ".");
  }
  return notes;
}

std::string option_summary(const Choice& choice, const ChoiceOption& option) {
  if (choice.noun == "spell" || choice.noun == "cantrip") {
    // Spells and cantrips keep the detail only up to and including the first period followed by a
    // space, so Deals fire damage. Range 60 feet. becomes Deals fire damage.; with no such stop
    // the whole detail stays.
    const size_t stop = option.detail.find(". ");
    if (stop != std::string::npos) return option.detail.substr(0, stop + 1);
  }
  return option.detail;
}

float choice_rows(CreateCtx& ctx, const Choice& choice, bool full) {
  const float top = ctx.y;
  const ListFilter* filter = filter_for(ctx, choice);
  const auto copy = std::make_shared<const Choice>(choice);
  for (const ChoiceOption& option : choice.options) {
    if (!shown(ctx, filter, choice, option)) continue;
    option_row(ctx, choice, Row{option, is_chosen(choice, option.value), full}, toggle(ctx.state, copy, option.value));
  }
  return ctx.y - top;
}

float create_choice(CreateCtx& ctx, const Choice& choice) {
  const Theme& theme = Theme::get();
  const float top = ctx.y;
  section_header(ctx, choice.label, subtitle_of(choice));
  // A pick the rules took back (a skill a later step now gives) is told where it was.
  for (const std::string& note : taken_back_notes(ctx.state, choice)) {
    paragraph(ctx, note, 15.0f, theme.color(key::madder_text), true, 0);
    ctx.y += 8.0f * theme.scale;
  }
  if (choice.options.empty()) {
    const char* empty = choice.pending > 0 ? "These come from what you choose above; choose those first."
                                           : "Nothing to choose from here.";
    paragraph(ctx, empty, 14.5f, theme.color(key::ink_faint), true, 0);
  } else {
    const ListFilter* filter = filter_for(ctx, choice);
    // The filter box appears only for long lists, ahead of either layout.
    if (filter != nullptr) filter_box(ctx, choice);
    if (described_in_rows(choice)) {
      // Full once chosen reaches count, which makes the unselected rows inactive.
      choice_rows(ctx, choice, static_cast<int32_t>(choice.chosen.size()) >= choice.count);
    } else {
      chip_flow(ctx, choice, filter);
    }
  }
  ctx.y += 18.0f * theme.scale;
  // Returns the whole height the choice took, header, notes and trailing gap included.
  return ctx.y - top;
}

void step_choices(CreateCtx& ctx) {
  // Draws each choice of the current step in turn, stacked down ctx.y.
  for (const Choice* choice : ctx.state.choices_for_step(ctx.state.step)) create_choice(ctx, *choice);
}

}  // namespace vaun::client
