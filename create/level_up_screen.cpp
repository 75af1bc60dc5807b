// The level-up screen: the creation state derives the next level against the
// live character, and this frame draws what changes and the choices it opens.
#include "create/level_up_screen.h"

#include "create/confirm_press.h"
#include "create/create_steps.h"
#include "create/sheet_beside.h"
#include "rules/build.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/key_bindings.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/text_edit.h"
#include "ui/theme.h"

#include <algorithm>
#include <optional>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// Heights and margins in unscaled pixels; every use multiplies by the theme's scale.
constexpr float kHeaderHeight = 110.0f;
constexpr float kFooterHeight = 92.0f;
constexpr float kMargin = 48.0f;
// The next level is capped here, so a character already at 20 reopens at 20.
constexpr int32_t kTopLevel = 20;

// A slot level the character lacked counts as 0, so a newly gained slot level always shows as a
// rise.
int32_t slot_max(const Character& c, int32_t level) {
  const auto it = c.spell_slots.find(level);
  return it == c.spell_slots.end() ? 0 : it->second.max;
}

// Picks still missing among the shown choices.
int32_t missing_picks(const std::vector<const Choice*>& choices) {
  int32_t missing = 0;
  // Sums each choice's remaining picks. For example, one choice short by 2 and one by 1 give 3.
  for (const Choice* choice : choices) missing += picks_left(*choice);
  return missing;
}

}  // namespace

// For example, hit points going from 20 to 27 and slots going from {1: 3} to {1: 4, 2: 2} list
// both slot levels, each followed by its new maximum.
std::string level_gain_text(const Character& before, const Character& after) {
  std::string text =
      "Hit points rise from " + std::to_string(before.hp_max) + " to " + std::to_string(after.hp_max);
  std::string slots;
  for (const auto& [level, use] : after.spell_slots) {
    // Slot levels that stayed the same or dropped are skipped; only rises are listed.
    if (use.max <= slot_max(before, level)) continue;
    if (!slots.empty()) slots += ", ";
    slots += "level " + std::to_string(level) + " \xC3\x97" + std::to_string(use.max);
  }
  if (!slots.empty()) text += ".  Spell slots: " + slots;
  return text;
}

std::vector<const Feature*> new_features(const Character& before, const Character& after) {
  std::vector<const Feature*> found;
  for (const Feature& feature : after.features) {
    // A feature counts as held only when a match in both name and text exists, so a feature whose
    // text changed is listed as new.
    const bool held = std::any_of(before.features.begin(), before.features.end(), [&](const Feature& old) {
      return old.name == feature.name && old.text == feature.text;
    });
    // The pointers point into after.features and are valid only while that character is unchanged.
    if (!held) found.push_back(&feature);
  }
  return found;
}

Json picks_json(const Build& build) {
  Json picks = Json::object();
  for (const auto& [id, list] : build.picks) picks[id] = list;
  return picks;
}

std::string level_up_label(const LevelUpScreen& screen) {
  const std::string label = "BECOME LEVEL " + std::to_string(screen.state.build.level);
  return confirm_label(label, screen.confirming);
}

std::string level_up_message(const LevelUpScreen& screen) {
  if (screen.confirming) return "Your choices are final.";
  // Problems other than missing picks give no message, since the count would then be 0.
  if (screen.state.problems.empty()) return "";
  const int32_t missing = missing_picks(screen.level_choices());
  if (missing <= 0) return "";
  return std::to_string(missing) + (missing == 1 ? " choice" : " choices") + " left above.";
}

std::string chosen_text(const Choice& choice) {
  std::string text;
  for (const std::string& value : choice.chosen) {
    const auto option = std::find_if(choice.options.begin(), choice.options.end(),
                                     [&](const ChoiceOption& o) { return o.value == value; });
    if (!text.empty()) text += ", ";
    // A value that matches no option is shown raw instead of dropped.
    text += option != choice.options.end() ? option->label : value;
  }
  return text.empty() ? "nothing chosen" : text;
}

bool LevelUpScreen::open(const Rules* rules, const Json& build, const Character& character) {
  // Null rules, a build that is not an object, or a build read_build rejects each leave the screen
  // as it was and return false.
  if (rules == nullptr || !build.is_object()) return false;
  std::string error;
  std::optional<Build> read = read_build(build, error);
  if (!read) return false;
  // The screen keeps its own copy, and state.live_character points at that copy, so the pointer
  // lasts as long as the screen does.
  live = character;
  state = CreateState{};
  state.rules = rules;
  state.build = std::move(*read);
  state.build.level = std::min(live.level + 1, kTopLevel);
  // A rolled build keeps its base scores as the rolls, so recompute has them.
  if (state.build.method == "rolled") state.rolled = state.build.base;
  state.live_character = &live;
  // Runs only after rules, build, level and the live character are all set, because the choices
  // and problems derive from them.
  state.recompute();
  confirming = false;
  scroll.offset = scroll.target = 0.0f;
  filters.clear();
  choice_tops.clear();
  back_to.clear();
  kept.clear();
  // Seeding kept means a choice shown at open stays listed after its last pick is made.
  for (const Choice* choice : level_choices()) kept.insert(choice->id);
  return true;
}

std::vector<const Choice*> LevelUpScreen::level_choices() const {
  // Choices are matched to the level by a substring of their id. For example, level 5 looks for
  // "L5/".
  const std::string tag = "L" + std::to_string(state.build.level) + "/";
  std::vector<const Choice*> shown;
  for (const Choice& choice : state.choices) {
    const bool this_level = choice.id.find(tag) != std::string::npos;
    // A choice from an earlier level is listed only while it still lacks picks and has options or
    // pending picks.
    const bool open_still = picks_left(choice) > 0 && (!choice.options.empty() || choice.pending > 0);
    if (this_level || open_still || kept.contains(choice.id)) shown.push_back(&choice);
  }
  return shown;
}

void LevelUpScreen::draw(ui::Painter& painter, const Model& model, const SDL_FRect& area, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float sheet_width = theme.px(key::sheet_width);
  // On a narrow area the sheet is hidden and the main column takes the full width.
  narrow = area.w < theme.px(key::narrow_below);
  const float main_width = narrow ? area.w : area.w - sheet_width;
  // Cleared each frame, so click_hits in handle_event sees only the targets of the frame last
  // drawn.
  hits.clear();
  CreateUi ui{painter, mouse_x, mouse_y, SDL_FRect{area.x, area.y, main_width, area.h}, &hits};

  const float left = area.x + kMargin * s;
  ui::draw_caps("LEVEL UP", left, area.y + 22.0f * s, 11.0f, theme.color(key::gold), ui::kAlignLeft);
  const std::string title = state.character.class_ + " " + std::to_string(state.character.level);
  ui::draw_text(ui::Fonts::get().font("display", 40.0f), title, left, area.y + 40.0f * s, theme.color(key::ink),
                ui::kAlignLeft);

  body_rect = SDL_FRect{area.x, area.y + kHeaderHeight * s, main_width, area.h - (kHeaderHeight + kFooterHeight) * s};
  // The column is capped at 860 scaled pixels and centred within the main width.
  const float column = std::min(main_width - 2.0f * kMargin * s, 860.0f * s);
  begin_filter_frame(filters);
  ui.scroll_region(body_rect, scroll, state, &filters, [&](CreateCtx& ctx) {
    ctx.x = area.x + (main_width - column) / 2.0f;
    ctx.width = column;
    if (confirming) {
      draw_review(ctx);
    } else {
      // The body's top minus the scroll offset converts ctx.y into positions within the content,
      // which choice_tops stores.
      draw_choices(ctx, model, body_rect.y - scroll.offset);
    }
  });
  // A review row led back here: the body eases to the choice it named.
  if (!back_to.empty() && !confirming) {
    // choice_tops is filled during this draw, so the scroll target uses this frame's positions.
    // back_to is then cleared, so the jump happens only once.
    if (const auto at = choice_tops.find(back_to); at != choice_tops.end()) {
      scroll.target = std::clamp(at->second - 12.0f * s, 0.0f, scroll.max_offset());
    }
    back_to.clear();
  }
  draw_footer(ui, SDL_FRect{area.x, area.y + area.h - kFooterHeight * s, main_width, kFooterHeight * s});
  draw_filter_menu(painter, filters, SDL_FRect{area.x, area.y, main_width, area.h});

  ui::Glossary& glossary = ui::Glossary::get();
  // -1 places no glossary side panel when narrow.
  glossary.side_left = narrow ? -1.0f : area.x + main_width;
  glossary.side_content_right = narrow ? -1.0f : area.x + 0.7f * main_width;
  if (narrow) {
    sheet_rect = SDL_FRect{};
    return;
  }
  sheet_rect = SDL_FRect{area.x + main_width, area.y, sheet_width, area.h};
  preview_model.has_character = true;
  preview_model.character = state.character;
  sheet.draw(painter, preview_model, sheet_rect, now, dt);
}

void LevelUpScreen::draw_choices(CreateCtx& ctx, const Model& model, float origin) {
  const Theme& theme = Theme::get();
  const std::vector<const Choice*> shown = level_choices();
  // Every choice drawn is added to kept, so it stays listed once it is filled.
  for (const Choice* choice : shown) kept.insert(choice->id);
  keep_filter_focus(filters, shown);
  draw_summary(ctx);
  choice_tops.clear();
  for (const Choice* choice : shown) {
    // The choice's top within the content, which the draw method uses to scroll back to it.
    choice_tops[choice->id] = ctx.y - origin;
    create_choice(ctx, *choice);
  }
  for (const std::string& problem : model.level_problems) {
    paragraph(ctx, problem, 15.0f, theme.color(key::madder_text), false, 0.0f);
  }
}

// Before the second press: what the level gives and every pick, each a way back.
void LevelUpScreen::draw_review(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  section_header(ctx, "What level " + std::to_string(state.character.level) + " gives you", "");
  paragraph(ctx, level_gain_text(live, state.character), 16.0f, theme.color(key::ink), false, 0.0f);
  std::string named;
  for (const Feature* feature : new_features(live, state.character)) {
    named += (named.empty() ? "" : ", ") + feature->name;
  }
  if (!named.empty()) paragraph(ctx, "New: " + named + ".", 15.0f, theme.color(key::ink_soft), false, 0.0f);
  ctx.y += 22.0f * s;
  section_header(ctx, "Your choices", "click one to change it");
  for (const Choice* choice : level_choices()) {
    // The id is captured by value, and the callback runs later, from click_hits in handle_event.
    review_row(ctx, choice->label, chosen_text(*choice), [this, id = choice->id] {
      confirming = false;
      back_to = id;
    });
  }
  ctx.y += 8.0f * s;
}

void LevelUpScreen::draw_summary(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  section_header(ctx, "What level " + std::to_string(state.character.level) + " gives you", "");
  paragraph(ctx, level_gain_text(live, state.character), 16.0f, theme.color(key::ink), false, 0.0f);
  ctx.y += 14.0f * s;
  TTF_Font* name_font = ui::Fonts::get().font("story_bold", 16.5f);
  for (const Feature* feature : new_features(live, state.character)) {
    ui::draw_text(name_font, feature->name, ctx.x, ctx.y, theme.color(key::ink), ui::kAlignLeft);
    ctx.y += 26.0f * s;
    paragraph(ctx, feature->text, 15.0f, theme.color(key::ink_soft), false, 0.0f);
    ctx.y += 12.0f * s;
  }
  ctx.y += 8.0f * s;
}

void LevelUpScreen::draw_footer(CreateUi& ui, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui.painter.fill_rect(SDL_FRect{rect.x + kMargin * s, rect.y, rect.w - 2.0f * kMargin * s, s},
                       theme.color(key::edge, 0.6f));
  // Centres a band 42 scaled pixels tall in the footer.
  const float by = rect.y + (rect.h - 42.0f * s) / 2.0f;
  pill_button(ui, "BACK TO THE STORY", rect.x + kMargin * s, by, false, true, ui::kAlignLeft, [this] {
    confirming = false;
    if (on_cancel) on_cancel();
  });
  // The confirm button is enabled only when the build has no problems.
  const bool ready = state.problems.empty();
  const SDL_FRect button =
      pill_button(ui, level_up_label(*this), rect.x + rect.w - kMargin * s, by, true, ready, ui::kAlignRight,
                  [this] { press_confirm(); });
  const std::string message = level_up_message(*this);
  if (!message.empty()) {
    ui::draw_text(ui::Fonts::get().font("story_italic", 14.5f), message, button.x - 16.0f * s, by + 11.0f * s,
                  theme.color(key::ink_faint), ui::kAlignRight);
  }
}

void LevelUpScreen::press_confirm() {
  if (!confirming) {
    // Taking the press back returns here.
    offset_before_review_ = scroll.target;
    content_before_review_ = scroll.content;
  }
  // on_confirm receives the picks only when press_to_confirm reports the press as the final one.
  if (press_to_confirm(confirming, scroll) && on_confirm) on_confirm(picks_json(state.build));
}

void LevelUpScreen::cancel_confirm() {
  if (!confirming) return;
  confirming = false;
  // The page under the review is as long as it was: the place is kept whole.
  scroll.content = content_before_review_;
  // Offset and target are both set, so the view returns at once instead of easing.
  scroll.offset = scroll.target = offset_before_review_;
}

bool LevelUpScreen::handle_event(const SDL_Event& event, float x, float y) {
  // Stored for the next draw, whose CreateUi judges hover with it.
  mouse_x = x;
  mouse_y = y;
  // The filter menu is served first and never during the review.
  if (!confirming && filter_menu_event(filters, event, x, y)) return true;
  const bool over_sheet = !narrow && ui::contains(sheet_rect, x, y);
  // A returned answer ends handling; an empty one lets the event fall through.
  if (const std::optional<bool> answer = sheet_beside_event(sheet, event, x, y, over_sheet)) return *answer;
  switch (event.type) {
    case SDL_EVENT_MOUSE_WHEEL:
      // Scrolls only over the body, yet the wheel is consumed anywhere.
      if (ui::contains(body_rect, x, y)) scroll.scroll_by(60.0f * Theme::get().scale * event.wheel.y);
      return true;
    case SDL_EVENT_KEY_DOWN:
      if (ui::is_command(event, ui::KeyPlace::Making, ui::Command::Dismiss)) {
        // Escape first empties a typed filter; only with nothing typed, or during the review, does
        // it take back the confirm press.
        if (ListFilter* typed = filters.focused(); typed != nullptr && !typed->text.empty() && !confirming) {
          ui::clear_words(*typed);
        } else {
          cancel_confirm();
        }
        return true;
      }
      return !confirming && filter_handle_event(filters, event);
    case SDL_EVENT_TEXT_INPUT:
      return !confirming && filter_handle_event(filters, event);
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      if (over_sheet) return sheet.handle_event(event, x, y);
      if (click_hits(hits, x, y)) return true;
      // A press on no target takes back the confirm press and is left unhandled.
      cancel_confirm();
      return false;
    default:
      return false;
  }
}

}  // namespace vaun::client
