// The creation screen's frame: where the rail, the body, the footer and the
// sheet go each frame, and which of them gets each window event.
#include "create/create_screen.h"

#include "common/text.h"
#include "create/confirm_press.h"
#include "create/create_abilities.h"
#include "create/create_gear.h"
#include "create/create_steps.h"
#include "create/sheet_beside.h"
#include "rules/build.h"
#include "ui/fonts.h"
#include "ui/key_bindings.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/text_edit.h"
#include "ui/theme.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace vaun::client {

using ui::Theme;

namespace {

constexpr float kRailHeight = 104.0f;
constexpr float kFooterHeight = 92.0f;
constexpr float kMargin = 48.0f;

bool two_columns(CreateStep step) {
  return step == CreateStep::Class || step == CreateStep::Background || step == CreateStep::Species;
}

// The step the footer's NEXT leads to; the first when the current one is not listed.
CreateStep step_after(const std::vector<CreateStep>& steps, CreateStep step) {
  const auto at = std::find(steps.begin(), steps.end(), step);
  if (at != steps.end() && at + 1 != steps.end()) return *(at + 1);
  return steps.empty() ? CreateStep::Class : steps.front();
}

}  // namespace

CreateScreen::CreateScreen() {
  struct FieldSetup {
    ui::InputBox* box;
    // kFallbackOrder is walked after the class's primaries and skips any ability already placed,
    // so each ability gets exactly one score.
    const char* name;
    const char* placeholder;
    size_t max_bytes;
  };
  const std::array<FieldSetup, 3> setup{{
      {&name_field, "Name", "A name the world will know you by", kNameLimit},
      {&appearance_field, "Appearance", "What people notice first (optional)", kAppearanceLimit},
      {&belief_field, "Belief", "Something you believe, or want (optional)", kBeliefLimit},
  }};
  for (int32_t i = 0; i < 3; ++i) {
    ui::InputBox& box = *setup[static_cast<size_t>(i)].box;
    box.name = setup[static_cast<size_t>(i)].name;
    box.placeholder = setup[static_cast<size_t>(i)].placeholder;
    box.max_bytes = setup[static_cast<size_t>(i)].max_bytes;
    box.show_hint = false;
    box.single_line = i == 0;
    // A details field is not a message: what the player wrote stays in it.
    box.on_submit = [this, i](const std::string& words) {
      field(i).set_text(words);
      focus = (i + 1) % 3;
    };
  }
}

void CreateScreen::init(const Rules* rules) {
  state.rules = rules;
  state.recompute();
}

ui::InputBox& CreateScreen::field(int32_t i) {
  switch (i) {
    case 1:
      return appearance_field;
    case 2:
      return belief_field;
    default:
      return name_field;
  }
}

void CreateScreen::go_to(Step step) {
  state.step = step;
  confirming = false;
}

void CreateScreen::move_step(int32_t delta) {
  const std::vector<Step> steps = state.step_list();
  if (steps.empty()) return;
  const auto at = std::find(steps.begin(), steps.end(), state.step);
  int32_t index = 0;
  if (at != steps.end()) {
    index = std::clamp(static_cast<int32_t>(at - steps.begin()) + delta, 0, static_cast<int32_t>(steps.size()) - 1);
  }
  go_to(steps[static_cast<size_t>(index)]);
}

void CreateScreen::draw(ui::Painter& painter, const Model& /*model*/, const SDL_FRect& area, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float sheet_width = theme.px(ui::key::sheet_width);
  narrow = area.w < theme.px(ui::key::narrow_below);
  sheet.compact = narrow;
  const float main_width = narrow ? area.w : area.w - sheet_width;

  hits.clear();
  CreateUi ui{painter, mouse_x, mouse_y, SDL_FRect{area.x, area.y, main_width, area.h}, &hits};
  draw_steps(ui, SDL_FRect{area.x, area.y, main_width, kRailHeight * s});
  draw_body(ui, SDL_FRect{area.x, area.y + kRailHeight * s, main_width, area.h - (kRailHeight + kFooterHeight) * s},
            now);
  draw_footer(ui, SDL_FRect{area.x, area.y + area.h - kFooterHeight * s, main_width, kFooterHeight * s});
  draw_field_menu(painter, SDL_FRect{area.x, area.y, main_width, area.h});

  ui::Glossary& glossary = ui::Glossary::get();
  glossary.side_left = narrow ? -1.0f : area.x + main_width;
  glossary.side_content_right = narrow ? -1.0f : detail_x_ + 0.7f * detail_width_;

  if (!narrow) {
    sheet_rect = SDL_FRect{area.x + main_width, area.y, sheet_width, area.h};
    draw_sheet(painter, now, dt);
    return;
  }
  const float bx = sheet_button_x_;
  const float by = area.y + area.h - 46.0f * s - 17.0f * s;
  chip(ui, sheet_open ? "Close sheet" : "Your sheet", bx, by, sheet_open, true, [this] { sheet_open = !sheet_open; });
  if (!sheet_open) {
    sheet_rect = SDL_FRect{};
    return;
  }
  const float p = std::min(area.w, sheet_width);
  sheet_rect = SDL_FRect{area.x + area.w - p, area.y, p, area.h - kFooterHeight * s};
  ui::frame_nodes().cover(sheet_rect);
  painter.soft_round_rect(sheet_rect, 4.0f * s, 24.0f * s, theme.color(ui::key::shadow));
  draw_sheet(painter, now, dt);
}

void CreateScreen::draw_body(CreateUi& ui, const SDL_FRect& body, float now) {
  const float s = Theme::get().scale;
  const auto step = static_cast<int32_t>(state.step);
  if (step != last_step) {
    // Whole states: their sizes hold the place until this step's content is measured.
    kept_scrolls[last_step] = {list_scroll, detail_scroll};
    std::tie(list_scroll, detail_scroll) = kept_scrolls[step];
    list_scroll.offset = list_scroll.target;
    detail_scroll.offset = detail_scroll.target;
    last_step = step;
    filters.clear();
    show_step_tab();
  }
  state.visited.insert(state.step);
  keep_filter_focus(filters, state.choices_for_step(state.step));
  begin_filter_frame(filters);

  const float margin = kMargin * s;
  const float content_width = std::min(body.w - 2.0f * margin, 900.0f * s);
  float detail_x = body.x + (body.w - content_width) / 2.0f;
  float detail_width = content_width;
  list_rect = SDL_FRect{};
  if (two_columns(state.step)) {
    const float list_width = std::min(0.34f * body.w, 300.0f * s);
    list_rect = SDL_FRect{body.x + margin - 10.0f * s, body.y, list_width + 10.0f * s, body.h};
    ui.scroll_region(list_rect, list_scroll, state, &filters, [&](CreateCtx& ctx) {
      create_list_step(ctx, SDL_FRect{ctx.x, ctx.y, ctx.width - 10.0f * s, 0.0f}, now);
    });
    detail_x = list_rect.x + list_rect.w + 36.0f * s;
    detail_width = std::min(body.x + body.w - margin - detail_x, 680.0f * s);
  }
  detail_rect = SDL_FRect{detail_x - 4.0f * s, body.y, body.x + body.w - detail_x, body.h};
  detail_x_ = detail_x;
  detail_width_ = detail_width;
  ui.scroll_region(detail_rect, detail_scroll, state, &filters, [&](CreateCtx& ctx) {
    ctx.x = detail_x;
    ctx.width = detail_width;
    switch (state.step) {
      case Step::Abilities:
        create_abilities(ctx, on_roll, swap_pick);
        break;
      case Step::Spells:
        create_spells_step(ctx);
        break;
      case Step::Gear:
        create_gear_step(ctx);
        break;
      case Step::Details:
        if (confirming) {
          draw_review(ctx);
        } else {
          draw_details(ctx, now);
        }
        break;
      default:
        create_list_detail(ctx);
        break;
    }
  });
}

void CreateScreen::draw_sheet(ui::Painter& painter, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  if (!state.build.class_.empty()) {
    preview_model.has_character = true;
    preview_model.character = state.character;
    if (preview_model.character.name.empty()) preview_model.character.name = "Unnamed";
    sheet.draw(painter, preview_model, sheet_rect, now, dt);
    return;
  }
  painter.fill_rect(sheet_rect, theme.color(ui::key::panel));
  painter.fill_rect(SDL_FRect{sheet_rect.x, sheet_rect.y, s, sheet_rect.h}, theme.color(ui::key::edge));
  TTF_Font* font = ui::Fonts::get().font("story_italic", 17.0f);
  const float cx = sheet_rect.x + sheet_rect.w / 2.0f;
  const float top = sheet_rect.y + 0.42f * sheet_rect.h;
  const SDL_FColor faint = theme.color(ui::key::ink_faint);
  ui::draw_text(font, "Your sheet fills in here", cx, top, faint, ui::kAlignCenter);
  ui::draw_text(font, "as you choose.", cx, top + 28.0f * s, faint, ui::kAlignCenter);
}

void CreateScreen::draw_steps(CreateUi& ui, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui::draw_caps("CREATE YOUR CHARACTER", rect.x + kMargin * s, rect.y + 18.0f * s, 11.0f,
                theme.color(ui::key::ink_faint), ui::kAlignLeft);
  const float x1 = rect.x + (kMargin + 46.0f) * s;
  const float x2 = rect.x + rect.w - (kMargin + 54.0f) * s;
  const float yr = rect.y + 54.0f * s;
  ui.painter.line(x1, yr, x2, yr, s, theme.color(ui::key::thread, 0.35f));
  const std::vector<Step> steps = state.step_list();
  const float gaps = static_cast<float>(std::max<size_t>(steps.size(), 2) - 1);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step step = steps[i];
    const float cx = x1 + (x2 - x1) * static_cast<float>(i) / gaps;
    const bool current = step == state.step;
    const bool done = state.step_done(step);
    if (current) ui.painter.glow(cx, yr, 16.0f * s, theme.color(ui::key::gold, 0.35f));
    const ui::ColorKey marker = current ? ui::key::gold : done ? ui::key::thread : ui::key::ink_faint;
    ui.painter.diamond(cx, yr, (current ? 6.0f : 4.5f) * s, current || done, theme.color(marker));
    const std::string label = ui::upper_ascii(step_name(step));
    const ui::ColorKey ink = current ? ui::key::gold : done ? ui::key::ink_dim : ui::key::ink_faint;
    ui::draw_caps(label, cx, yr + 16.0f * s, 11.0f, theme.color(ink), ui::kAlignCenter);
    // Every step says what it still wants, so the counts add up to the wake
    // button's; those not reached yet say it quietly.
    const int left = state.remaining(step);
    // The count is read with its step, as the step's value.
    const std::string counter = left > 0 ? std::to_string(left) + " LEFT" : std::string();
    if (left > 0) {
      const bool seen = state.visited.contains(step) || step == Step::Details;
      ui::draw_caps(counter, cx, yr + 34.0f * s, 10.0f,
                    seen ? theme.color(ui::key::madder_text, 0.9f) : theme.color(ui::key::ink_faint), ui::kAlignCenter);
    }
    const float width = ui::measure_tracked(ui::caps_font(11.0f), label, 1.1f * s);
    const uint8_t states = static_cast<uint8_t>((current ? ui::kSelected : 0) | (done ? ui::kChecked : 0));
    ui.add_hit(SDL_FRect{cx - width / 2.0f - 6.0f * s, yr - 16.0f * s, width + 12.0f * s, 64.0f * s},
               ui::NodeSpec{.role = ui::Role::Tab,
                            .name = label,
                            .value = counter,
                            .states = states,
                            .action = ui::Action::Select},
               [this, step] { go_to(step); });
  }
}

std::string wake_label(const CreateState& state, bool confirming) {
  return confirm_label(state.character.name.empty() ? "WAKE" : "WAKE AS " + ui::upper_ascii(state.character.name),
                       confirming);
}

std::string wake_message(const CreateState& state, bool confirming) {
  if (confirming) return "This can't be undone.";
  if (state.problems.empty()) return "";
  int total = 0;
  for (const CreateStep step : state.step_list()) total += state.remaining(step);
  if (total < 1) return "Something is still missing. See the list above.";
  return std::to_string(total) + (total == 1 ? " choice" : " choices") + " left. See the list above.";
}

std::string step_left_note(const CreateState& state) {
  const std::vector<LeftPart> parts = state.remaining_parts(state.step);
  int total = 0;
  for (const LeftPart& part : parts) total += part.count;
  if (total < 1) return "";
  std::string note = std::to_string(total) + (total == 1 ? " choice" : " choices") + " left on this step";
  // One sum of several lists says nothing of which list moved: name each.
  if (parts.size() < 2) return note;
  for (size_t i = 0; i < parts.size(); ++i) {
    note += (i == 0 ? ": " : ", ") + std::to_string(parts[i].count) + " " + to_lower(parts[i].what);
  }
  return note;
}

void CreateScreen::draw_footer(CreateUi& ui, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  ui.painter.fill_rect(SDL_FRect{rect.x + kMargin * s, rect.y, rect.w - 2.0f * kMargin * s, s},
                       theme.color(ui::key::edge, 0.6f));
  const float by = rect.y + (rect.h - 42.0f * s) / 2.0f;
  const float left = rect.x + kMargin * s;
  const float right = rect.x + rect.w - kMargin * s;
  const std::vector<Step> steps = state.step_list();
  float taken = left;  // where the left button ends
  if (!steps.empty() && state.step != steps.front()) {
    const SDL_FRect back = pill_button(ui, "BACK", left, by, false, true, 0, [this] { move_step(-1); });
    taken = back.x + back.w;
  } else if (on_pregen) {
    const SDL_FRect pregen = pill_button(ui, "A READY-MADE CHARACTER", left, by, false, true, 0, [this] { on_pregen(); });
    taken = pregen.x + pregen.w;
  }

  std::string note;
  SDL_FRect button{};
  if (!steps.empty() && state.step == steps.back()) {
    const bool ready = state.problems.empty();
    button = pill_button(ui, wake_label(state, confirming), right, by, true, ready, 2, [this] { press_wake(); });
    note = wake_message(state, confirming);
  } else {
    const int left_here = state.remaining(state.step);
    const std::string label = "NEXT  \xC2\xB7  " + ui::upper_ascii(step_name(step_after(steps, state.step)));
    button = pill_button(ui, label, right, by, left_here == 0, true, 2, [this] { move_step(1); });
    if (!narrow) note = step_left_note(state);
  }
  // The narrow layout's sheet button stands in the middle, or in the gap the buttons leave.
  sheet_button_x_ = rect.x + rect.w / 2.0f - 60.0f * s;
  if (narrow) {
    if (sheet_button_x_ + 136.0f * s > button.x) {
      sheet_button_x_ = std::max(taken + 16.0f * s, (taken + button.x) / 2.0f - 60.0f * s);
    }
    taken = std::max(taken, sheet_button_x_ + 120.0f * s);
  }
  draw_footer_note(note, button, taken, by);
}

void CreateScreen::press_wake() {
  if (press_to_confirm(confirming, detail_scroll) && on_create) on_create(build_to_json(state.build));
}

// Beside the right button; under it when there is no room beside (a long name on a
// narrow window), so a warning is never lost.
void CreateScreen::draw_footer_note(const std::string& text, const SDL_FRect& button, float taken, float by) {
  if (text.empty()) return;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story_italic", 14.5f);
  const SDL_FColor ink = theme.color(ui::key::ink_faint);
  const float end = button.x - 16.0f * s;
  if (end - ui::measure(font, text) >= taken + 16.0f * s) {
    ui::draw_text(font, text, end, by + 11.0f * s, ink, ui::kAlignRight);
  } else {
    ui::draw_text(font, text, button.x + button.w - 20.0f * s, button.y + button.h + s, ink, ui::kAlignRight);
  }
}

void CreateScreen::show_step_tab() {
  if (state.step == Step::Gear) sheet.set_tab("Gear");
}

bool CreateScreen::click(float x, float y) {
  if (state.step == Step::Details) press_field(x, y);
  if (click_hits(hits, x, y)) return true;
  confirming = false;
  return false;
}

bool CreateScreen::handle_event(const SDL_Event& event, float x, float y) {
  mouse_x = x;
  mouse_y = y;
  if (handle_field_menu(event, x, y)) return true;
  const float s = Theme::get().scale;
  const bool over_sheet = (!narrow || sheet_open) && ui::contains(sheet_rect, x, y);
  if (const std::optional<bool> answer = sheet_beside_event(sheet, event, x, y, over_sheet)) return *answer;
  switch (event.type) {
    case SDL_EVENT_MOUSE_WHEEL:
      if (ui::contains(list_rect, x, y)) list_scroll.scroll_by(60.0f * s * event.wheel.y);
      if (ui::contains(detail_rect, x, y)) detail_scroll.scroll_by(60.0f * s * event.wheel.y);
      return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      // The narrow layout's sheet stops above the footer, whose sheet button stays in reach.
      if (!over_sheet) return click(x, y);
      return sheet.handle_event(event, x, y);
    case SDL_EVENT_KEY_DOWN:
      if (handle_key(event)) return true;
      break;
    default:
      break;
  }
  if (state.step != Step::Details) return step_has_filter(state) && filter_handle_event(filters, event);
  // The review stands over the fields: nothing typed goes into them unseen.
  if (confirming) return false;
  return handle_details_event(event);
}

bool CreateScreen::handle_key(const SDL_Event& event) {
  // Choices below the fold have no control to reach until they are scrolled into view.
  const float page = detail_rect.h * 0.8f;
  if (ui::is_command(event, ui::KeyPlace::Making, ui::Command::PageOn)) {
    detail_scroll.scroll_by(-page);
    return true;
  }
  if (ui::is_command(event, ui::KeyPlace::Making, ui::Command::PageBack)) {
    detail_scroll.scroll_by(page);
    return true;
  }
  if (!ui::is_command(event, ui::KeyPlace::Making, ui::Command::Dismiss)) return false;
  if (ListFilter* typed = filters.focused(); typed != nullptr && !typed->text.empty()) {
    ui::clear_words(*typed);
    return true;
  }
  confirming = false;
  swap_pick = -1;
  sheet_open = false;
  return true;
}

}  // namespace vaun::client
