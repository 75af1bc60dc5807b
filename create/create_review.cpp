// The review the wake button's first press shows: who will wake, step by step,
// each part a way back to the step that made it, before the press that cannot
// be taken back.
#include "create/create_review.h"

#include "common/json_read.h"
#include "create/create_screen.h"
#include "create/level_up_screen.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vaun::client {

using ui::Theme;

namespace {

// An empty id reads "none chosen"; otherwise the entry's name, or the id itself when the entry has
// no name.
std::string entry_name(const JsonMap& map, const std::string& id) {
  return id.empty() ? std::string("none chosen") : text_or(find(map, id), "name", id);
}

// The entry in bold, then each of the step's choices with what it took; two
// lists of one name (the class's cantrips and a feat's) say whose each is.
std::string with_choices(const CreateState& state, CreateStep step, const std::string& head) {
  // Choices with neither options nor picks are left out.
  const std::vector<const Choice*> choices = state.choices_for_step(step);
  std::string text = head;
  for (const Choice* choice : choices) {
    if (choice->options.empty() && choice->chosen.empty()) continue;
    // A label counts as shared when another choice in the same step has the same label; then "
    // from <source>" is added, if the choice has a source.
    const bool shared = std::count_if(choices.begin(), choices.end(),
                                      [&](const Choice* other) { return other->label == choice->label; }) > 1;
    // A newline goes before each choice only when text already exists, so with an empty head the
    // first choice starts the text.
    if (!text.empty()) text += "\n";
    text += choice->label + (shared && !choice->source.empty() ? " from " + choice->source : "") + ": " +
            chosen_text(*choice);
  }
  return text;
}

// Each ability as "KEY score (modifier)", joined by middle dots.
std::string scores(const Character& c) {
  std::string text;
  for (const Ability ability : ALL_ABILITIES) {
    if (!text.empty()) text += "  \xC2\xB7  ";
    text += std::string(ability_key(ability)) + " " + std::to_string(c.score(ability)) + " (" +
            ui::signed_number(c.modifier(ability), true) + ")";
  }
  return text;
}

std::string who(const Build& build) {
  // The name is bold even when empty; alignment, appearance and belief follow on their own lines
  // only when they are set.
  std::string text = "**" + build.name + "**";
  for (const std::string* part : {&build.alignment, &build.appearance, &build.belief}) {
    if (!part->empty()) text += "\n" + *part;
  }
  return text;
}

}  // namespace

std::string made_summary(const Character& c) {
  return "Hit points " + std::to_string(c.hp_max) + "  \xC2\xB7  Armor class " + std::to_string(c.ac) +
         "  \xC2\xB7  Speed " + std::to_string(c.speed) + " ft.";
}

std::vector<ReviewRow> creation_review(const CreateState& state) {
  std::vector<ReviewRow> rows;
  // Without rules there are no rows, not even for steps that do not use them.
  if (state.rules == nullptr) return rows;
  const Rules& rules = *state.rules;
  const Build& build = state.build;
  // One row for each step, in step_list order.
  for (const CreateStep step : state.step_list()) {
    std::string value;
    switch (step) {
      case CreateStep::Class:
        value = with_choices(state, step, "**" + entry_name(rules.classes, build.class_) + "**");
        break;
      case CreateStep::Background:
        value = with_choices(state, step, "**" + entry_name(rules.backgrounds, build.background) + "**");
        break;
      case CreateStep::Species:
        value = with_choices(state, step, "**" + entry_name(rules.species, build.species) + "**");
        break;
      case CreateStep::Abilities:
        value = scores(state.character);
        break;
      case CreateStep::Gear:
        value = with_choices(state, step,
                             "Class option " + build.class_kit + ", background option " + build.background_kit);
        break;
      case CreateStep::Details:
        value = who(build);
        break;
      // Any other step shows only its choices, with no head line.
      default:
        value = with_choices(state, step, "");
        break;
    }
    rows.push_back(ReviewRow{step, std::string(step_name(step)), value});
  }
  return rows;
}

void CreateScreen::draw_review(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* title = ui::Fonts::get().font("display", 38.0f);
  ui::draw_text(title, "Before you wake", ctx.x, ctx.y, theme.color(ui::key::ink), ui::kAlignLeft);
  ctx.y += ui::line_height(title) + 10.0f * s;
  paragraph(ctx, made_summary(state.character), 16.0f, theme.color(ui::key::ink_dim), false, 0.0f);
  ctx.y += 18.0f * s;
  section_header(ctx, "What you chose", "click one to change it");
  for (const ReviewRow& row : creation_review(state)) {
    // A row's click goes through go_to(step), whereas the remaining list in the details step sets
    // state.step directly.
    review_row(ctx, row.label, row.value, [this, step = row.step] { go_to(step); });
  }
}

}  // namespace vaun::client
