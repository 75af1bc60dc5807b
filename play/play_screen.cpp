// The play screen: header, story column, input box and the drawer, laid out
// afresh every frame; and which of them gets each window event.
#include "play/play_screen.h"

#include "play/header.h"
#include "play/read_back.h"
#include "play/story_keys.h"
#include "ui/edit_menu.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/key_bindings.h"
#include "ui/part_skip.h"
#include "ui/redraw.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vaun::client {

using ui::Theme;

PlayLayout play_layout(const SDL_FRect& rect, const std::function<float(float)>& input_height) {
  const Theme& t = Theme::get();
  const float s = t.scale;
  PlayLayout l;
  l.sheet_width = t.px(ui::key::sheet_width);
  l.narrow = rect.w < t.px(ui::key::narrow_below);
  l.header_height = t.px(ui::key::header_height);
  l.main_width = l.narrow ? rect.w : rect.w - l.sheet_width;
  const float gutter = t.px(ui::key::gutter);
  l.column_width = std::min(l.main_width - 2.0f * gutter, t.px(ui::key::story_max_width));
  l.column_x = rect.x + (l.main_width - l.column_width) / 2.0f;
  l.input_height = input_height(l.column_width);
  l.input_y = rect.y + rect.h - l.input_height - t.px(ui::key::input_bottom);
  l.story_bottom = l.input_y - t.px(ui::key::story_input_gap);
  l.header_width = l.narrow ? l.main_width - 190.0f * s : l.main_width;
  // Align the header with the column only when the column leaves room beside it.
  const bool aligned = l.main_width > 2.0f * gutter + l.column_width + 200.0f * s;
  l.header_content_x = aligned ? l.column_x : rect.x + gutter;
  const float story_top = rect.y + l.header_height;
  l.story = SDL_FRect{rect.x, story_top, l.main_width, l.story_bottom - story_top};
  return l;
}

bool character_down(const Model& model) { return model.has_character && model.character.hp < 1; }

const char* input_placeholder(const Model& model) {
  if (model.thinking) return "The Vaun is weaving\xE2\x80\xA6 you can write your next words.";
  if (character_down(model)) return "You are down. Your thread is fraying\xE2\x80\xA6";
  return "Say or do something\xE2\x80\xA6";
}

PlayScreen::PlayScreen() {
  input.placeholder = "Say or do something\xE2\x80\xA6";
  input.on_submit = [this](const std::string& text) {
    // Whoever sends wants to see their words and the answer, not the page they were rereading.
    story.jump_to_end();
    if (on_send) on_send(text);
  };
}

void PlayScreen::draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  input.can_send = !model.thinking;
  input.placeholder = input_placeholder(model);
  const PlayLayout l = play_layout(rect, [this](float width) { return input.height(width); });
  narrow = l.narrow;
  const StorySplit split = split_for_live_tail(model, l);
  story_rect = split.reader;
  sheet.compact = narrow;

  // A frame drawn in part, for the story's words or the caret, leaves out the
  // header and the docked sheet unless the part reaches them.
  ui::Glossary& glossary = ui::Glossary::get();
  const SDL_FPoint at{glossary.mouse_x, glossary.mouse_y};
  const SDL_FRect header{rect.x, rect.y, l.header_width, l.header_height};
  ui::draw_if_reached(painter, header, at, now, header_asks, header_nodes,
                      [&] { draw_header(painter, model, header, now, l.header_content_x); });
  painter.fill_rect(SDL_FRect{rect.x, rect.y + l.header_height - s, l.main_width, s}, theme.color(ui::key::edge, 0.6f));
  update_text_tools(text_tools, story, model, story_rect, now);
  read_story_log(model);
  story.draw(painter, model, story_rect, l.column_width, now, dt);
  draw_live_tail(painter, live, model, split, l.column_width, now, dt);
  draw_text_tools(painter, text_tools, story, story_rect);
  if (character_down(model)) draw_down_vignette(painter, SDL_FRect{rect.x, rect.y, l.main_width, rect.h}, now);
  // The find box has the keys while it is open: one caret, one field with the keyboard.
  input.show_caret = !text_tools.find.open;
  input.draw(painter, SDL_FRect{l.column_x, l.input_y, l.column_width, l.input_height}, now);
  if (model.offline) draw_lost_connection(painter, story_rect, now);

  if (narrow) {
    glossary.side_content_right = -1.0f;
    glossary.side_left = drawer_open ? rect.x + rect.w - std::min(rect.w, l.sheet_width) : -1.0f;
    draw_sheet_tab(painter, model, rect);
    if (drawer_open) {
      draw_drawer_overlay(painter, model, rect, rect.y + l.header_height, l.story_bottom, l.sheet_width, now,
                          dt);
    }
  } else {
    glossary.side_left = rect.x + l.main_width;
    glossary.side_content_right = l.column_x + l.column_width;
    drawer_rect = SDL_FRect{rect.x + l.main_width, rect.y, l.sheet_width, rect.h};
    ui::draw_if_reached(painter, drawer_rect, at, now, sheet_asks, sheet_nodes,
                        [&] { sheet.draw(painter, model, drawer_rect, now, dt); });
  }
  if (text_tools.find.open) ui::draw_edit_menu(painter, text_tools.find.query, rect);
  ui::draw_edit_menu(painter, input, rect);
}

SDL_FRect PlayScreen::docked_sheet(const SDL_FRect& rect) const {
  // The sheet's place does not depend on the input box: no need to wrap its text.
  const PlayLayout l = play_layout(rect, [](float) { return 0.0f; });
  if (l.narrow || Theme::get().color(ui::key::panel).a < 1.0f) return SDL_FRect{};
  return SDL_FRect{rect.x + l.main_width, rect.y, l.sheet_width, rect.h};
}

bool PlayScreen::handle_event(const SDL_Event& event, float x, float y) {
  // A clipboard menu, once open, has every event until it closes.
  if (handle_find_menu(text_tools, event, x, y) || input.handle_menu_event(event, x, y)) return true;
  const bool used = handle_play_event(event, x, y);
  // The pointer moving with no button held changes only what hovering marks,
  // and a hovered tab asks for its own box; a tooltip shown may go with it.
  if (event.type == SDL_EVENT_MOUSE_MOTION && event.motion.state == 0 && !text_tools.dragging &&
      !ui::Glossary::get().tooltip_shown) {
    ui::event_changes_only_parts();
  }
  return used;
}

bool PlayScreen::handle_play_event(const SDL_Event& event, float x, float y) {
  if (handle_text_keys(text_tools, story, event)) return true;
  const bool press = event.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
  const bool escape = ui::is_command(event, ui::KeyPlace::Playing, ui::Command::Hurry);
  if (narrow) {
    if (press && ui::contains(tab_rect, x, y)) {
      drawer_open = !drawer_open;
      return true;
    }
    if (drawer_open && (escape || (press && !ui::contains(drawer_rect, x, y)))) {
      drawer_open = false;
      return true;
    }
  }
  const bool drawer_shown = !narrow || drawer_open;
  const bool motion = event.type == SDL_EVENT_MOUSE_MOTION;
  if ((motion || (drawer_shown && ui::contains(drawer_rect, x, y))) && sheet.handle_event(event, x, y)) return true;
  // The open drawer lies over the story: what the pointer does on it must not
  // reach the story underneath.
  const bool pointer = press || event.type == SDL_EVENT_MOUSE_WHEEL;
  if (pointer && narrow && drawer_open && ui::contains(drawer_rect, x, y)) return true;
  if (live_tail_event(live, story, event, x, y, story_area)) return true;
  if (handle_story_event(event, x, y)) return true;
  const bool used = input.handle_event(event);
  // One selection at a time: what Ctrl+C copies is the one made last.
  if (ui::has_selection(input)) story.marks.selection = TextRange{};
  return used;
}

void PlayScreen::read_story_log(const Model& model) {
  read_back_frame(story, log_pages, story_log, model,
                  [&](LogAnswer answer) { take_find_answer(log_find, story, text_tools.find, std::move(answer)); });
  find_in_log_frame(log_find, text_tools.find, story, log_pages, story_log, model);
}

StorySplit PlayScreen::split_for_live_tail(const Model& model, const PlayLayout& layout) {
  story_area = layout.story;
  story.catch_up(model, layout.column_width);
  update_live_tail(live, story);
  return split_story(layout.story, live);
}

bool PlayScreen::handle_story_event(const SDL_Event& event, float x, float y) {
  const bool over_story = ui::contains(story_rect, x, y);
  if (event.type == SDL_EVENT_MOUSE_WHEEL && over_story) {
    const float amount = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    story.wheel(amount);
    return true;
  }
  // A press may start a drag that selects; only a press released in place is a click.
  switch (handle_story_pointer(text_tools, story, event, x, y, story_rect)) {
    case StoryPointer::Used:
      if (text_tools.dragging) ui::move_caret(input, input.cursor, false);
      return true;
    case StoryPointer::Click:
      click_story();
      return true;
    case StoryPointer::Unused:
      break;
  }
  if (event.type == SDL_EVENT_KEY_DOWN && story_key(story, event.key, input.text.empty())) return true;
  if (ui::is_command(event, ui::KeyPlace::Playing, ui::Command::Hurry) && story.revealing) {
    story.skip();
    return true;
  }
  return false;
}

void PlayScreen::click_story() {
  if (story.revealing) {
    story.skip();
  } else {
    story.jump_to_end();
  }
}

}  // namespace vaun::client
