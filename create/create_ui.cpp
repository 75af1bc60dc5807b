/*
 * Shared drawing pieces of the creation screens: hit targets, scrolled regions, pill buttons,
 * chips, section headers, paragraphs and review rows. While drawing, each clickable rect goes
 * through add_hit, which records a node in the frame's node list and a Hit holding its callback in
 * hits. After the frame, click_hits resolves a press against the last frame's nodes and runs the
 * matching callback. The field area is shared state: scroll_region swaps its own rect in while its
 * content draws, so hovering, hit rects and paragraph clipping are all cut to what is visible, and
 * then restores the outer one. ListFilters keeps filter text by choice id, and focus names the
 * filter that takes typing.
 */
#include "create/create_ui.h"

#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/scroll.h"
#include "ui/theme.h"

#include <algorithm>
#include <utility>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

// Scroll regions ease at a fixed pace per drawn frame, so a slow frame does
// not jump the list.
constexpr float kFrameStep = 1.0f / 60.0f;

// Half-open on the right and bottom, so two rects that touch never both hold a point.
bool contains(const SDL_FRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The story's faces at a size, as paragraphs of the creation screens are set.
ui::TextStyle prose_style(float size, bool italic) {
  ui::TextStyle style;
  style.size = size;
  style.line = 1.5f;
  style.para_gap = 0.35f;
  style.italic_all = italic;
  return style;
}

// Centres one line of text in a band: with a height of 42 and a line height of 20, the text starts
// 11 below top.
float centred_top(TTF_Font* font, float top, float height) {
  return top + (height - ui::line_height(font)) / 2.0f;
}

// The top fade shows only once the region is scrolled more than 1 unit, and the bottom fade only
// when content ends more than 1 below the region, so a list that fits shows neither.
void edge_fades(ui::Painter& painter, const SDL_FRect& rect, float offset, float end) {
  const float fade = 36.0f * Theme::get().scale;
  const SDL_FColor bg = Theme::get().color(key::bg);
  const SDL_FColor clear = Theme::get().color(key::bg, 0.0f);
  if (offset > 1.0f) painter.gradient_v(SDL_FRect{rect.x, rect.y, rect.w, fade}, bg, clear);
  const float bottom = rect.y + rect.h;
  if (end > bottom + 1.0f) painter.gradient_v(SDL_FRect{rect.x, bottom - fade, rect.w, fade}, clear, bg);
}

}  // namespace

// Null when focus names no filter, which is the case after clear.
ListFilter* ListFilters::focused() {
  const auto it = by_choice.find(focus);
  return it == by_choice.end() ? nullptr : &it->second;
}

// An unknown choice reads as empty; the view refers to the stored text and lasts only while that
// text is unchanged.
std::string_view ListFilters::text_of(std::string_view choice_id) const {
  const auto it = by_choice.find(choice_id);
  return it == by_choice.end() ? std::string_view() : std::string_view(it->second.text);
}

void ListFilters::clear() {
  by_choice.clear();
  focus.clear();
}

// The mouse must also be inside area, so a row scrolled out of the clip never lights up.
bool CreateUi::hovered(const SDL_FRect& rect) const {
  return contains(rect, mouse_x, mouse_y) && contains(area, mouse_x, mouse_y);
}

// Cuts rect to area's vertical span: with a rect at y 90, height 40, and an area at y 100, height
// 200, the node covers y 100 to 130. A rect wholly outside area, or a null hits list, registers
// nothing and returns -1. The return value is the node's place in the frame list, which click_hits
// matches.
int32_t CreateUi::add_hit(const SDL_FRect& rect, ui::NodeSpec node, std::function<void()> on_click) {
  if (hits == nullptr) return -1;
  const float top = std::max(rect.y, area.y);
  const float bottom = std::min(rect.y + rect.h, area.y + area.h);
  if (bottom <= top) return -1;
  // A zero id is derived from the name and the role's name, so two unnamed targets with the same
  // role share an id and are told apart only by place.
  if (node.id == 0) node.id = ui::node_id(node.name, ui::node_id(ui::role_name(node.role)));
  node.rect = SDL_FRect{rect.x, top, rect.w, bottom - top};
  if (node.action == ui::Action::None) node.action = ui::Action::Press;
  const int32_t place = ui::frame_nodes().add(node);
  hits->push_back(Hit{place, node.id, std::move(on_click)});
  return place;
}

// The order matters: the scroll is updated with the content height stored by the previous frame,
// the content draws shifted by offset with 8 units of top padding, and this frame's height plus 40
// units of bottom padding is stored for the next frame.
void CreateUi::scroll_region(const SDL_FRect& rect, ui::ScrollState& scroll, CreateState& state, ListFilters* filters,
                             const std::function<void(CreateCtx&)>& content) {
  const float s = Theme::get().scale;
  scroll.view = rect.h;
  scroll.follow = false;
  // A fixed step instead of real time, so the easing moves the same amount on each drawn frame.
  scroll.update(kFrameStep);

  // Saved and restored, so hit and hover clipping return to the outer region after this one.
  const SDL_FRect saved = area;
  area = rect;
  painter.push_clip(rect);
  const float origin = rect.y - scroll.offset;
  CreateCtx ctx{*this, state, rect.x, rect.w, origin + 8.0f * s, filters};
  content(ctx);
  edge_fades(painter, rect, scroll.offset, ctx.y);
  painter.pop_clip();
  area = saved;

  scroll.content = ctx.y - origin + 40.0f * s;
  // As an example, content ending 500 below origin at scale 1 stores 540, and a scrollbar is shown
  // only when that exceeds the visible height.
  if (scroll.content > scroll.view) {
    const SDL_FRect track{rect.x + rect.w - 6.0f * s, rect.y + 4.0f * s, 3.0f * s, rect.h - 8.0f * s};
    ui::scrollbar(painter, track, scroll, Theme::get().color(key::edge));
  }
}

bool click_hits(const std::vector<Hit>& hits, float x, float y) {
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  const ui::Node* target = frame.target_at(x, y);
  if (target == nullptr) return false;
  const auto place = static_cast<int32_t>(target - frame.nodes.data());
  for (const Hit& hit : hits) {
    // The place tells apart two targets of one name; the id, a frame that is not the one the targets were drawn in.
    if (hit.node != place || hit.id != target->id) continue;
    // A copy: the click may change what the hit list's owner holds.
    const std::function<void()> on_click = hit.on_click;
    if (on_click) on_click();
    return true;
  }
  return false;
}

SDL_FRect pill_button(CreateUi& ui, std::string_view label, float x, float y, bool filled,
                      bool enabled, int align, std::function<void()> on_click) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::caps_font(12.5f);
  const float tracking = 1.4f * s;
  // The width is the tracked label plus 44, and align picks the left edge: centred buttons start
  // w/2 left of x.
  const float w = ui::measure_tracked(font, label, tracking) + 44.0f * s;
  const float h = 42.0f * s;
  const float left = align == ui::kAlignCenter ? x - w / 2.0f : align == ui::kAlignRight ? x - w : x;
  const SDL_FRect rect{left, y, w, h};
  const ui::NodeSpec node{.id = ui::node_id(label, ui::node_id("pill button")),
                          .role = ui::Role::Button,
                          .name = label,
                          .rect = rect,
                          .states = enabled ? uint8_t{0} : ui::kDisabled,
                          .action = ui::Action::Press};
  if (enabled && on_click) {
    ui.add_hit(rect, node, std::move(on_click));
  } else {
    ui::frame_nodes().add(node);
  }
  const bool hover = enabled && ui.hovered(rect);
  const float border = !enabled ? 0.2f : filled ? 0.85f : 0.45f;
  if (filled || hover) {
    ui.painter.fill_round_rect(rect, h / 2.0f, theme.color(hover ? key::card_hover : key::gold_bg));
  }
  ui.painter.stroke_round_rect(rect, h / 2.0f, 1.0f * s, theme.color(key::gold, border));
  ui::draw_tracked(font, label, left + w / 2.0f, centred_top(font, y, h),
                   theme.color(enabled ? key::gold : key::ink_faint), tracking, ui::kAlignCenter);
  return rect;
}

float chip(CreateUi& ui, std::string_view label, float x, float y, bool selected, bool clickable,
           std::function<void()> on_click, std::string_view tip, std::string_view name) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("story", 15.0f);
  // The text width plus 32, or plus 46 when selected, which leaves room for the diamond drawn
  // before the text, shifting the text 14 to the right.
  const float w = ui::measure(font, label) + (selected ? 46.0f : 32.0f) * s;
  const float h = 34.0f * s;
  const SDL_FRect rect{x, y, w, h};
  const bool hover = clickable && ui.hovered(rect);
  const ui::ColorKey fill = selected ? key::gold_bg : hover ? key::card_hover : key::tile;
  ui.painter.fill_round_rect(rect, h / 2.0f, theme.color(fill));
  const SDL_FColor outline =
      selected ? theme.color(key::gold, 0.8f) : theme.color(key::edge, hover ? 1.0f : 0.6f);
  ui.painter.stroke_round_rect(rect, h / 2.0f, 1.0f * s, outline);
  float text_x = x + 16.0f * s;
  if (selected) {
    ui.painter.diamond(x + 20.0f * s, y + h / 2.0f, 4.0f * s, true, theme.color(key::gold));
    text_x += 14.0f * s;
  }
  const ui::ColorKey ink = selected ? key::ink : clickable ? key::ink_dim : key::ink_faint;
  ui::draw_text(font, label, text_x, centred_top(font, y, h), theme.color(ink), ui::kAlignLeft);
  const uint8_t states = static_cast<uint8_t>((selected ? ui::kSelected : 0) | (clickable ? 0 : ui::kDisabled));
  const std::string_view read_as = name.empty() ? label : name;
  if (clickable) {
    // No id is given here; add_hit derives one from the name and role when the id is zero. The tip
    // is attached only on this path.
    ui.add_hit(rect,
               ui::NodeSpec{
                   .role = ui::Role::Chip, .name = read_as, .states = states, .action = ui::Action::Toggle, .description = tip},
               std::move(on_click));
  } else {
    // A chip that is not clickable is recorded as disabled and gets no hit; the caller flows chips
    // by the width returned.
    ui::frame_nodes().add(ui::NodeSpec{.id = ui::node_id(read_as, ui::node_id("chip")),
                                       .role = ui::Role::Chip,
                                       .name = read_as,
                                       .rect = rect,
                                       .states = states,
                                       .action = ui::Action::Toggle});
  }
  return w;
}

// The subtitle starts 12 after the title's measured width, raised 3 units, the rule sits 26 below,
// and the cursor moves down 40.
void section_header(CreateCtx& ctx, std::string_view title, std::string_view subtitle) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float title_width = ui::draw_tracked(ui::caps_font(12.0f), ui::upper_ascii(title), ctx.x, ctx.y,
                                             theme.color(key::gold), 1.2f * s, ui::kAlignLeft);
  if (!subtitle.empty()) {
    ui::draw_text(ui::Fonts::get().font("story_italic", 14.5f), subtitle, ctx.x + title_width + 12.0f * s,
                  ctx.y - 3.0f * s, theme.color(key::ink_faint), ui::kAlignLeft);
  }
  ctx.ui.painter.fill_rect(SDL_FRect{ctx.x, ctx.y + 26.0f * s, ctx.width, 1.0f * s},
                           theme.color(key::edge, 0.7f));
  ctx.y += 40.0f * s;
}

float paragraph(CreateCtx& ctx, std::string_view text, float size, SDL_FColor colour, bool italic,
                float indent) {
  const ui::TextStyle style = prose_style(size, italic);
  // The text gets smart punctuation, then markup parsing, and wraps to the width left after
  // indent; lines outside area's vertical span are not drawn.
  const ui::TextLayout layout =
      ui::layout_text(ui::parse_markup(ui::smart_punctuation(text)), style, ctx.width - indent);
  const SDL_FRect& area = ctx.ui.area;
  ui::draw_layout(layout, style, ctx.x + indent, ctx.y, colour, -1.0f, area.y, area.y + area.h, 0.0f);
  ctx.y += layout.height;
  return layout.height;
}

void review_row(CreateCtx& ctx, std::string_view label, std::string_view value, std::function<void()> on_click) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The label takes 170 units and CHANGE 80; the value wraps in what remains, but never narrower
  // than 40.
  const float label_width = 170.0f * s;
  const float change_width = 80.0f * s;
  const ui::TextStyle style = prose_style(15.5f, false);
  const ui::TextLayout layout = ui::layout_text(ui::parse_markup(ui::smart_punctuation(value)), style,
                                                std::max(ctx.width - label_width - change_width, 40.0f * s));
  // The height is the larger of the value and 24, plus 12: a 20-unit line gives 36, and the next
  // row starts 4 below.
  const SDL_FRect rect{ctx.x - 10.0f * s, ctx.y - 6.0f * s, ctx.width + 20.0f * s,
                       std::max(layout.height, 24.0f * s) + 12.0f * s};
  // Rows stand closer than their highlights are tall: a press between two goes to
  // the one whose half it is in, and only that one lights up.
  const SDL_FRect hit{rect.x, rect.y + s, rect.w, rect.h - 2.0f * s};
  const bool hover = ctx.ui.hovered(hit);
  if (hover) ctx.ui.painter.fill_round_rect(rect, 6.0f * s, theme.color(key::card_hover));
  ui::draw_caps(ui::upper_ascii(label), ctx.x, ctx.y + 4.0f * s, 11.0f, theme.color(key::ink_faint), ui::kAlignLeft);
  const SDL_FRect& area = ctx.ui.area;
  ui::draw_layout(layout, style, ctx.x + label_width, ctx.y, theme.color(hover ? key::ink : key::ink_dim), -1.0f,
                  area.y, area.y + area.h, 0.0f);
  ui::draw_caps("CHANGE", ctx.x + ctx.width, ctx.y + 4.0f * s, 10.0f, theme.color(hover ? key::gold : key::ink_faint),
                ui::kAlignRight);
  ctx.ui.add_hit(hit, ui::NodeSpec{.role = ui::Role::ListItem, .name = label, .value = value}, std::move(on_click));
  ctx.y = rect.y + rect.h + 4.0f * s;
}

}  // namespace vaun::client
