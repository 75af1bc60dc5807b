/*
 * Draws the abilities step top to bottom, advancing ctx.y: method chips with their hint, a header
 * row, six ability rows, the +1-to-three chip, the auto-place chip and the step's problems. Each
 * row's base cell follows the method (a point-buy stepper, a swap chip, or nothing while a roll is
 * awaited), its bonus chips appear only on abilities the background allows, and its total is read
 * from the computed character. Presses reach CreateState through callbacks that call its setters.
 * swap_pick lives with the caller, so a first pick outlasts this call, and ability_columns narrows
 * the table to the body.
 */
#include "create/create_abilities.h"

#include "common/json_read.h"
#include "create/create_state.h"
#include "rules/build.h"
#include "rules/character.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <string>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

// The score problems start with the step's name; the step shows them without it.
constexpr std::string_view kProblemStep = "Abilities";
constexpr size_t kProblemPrefixSize = 11;  // "Abilities: "


// Budget minus what the current scores cost; a negative cost counts as zero, so the result never
// exceeds the budget, and a cost of 20 leaves the budget less 20.
int points_left(const Scores& base) { return kPointBuyBudget - std::max(point_buy_cost(base), 0); }

// Anything other than standard or point buy gets the rolled wording, which changes once
// state.rolled says the server's scores have arrived.
std::string_view method_hint(const CreateState& state) {
  const std::string& method = state.build.method;
  if (method == "standard") return "Six scores to place: 15, 14, 13, 12, 10 and 8. Click two scores to swap them.";
  if (method == "point_buy") {
    return "Every score starts at 8. Spend 27 points: each point up to 13 costs 1, then 14 and 15 cost 2 each.";
  }
  if (state.rolled) {
    return "The server rolled these once, with honest dice: they are yours for good. Click two to swap them.";
  }
  return "The server rolls 4d6 six times and keeps the best three dice of each. Once only: no rerolls.";
}

// Lays the method chips out left to right, each at the width chip returns plus an 8-pixel gap.
// Each press lambda holds its own copies of on_roll and the method name, so it does not point into
// this call's locals.
void methods(CreateCtx& ctx, const std::function<void()>& on_roll) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  CreateState& state = ctx.state;
  float x = ctx.x;
  for (const auto& [value, label] : kScoreMethods) {
    const auto pick = [&state, on_roll, method = std::string(value)] {
      // The server is asked only while no roll has come back and a callback was given; the method
      // is set either way.
      if (method == "rolled" && !state.rolled && on_roll) on_roll();
      state.set_method(method);
    };
    x += chip(ctx.ui, label, x, ctx.y, state.build.method == value, true, pick) + 8.0f * s;
  }
  ctx.y += 50.0f * s;
  paragraph(ctx, method_hint(state), 15.0f, theme.color(key::ink_dim), true, 0);
  if (state.build.method == "point_buy") {
    const int left = points_left(state.build.base);
    // Faint at zero, gold while points remain to spend.
    ui::draw_caps(std::to_string(left) + " POINTS LEFT", ctx.x, ctx.y + 6.0f * s, 11.5f,
                  theme.color(left == 0 ? key::ink_faint : key::gold), ui::kAlignLeft);
    ctx.y += 30.0f * s;
  }
  ctx.y += 18.0f * s;
}

// A round button of the point-buy stepper.
void step_button(CreateCtx& ctx, std::string_view glyph, std::string_view name, const SDL_FRect& rect, bool enabled,
                 std::function<void()> on_click) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool hovered = enabled && ctx.ui.hovered(rect);
  const SDL_FColor fill = !enabled ? theme.color(key::tile, 0.4f)
                                   : theme.color(hovered ? key::card_hover : key::tile);
  ctx.ui.painter.fill_round_rect(rect, 17.0f * s, fill);
  ctx.ui.painter.stroke_round_rect(rect, 17.0f * s, 1.0f * s, theme.color(key::edge, enabled ? 1.0f : 0.3f));
  TTF_Font* font = ui::Fonts::get().font("numbers", 19.0f);
  ui::draw_text(font, glyph, rect.x + rect.w / 2.0f, rect.y + (rect.h - ui::line_height(font)) / 2.0f,
                theme.color(key::gold, enabled ? 1.0f : 0.3f), ui::kAlignCenter);
  // An enabled button registers a hit with its callback; a disabled one takes no press but still
  // enters the frame's nodes, marked disabled, with an id derived from its name under the button
  // role's id.
  if (enabled) {
    ctx.ui.add_hit(rect, ui::NodeSpec{.role = ui::Role::Button, .name = name}, std::move(on_click));
  } else {
    ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id(name, ui::node_id(ui::role_name(ui::Role::Button))),
                                       .role = ui::Role::Button,
                                       .name = name,
                                       .rect = rect,
                                       .states = ui::kDisabled,
                                       .action = ui::Action::Press});
  }
}

void centred_number(int value, float cx, float y, float h) {
  TTF_Font* font = ui::Fonts::get().font("numbers", 19.0f);
  ui::draw_text(font, std::to_string(value), cx, y + (h - ui::line_height(font)) / 2.0f,
                Theme::get().color(key::ink), ui::kAlignCenter);
}

void point_buy_cell(CreateCtx& ctx, int i, float x, float y) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  CreateState& state = ctx.state;
  const Scores& base = state.build.base;
  const int score = base[static_cast<size_t>(i)];
  Scores raised = base;
  raised[static_cast<size_t>(i)] = std::min(score + 1, kPointBuyMax);
  // The price of the next point is the cost of the scores with this one raised, capped at
  // kPointBuyMax, minus their current cost: if the raised set costs 9 and the current set 7, next
  // is 2. At the cap the raised set equals the current one, so next is 0 and the cost note is not
  // drawn.
  const int next = point_buy_cost(raised) - point_buy_cost(base);
  const float size = 34.0f * s;
  const std::string_view ability = ABILITY_NAMES[static_cast<size_t>(i)];
  step_button(ctx, "\xE2\x88\x92", "Lower " + std::string(ability), SDL_FRect{x, y, size, size}, score > kPointBuyMin,
              [&state, i] { state.adjust_point_buy(i, -1); });
  // Raise is live only below the cap and when the next point fits in what is left; Lower is live
  // only above kPointBuyMin.
  step_button(ctx, "+", "Raise " + std::string(ability), SDL_FRect{x + 92.0f * s, y, size, size},
              score < kPointBuyMax && next <= points_left(base), [&state, i] { state.adjust_point_buy(i, 1); });
  centred_number(score, x + 63.0f * s, y, size);
  if (score < kPointBuyMax) {
    ui::draw_text(ui::Fonts::get().font("ui", 11.5f), "+1 costs " + std::to_string(next), x + 63.0f * s,
                  y + 36.0f * s, theme.color(key::ink_faint), ui::kAlignCenter);
  }
}

void swap_cell(CreateCtx& ctx, int i, float x, float y, int32_t& swap_pick) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // Starts 30 scaled pixels into the column, under the SCORE header drawn at the same offset.
  const SDL_FRect rect{x + 30.0f * s, y, 66.0f * s, 34.0f * s};
  const bool picked = swap_pick == i;
  const bool hovered = ctx.ui.hovered(rect);
  ctx.ui.painter.fill_round_rect(rect, 17.0f * s,
                                 theme.color(picked ? key::gold_bg : hovered ? key::card_hover : key::tile));
  ctx.ui.painter.stroke_round_rect(rect, 17.0f * s, 1.0f * s,
                                   picked ? theme.color(key::gold, 0.9f) : theme.color(key::edge));
  centred_number(ctx.state.build.base[static_cast<size_t>(i)], rect.x + rect.w / 2.0f, y, rect.h);
  const std::string score = std::to_string(ctx.state.build.base[static_cast<size_t>(i)]);
  // A toggle, so that the score picked for a swap is read as picked until the second press.
  ctx.ui.add_hit(rect,
                 ui::NodeSpec{.role = ui::Role::Chip,
                              .name = ABILITY_NAMES[static_cast<size_t>(i)],
                              .value = score,
                              .states = picked ? ui::kSelected : uint8_t{0},
                              .action = ui::Action::Toggle},
                 [&state = ctx.state, &swap_pick, i] {
    // Swaps in two presses: with swap_pick at -1, pressing 2 stores 2, then pressing 4 swaps 2 and
    // 4 and sets it back to -1. Pressing the picked cell again only clears the pick.
    if (swap_pick >= 0 && swap_pick != i) state.swap_scores(swap_pick, i);
    swap_pick = swap_pick == -1 ? i : -1;
  });
}

void base_cell(CreateCtx& ctx, int i, float x, float y, int32_t& swap_pick) {
  // Point buy gets the stepper; standard, any other method, or rolled after the server's scores
  // arrived gets the swap chip; rolled before that draws nothing.
  if (ctx.state.build.method == "point_buy") {
    point_buy_cell(ctx, i, x, y);
  } else if (ctx.state.build.method != "rolled" || ctx.state.rolled) {
    swap_cell(ctx, i, x, y, swap_pick);
  }
}

void bonus_cell(CreateCtx& ctx, int i, float x, float y, const std::vector<int>& allowed) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // An ability the background may not raise shows a placeholder glyph and takes no press.
  if (std::find(allowed.begin(), allowed.end(), i) == allowed.end()) {
    ui::draw_text(ui::Fonts::get().font("story_italic", 14.0f), "\xE2\x80\x94", x + 40.0f * s, y + 6.0f * s,
                  theme.color(key::ink_faint), ui::kAlignLeft);
    return;
  }
  CreateState& state = ctx.state;
  const int bonus = state.build.bonus[static_cast<size_t>(i)];
  // Each row has a +2 and a +1: the ability said with them tells the rows apart when read aloud.
  const std::string ability(ABILITY_NAMES[static_cast<size_t>(i)]);
  // The +1 chip follows the +2 chip's returned width plus 6 pixels; each shows as selected when
  // the stored bonus equals its value.
  const float w = chip(ctx.ui, "+2", x, y, bonus == 2, true, [&state, i] { state.set_bonus(i, 2); }, {},
                       "+2 to " + ability);
  chip(ctx.ui, "+1", x + w + 6.0f * s, y, bonus == 1, true, [&state, i] { state.set_bonus(i, 1); }, {},
       "+1 to " + ability);
}

void ability_row(CreateCtx& ctx, int i, const AbilityColumns& c, int32_t& swap_pick, const std::vector<int>& allowed) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float y = ctx.y;
  ctx.ui.painter.fill_rect(SDL_FRect{ctx.x, y - 6.0f * s, ctx.width, 1.0f * s}, theme.color(key::edge, 0.5f));
  TTF_Font* name_font = ui::Fonts::get().font("story", 17.0f);
  const auto slot_i = static_cast<size_t>(i);
  ui::draw_text(name_font, ABILITY_NAMES[slot_i], c.name, y + 5.0f * s, theme.color(key::ink), ui::kAlignLeft);
  if (is_main_ability(ctx.state, i)) {
    TTF_Font* caps = ui::caps_font(10.0f);
    const float baseline = y + 5.0f * s + ui::ascent(name_font);
    // Beside the name where the table has room, else under it.
    const float main_x = c.main_below ? c.name : c.name + 124.0f * s;
    // Below the name, the label sits under the name's line; beside it, its top is set so the caps
    // share the name's baseline.
    const float main_top = c.main_below ? y + 7.0f * s + ui::line_height(name_font) : baseline - ui::ascent(caps);
    ui::draw_caps("MAIN", main_x, main_top, 10.0f, theme.color(key::gold_dim), ui::kAlignLeft);
    const SDL_FRect zone{main_x - 4.0f * s, c.main_below ? main_top - 4.0f * s : y, 50.0f * s, 34.0f * s};
    const SDL_FRect& area = ctx.ui.area;
    // The tip is registered only when its whole zone lies inside the ui area, so a label scrolled
    // partly away gets none.
    if (zone.y >= area.y && zone.y + zone.h <= area.y + area.h) {
      ui::add_tip("MAIN", "", zone,
                  "**Main ability** Your class works best with a high score here: its attacks, spells or features "
                  "use it.");
    }
  }
  base_cell(ctx, i, c.score, y, swap_pick);
  bonus_cell(ctx, i, c.bonus, y, allowed);
  // Read from the computed character rather than summed from the cells drawn in this row.
  const int total = ctx.state.character.abilities[slot_i];
  ui::draw_text(ui::Fonts::get().font("numbers_big", 24.0f), std::to_string(total), c.total + 20.0f * s, y,
                theme.color(key::ink), ui::kAlignCenter);
  ui::draw_text(ui::Fonts::get().font("numbers", 15.0f), ui::signed_number(ability_mod(total)),
                c.total + 58.0f * s, y + 7.0f * s, theme.color(key::ink_dim), ui::kAlignLeft);
}

// The +1/+1/+1 form is recognised by exactly three +1s: {0,1,1,0,1,0} counts, while {2,1,0,0,0,0}
// does not.
bool spread_form(const Scores& bonus) { return std::count(bonus.begin(), bonus.end(), 1) == 3; }

}  // namespace

AbilityColumns ability_columns(float x, float width, float s) {
  // Natural gaps between the columns' starts and the least each can give up to:
  // a name with no label beside it, the point-buy stepper, the two bonus chips.
  constexpr std::array<float, 3> kGaps{210.0f, 150.0f, 170.0f};
  constexpr std::array<float, 3> kLeast{130.0f, 136.0f, 125.0f};
  const float natural = kGaps[0] + kGaps[1] + kGaps[2] + kAbilityTotalWidth;
  const float least = kLeast[0] + kLeast[1] + kLeast[2] + kAbilityTotalWidth;
  // Width is divided by the scale, so the comparison happens in unscaled pixels. The natural span
  // is 210+150+170+90 = 620 and the least is 130+136+125+90 = 481, so t runs from 0 to 1 as
  // width/s goes from 481 to 620. At width/s 550, t is about 0.50, giving gaps of about 170, 143
  // and 147 before scaling.
  const float t = std::clamp((width / s - least) / (natural - least), 0.0f, 1.0f);
  std::array<float, 3> gap{};
  for (size_t i = 0; i < gap.size(); ++i) gap[i] = (kLeast[i] + t * (kGaps[i] - kLeast[i])) * s;
  AbilityColumns c;
  c.name = x;
  c.score = x + gap[0];
  c.bonus = c.score + gap[1];
  c.total = c.bonus + gap[2];
  // The first gap drops below 175 when t is below 0.5625, that is, in a body narrower than about
  // 559 unscaled pixels.
  c.main_below = gap[0] < 175.0f * s;
  return c;
}

bool is_main_ability(const CreateState& state, int ability) {
  // No rules, or a class that is missing or is not an object, means no main ability. primary may
  // be one name or a list of names, and each is matched through ability_index.
  if (state.rules == nullptr) return false;
  const Json& cls = find(state.rules->classes, state.build.class_);
  if (!cls.is_object()) return false;
  const Json& primary = member(cls, "primary");
  if (primary.is_string()) return ability_index(primary.get_ref<const std::string&>()) == ability;
  for (const std::string& text : texts_of(primary)) {
    if (ability_index(text) == ability) return true;
  }
  return false;
}

std::vector<int> allowed_bonus_abilities(const CreateState& state) {
  std::vector<int> allowed;
  if (state.rules == nullptr) return allowed;
  const Json& background = find(state.rules->backgrounds, state.build.background);
  for (const std::string& text : texts_of(member(background, "ability_options"))) {
    // Names that ability_index does not recognise, giving a negative index, are dropped. With no
    // rules the list is empty, which also disables the +1-to-three chip.
    if (const int i = ability_index(text); i >= 0) allowed.push_back(i);
  }
  return allowed;
}

void create_abilities(CreateCtx& ctx, const std::function<void()>& on_roll, int32_t& swap_pick) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* title = ui::Fonts::get().font("display", 38.0f);
  ui::draw_text(title, "Abilities", ctx.x, ctx.y, theme.color(key::ink), ui::kAlignLeft);
  ctx.y += ui::line_height(title) + 14.0f * s;
  methods(ctx, on_roll);

  const AbilityColumns c = ability_columns(ctx.x, ctx.width, s);
  const SDL_FColor faint = theme.color(key::ink_faint);
  ui::draw_caps("ABILITY", c.name, ctx.y, 11.0f, faint, ui::kAlignLeft);
  ui::draw_caps("SCORE", c.score + 30.0f * s, ctx.y, 11.0f, faint, ui::kAlignLeft);
  ui::draw_caps("BACKGROUND", c.bonus, ctx.y, 11.0f, faint, ui::kAlignLeft);
  ui::draw_caps("TOTAL", c.total, ctx.y, 11.0f, faint, ui::kAlignLeft);
  ctx.y += 28.0f * s;
  const std::vector<int> allowed = allowed_bonus_abilities(ctx.state);
  for (int i = 0; i < 6; ++i) {
    ability_row(ctx, i, c, swap_pick, allowed);
    ctx.y += 52.0f * s;
  }
  ctx.y += 6.0f * s;

  CreateState& state = ctx.state;
  // Under the bonus chips, wherever the columns closed up to.
  chip(ctx.ui, "Or +1 to all three", c.bonus, ctx.y, spread_form(state.build.bonus), !allowed.empty(),
       [&state] { state.spread_bonus(); });
  ctx.y += 56.0f * s;
  // Offered only once a class is chosen and outside point buy. The press recomputes right after
  // placing, so the totals follow the new order.
  if (!state.build.class_.empty() && state.build.method != "point_buy") {
    chip(ctx.ui, "Put my best scores where my class needs them", ctx.x, ctx.y, false, true, [&state] {
      state.place_scores();
      state.recompute();
    });
    ctx.y += 56.0f * s;
  }
  for (const std::string& problem : state.problems) {
    if (problem.starts_with(kProblemStep)) {
      // Problems for this step are shown with their 11-character prefix cut off; one no longer
      // than the prefix yields an empty paragraph, so substr is never given a start past the end.
      paragraph(ctx, problem.size() > kProblemPrefixSize ? problem.substr(kProblemPrefixSize) : "", 15.0f,
                theme.color(key::madder_text), true, 0);
    }
  }
}

}  // namespace vaun::client
