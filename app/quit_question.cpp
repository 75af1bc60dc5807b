// Closing the window while words wait: the words are kept either way, but the player
// is told before they stop travelling.
#include "app/quit_question.h"

#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

using ui::Theme;

std::string quit_question_text(std::size_t waiting) {
  return waiting == 1 ? "Your last words have not reached the Vaun yet."
                      : "Your last " + std::to_string(waiting) + " actions have not reached the Vaun yet.";
}

void draw_quit_question(ui::Painter& painter, const SDL_FRect& rect, std::size_t waiting) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* title = ui::Fonts::get().font("story_italic", 17.0f);
  TTF_Font* hint = ui::Fonts::get().font("ui", 13.0f);
  const std::string question = quit_question_text(waiting);
  const char* choice = kQuitChoice;
  const float w = std::min(std::max(ui::measure(title, question), ui::measure(hint, choice)) + 64.0f * s, rect.w - 32.0f * s);
  const float h = ui::line_height(title) + ui::line_height(hint) + 44.0f * s;
  const SDL_FRect box{rect.x + (rect.w - w) / 2.0f, rect.y + (rect.h - h) / 2.0f, w, h};
  painter.fill_rect(rect, theme.color(ui::key::shadow, 0.45f));
  // The question stands over the screen; what it asks is read, not what lies under it.
  ui::frame_nodes().cover(rect);
  painter.fill_round_rect(box, 10.0f * s, theme.color(ui::key::panel));
  painter.stroke_round_rect(box, 10.0f * s, s, theme.color(ui::key::edge));
  const float cx = box.x + box.w / 2.0f;
  const float top = box.y + 18.0f * s;
  const float question_w = ui::draw_text(title, question, cx, top, theme.color(ui::key::ink), ui::kAlignCenter);
  ui::add_text(question, SDL_FRect{cx - question_w / 2.0f, top, question_w, ui::line_height(title)}, ui::Role::Heading);
  const float choice_top = top + ui::line_height(title) + 8.0f * s;
  const float choice_w = ui::draw_text(hint, choice, cx, choice_top, theme.color(ui::key::ink_dim), ui::kAlignCenter);
  ui::add_text(choice, SDL_FRect{cx - choice_w / 2.0f, choice_top, choice_w, ui::line_height(hint)});
}

}  // namespace vaun::client
