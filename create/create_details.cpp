// The details step (name, alignment, appearance, belief) and the list of what is
// still to choose, which the details step shows until nothing is missing.
#include "create/create_screen.h"

#include "create/create_steps.h"
#include "rules/build.h"
#include "ui/edit_menu.h"
#include "ui/fonts.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace vaun::client {

using ui::Theme;

namespace {

// Captions drawn above the three fields, indexed by the same i that draw_details passes to
// field(i); the alignment chips are drawn between index 0 and index 1.
constexpr std::array<const char*, 3> kFieldLabels{"NAME", "APPEARANCE", "A BELIEF OR A WANT"};

// Shift+Enter is left to the field: a line break where the field takes one.
bool is_enter(const SDL_Event& event) {
  // The Making place's KeepField command counts as Enter only when Shift is not held; with Shift
  // down this returns false and the event reaches the focused field.
  return ui::is_command(event, ui::KeyPlace::Making, ui::Command::KeepField) && (event.key.mod & SDL_KMOD_SHIFT) == 0;
}

// The details field's node in the frame: the text field its box registers.
bool is_field(const ui::Node& node, const ui::InputBox& box) {
  // A node matches only when it is a text field and its id is node_id of the box's name; a node of
  // another role with that id does not count.
  return node.role == ui::Role::TextField && node.id == ui::node_id(box.name);
}

}  // namespace

// Copies the build's three texts into the fields, the opposite direction from sync_fields.
void CreateScreen::load_fields() {
  name_field.set_text(state.build.name);
  appearance_field.set_text(state.build.appearance);
  belief_field.set_text(state.build.belief);
}

void CreateScreen::sync_fields() {
  Build& build = state.build;
  // Returns early when nothing changed, so state.recompute runs only after an edit, even though
  // handle_details_event calls this after every event that reaches a field.
  if (name_field.text == build.name && appearance_field.text == build.appearance && belief_field.text == build.belief) {
    return;
  }
  // All three texts are written back before one recompute, so the derived state sees them
  // together.
  build.name = name_field.text;
  build.appearance = appearance_field.text;
  build.belief = belief_field.text;
  state.recompute();
}

bool CreateScreen::handle_details_event(const SDL_Event& event) {
  // Tab moves on as over any screen's controls; Enter moves on from a field too.
  if (is_enter(event)) {
    // Focus cycles 0, 1, 2, then back to 0, so Enter in the last field returns to the name;
    // returning true keeps that Enter from the field.
    focus = (focus + 1) % 3;
    return true;
  }
  // Any other event goes to the focused field; the sync runs whether or not the field used it, and
  // its early return keeps that cheap.
  const bool used = field(focus).handle_event(event);
  sync_fields();
  return used;
}

// Finds the node that field(i) registered in the most recent frame and returns its output rect; if
// that frame has no such node the result is an all-zero rect.
SDL_FRect CreateScreen::field_rect(int32_t i) {
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  for (const ui::Node& node : frame.nodes) {
    if (is_field(node, field(i))) return frame.output_rect(node);
  }
  return SDL_FRect{};
}

// A press lands on a field only when the node target_at finds there is one of the three; it then
// takes focus and returns true, and any other press leaves focus as it was.
bool CreateScreen::press_field(float x, float y) {
  const ui::Node* target = ui::frame_nodes().last().target_at(x, y);
  if (target == nullptr) return false;
  for (int32_t i = 0; i < 3; ++i) {
    if (!is_field(*target, field(i))) continue;
    focus = i;
    return true;
  }
  return false;
}

bool CreateScreen::handle_field_menu(const SDL_Event& event, float x, float y) {
  // Off the Details step, menu events go to the list filters, and only when the step shows a
  // filter box at all.
  if (state.step != Step::Details) return step_has_filter(state) && filter_menu_event(filters, event, x, y);
  // An open menu on the focused field takes the event first, so another field's menu cannot claim
  // a click meant for it.
  if (field(focus).menu.open) return field(focus).handle_menu_event(event, x, y);
  // Otherwise fields are tried in order 0 to 2, and the first whose menu uses the event becomes
  // the focused field.
  for (int32_t i = 0; i < 3; ++i) {
    if (field(i).handle_menu_event(event, x, y)) {
      focus = i;
      return true;
    }
  }
  return false;
}

// Uses the same step conditions as handle_field_menu, so the menus drawn are the ones that take
// events.
void CreateScreen::draw_field_menu(ui::Painter& painter, const SDL_FRect& bounds) {
  if (state.step == Step::Details) {
    ui::draw_edit_menu(painter, field(focus), bounds);
  } else if (step_has_filter(state)) {
    draw_filter_menu(painter, filters, bounds);
  }
}

void CreateScreen::draw_details(CreateCtx& ctx, float now) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* title = ui::Fonts::get().font("display", 38.0f);
  ui::draw_text(title, "Who you are", ctx.x, ctx.y, theme.color(ui::key::ink), ui::kAlignLeft);
  ctx.y += ui::line_height(title) + 18.0f * s;
  for (int32_t i = 0; i < 3; ++i) {
    ui::draw_caps(kFieldLabels[static_cast<size_t>(i)], ctx.x, ctx.y, 11.0f, theme.color(ui::key::ink_faint),
                  ui::kAlignLeft);
    ctx.y += 24.0f * s;
    ui::InputBox& box = field(i);
    // A field is at least 54*s tall and grows with its text: at scale 1, a box reporting 30 for
    // this width is drawn 54 tall.
    const SDL_FRect rect{ctx.x, ctx.y, ctx.width, std::max(box.height(ctx.width), 54.0f * s)};
    box.show_caret = i == focus;
    box.draw(ctx.ui.painter, rect, now);
    // The gold outline is stroked after the box is drawn, so it sits on top of the box's own edge.
    if (i == focus) ctx.ui.painter.stroke_round_rect(rect, 10.0f * s, s, theme.color(ui::key::gold, 0.6f));
    ctx.y += rect.h + 22.0f * s;
    if (i == 0) draw_alignments(ctx);
  }
  // The ready line appears only when neither the local nor the server problem list has anything;
  // either one brings up the list of what remains.
  if (state.problems.empty() && state.server_problems.empty()) {
    paragraph(ctx, "Everything is chosen. Wake when you are ready.", 16.0f, theme.color(ui::key::ink_dim), true, 0.0f);
  } else {
    draw_remaining(ctx);
  }
}

void CreateScreen::draw_alignments(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui::draw_caps("ALIGNMENT  (OPTIONAL)", ctx.x, ctx.y, 11.0f, theme.color(ui::key::ink_faint), ui::kAlignLeft);
  ctx.y += 26.0f * s;
  // Columns are a third of the width, capped at 210*s: at scale 1 a width of 900 gives 210, and a
  // width of 480 gives 160.
  const float pitch = std::min(ctx.width / 3.0f, 210.0f * s);
  for (size_t i = 0; i < ALIGNMENTS.size(); ++i) {
    const std::string alignment(ALIGNMENTS[i]);
    // Three chips per row: i = 4 lands in column 1 of row 1.
    const float x = ctx.x + static_cast<float>(i % 3) * pitch;
    const float y = ctx.y + static_cast<float>(i / 3) * 42.0f * s;
    const bool selected = state.build.alignment == alignment;
    // The alignment is captured by value because the loop's string is gone by the time the click
    // runs; pressing the selected chip clears the alignment, and any other chip replaces it.
    chip(ctx.ui, alignment, x, y, selected, true, [this, alignment, selected] {
      state.build.alignment = selected ? std::string() : alignment;
      state.recompute();
    });
  }
  // Leaves room for two rows of chips, at 0 and 42*s, plus 64*s, whatever the number of
  // alignments.
  ctx.y += (2.0f * 42.0f + 64.0f) * s;
}

void CreateScreen::draw_remaining(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  section_header(ctx, "Still to choose", "click one to go there");
  TTF_Font* font = ui::Fonts::get().font("story", 15.5f);
  // Each row is "Step:  text" in a hit rect padded 10*s to the left and 20*s wider than the line,
  // 32*s tall; a click sets state.step directly.
  auto row = [&](Step step, const std::string& text) {
    const std::string line = std::string(step_name(step)) + ":  " + text;
    const SDL_FRect rect{ctx.x - 10.0f * s, ctx.y - 4.0f * s, ui::measure(font, line) + 20.0f * s, 32.0f * s};
    if (ctx.ui.hovered(rect)) ctx.ui.painter.fill_round_rect(rect, 6.0f * s, theme.color(ui::key::card_hover));
    ui::draw_text(font, line, ctx.x, ctx.y, theme.color(ui::key::ink_dim), ui::kAlignLeft);
    ctx.ui.add_hit(rect, ui::NodeSpec{.role = ui::Role::Link, .name = line}, [this, step] { state.step = step; });
    ctx.y += 32.0f * s;
  };
  for (const Step step : state.step_list()) {
    for (const Choice* choice : state.choices_for_step(step)) {
      const int missing = picks_left(*choice);
      // Skipped: a choice with no options and nothing pending, or one with no picks left.
      if ((choice->options.empty() && choice->pending == 0) || missing <= 0) continue;
      const int wanted = choice->count + choice->pending;
      // The count is shown only when two or more picks are wanted in total: count 3, pending 0 and
      // 2 picks left give "label (2 more)", and count 1 gives the label alone.
      row(step, wanted >= 2 ? choice->label + " (" + std::to_string(missing) + " more)" : choice->label);
    }
    // The step's main pick is checked apart from its choices, since an empty class, background or
    // species is not one of those choices.
    if (step == Step::Class && state.build.class_.empty()) row(step, "choose a class");
    if (step == Step::Background && state.build.background.empty()) row(step, "choose a background");
    if (step == Step::Species && state.build.species.empty()) row(step, "choose a species");
    if (step == Step::Abilities && !state.step_done(step)) row(step, "finish your scores");
  }
  // The name is read from state.character rather than from state.build.
  if (state.character.name.empty()) row(Step::Details, "a name");
  // Server problems are shown as plain paragraphs, not links, so they lead to no step.
  for (const std::string& problem : state.server_problems) {
    paragraph(ctx, problem, 15.0f, theme.color(ui::key::madder_text), false, 0.0f);
  }
}

}  // namespace vaun::client
