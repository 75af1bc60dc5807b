// The find box over the story's top right and the notice at its foot.
#include "play/text_tools.h"

#include "ui/edit_draw.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>

namespace vaun::client {

using ui::Theme;

namespace {

// What a screen reader calls the box, beside its FIND label.
constexpr std::string_view kFindName = "Find in the story";

// A notice stays five seconds, fading out over its last 0.6 of them.
constexpr float kNoticeSeconds = 5.0f;
constexpr float kNoticeFade = 0.6f;

void draw_find_box(ui::Painter& painter, TextTools& tools, const SDL_FRect& rect) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The box is at most 320 scaled px wide but leaves 56 scaled px of the story free: at scale 1 a
  // 300 px story gives a 244 px box.
  const float w = std::min(320.0f * s, rect.w - 56.0f * s);
  const SDL_FRect box{rect.x + rect.w - w - 28.0f * s, rect.y + 10.0f * s, w, 38.0f * s};
  // handle_story_pointer reads this to tell a press on the box from one on the story; it is
  // refreshed only on frames the box is drawn, and is checked only while find.open.
  tools.find_rect = box;
  const std::string_view query = tools.find.query.text;
  const std::string count = find_count_text(tools.find);
  // The box is registered for screen readers each frame as a focused text field, the count text
  // serving as its description.
  ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id(kFindName),
                                     .role = ui::Role::TextField,
                                     .name = kFindName,
                                     .value = query,
                                     .rect = box,
                                     .states = ui::kFocused,
                                     .action = ui::Action::Edit,
                                     .description = count});
  const float r = 10.0f * s;
  // The shadow sits 3 scaled px below the box so it shows under the lower edge.
  painter.soft_round_rect(SDL_FRect{box.x, box.y + 3.0f * s, box.w, box.h}, r, 12.0f * s, theme.color(ui::key::shadow));
  painter.fill_round_rect(box, r, theme.color(ui::key::input_bg));
  painter.stroke_round_rect(box, r, s, theme.color(ui::key::gold, 0.45f));

  const float mid = box.y + box.h / 2.0f;
  float x = box.x + 14.0f * s;
  TTF_Font* caps = ui::caps_font(10.5f);
  // draw_caps gives back the label's width, so x moves past FIND plus a 12 px gap to where the
  // query starts.
  x += ui::draw_caps("FIND", x, mid - ui::line_height(caps) / 2.0f, 10.5f, theme.color(ui::key::gold_dim),
                     ui::kAlignLeft) +
       12.0f * s;

  TTF_Font* small = ui::Fonts::get().font("ui", 12.0f);
  const float right = box.x + box.w - 14.0f * s;
  // The count is drawn right-aligned first because its width decides how much room the query gets.
  const float count_w = ui::draw_text(small, count, right, mid - ui::line_height(small) / 2.0f,
                                      theme.color(ui::key::ink_faint), ui::kAlignRight);

  TTF_Font* font = ui::Fonts::get().font("ui", 14.0f);
  ui::FieldLine line;
  line.font = font;
  line.box = box;
  line.x = x;
  line.top = mid - ui::line_height(font) / 2.0f;
  // The query may use what lies between the label and the count, less a 10 px gap before the
  // count.
  line.room = right - count_w - 10.0f * s - x;
  line.ink = theme.color(ui::key::ink);
  line.caret = theme.color(ui::key::thread);
  ui::draw_field_line(painter, tools.find.query, line);
}

}  // namespace

void draw_pill(ui::Painter& painter, std::string_view text, float cx, float top, float alpha) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story_italic", 15.0f);
  // The pill is the text's width plus 18 scaled px on each side.
  const float w = ui::measure(font, text) + 36.0f * s;
  const float h = theme.px(ui::key::pill_height);
  const SDL_FRect pill{cx - w / 2.0f, top, w, h};
  // Shadow, fill and text all take alpha, and the outline 0.45 of it, so the whole pill fades
  // together.
  painter.soft_round_rect(SDL_FRect{pill.x, pill.y + 3.0f * s, pill.w, pill.h}, h / 2.0f, 12.0f * s,
                          theme.color(ui::key::shadow, alpha));
  painter.fill_round_rect(pill, h / 2.0f, theme.color(ui::key::tooltip_bg, alpha));
  painter.stroke_round_rect(pill, h / 2.0f, s, theme.color(ui::key::gold, 0.45f * alpha));
  ui::draw_text(font, text, cx, pill.y + (pill.h - ui::line_height(font)) / 2.0f, theme.color(ui::key::gold, alpha),
                ui::kAlignCenter);
  ui::add_text(text, pill);
}

void draw_text_tools(ui::Painter& painter, TextTools& tools, const StoryView& story, const SDL_FRect& story_rect) {
  if (tools.find.open) draw_find_box(painter, tools, story_rect);
  const Notice& notice = tools.notice;
  const float end = notice.shown_at + kNoticeSeconds;
  // With shown_at at its -1e9 default, end lies far in the past, so a notice never shown draws
  // nothing.
  if (notice.text.empty() || tools.now >= end) return;
  // Frames are asked for across the fade, from end minus 0.6 s to end, so the pill fades smoothly
  // rather than only when something else redraws.
  ui::redraw_during(tools.now, end - kNoticeFade, end);
  // Alpha stays 1 until the last 0.6 s, then falls linearly: with 0.3 s left it is 0.5.
  const float alpha = std::clamp((end - tools.now) / kNoticeFade, 0.0f, 1.0f);
  const float s = Theme::get().scale;
  // Above the pill that says new words wait below, when it shows.
  const float top = story_rect.y + story_rect.h - (story.new_below ? 88.0f : 46.0f) * s;
  // The pill is centred across the story's width.
  draw_pill(painter, notice.text, story_rect.x + story_rect.w / 2.0f, top, alpha);
}

}  // namespace vaun::client
