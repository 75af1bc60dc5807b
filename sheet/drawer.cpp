/*
 * Draws the character sheet drawer and turns input on it into actions. Each `draw` paints the
 * cached panel background, rebuilds the tab labels, draws the fixed top (compact header or full
 * identity, level bar, vitals and ability tiles), the tab bar, an optional hint, and then the
 * selected tab's body through a `SheetCtx` that scrolls and clips. The controls register nodes for
 * the frame, and presses and rect queries look them up among the last frame's nodes, so input acts
 * on what was last drawn. Paragraph layouts are cached per drawer and cleared when the theme
 * revision changes or the cache fills.
 */
#include "sheet/drawer.h"

#include "common/text.h"
#include "sheet/level_bar.h"
#include "sheet/sheet_ctx.h"
#include "sheet/tabs.h"
#include "sheet/text_fit.h"
#include "sheet/vitals.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/glossary.h"
#include "ui/layer.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

constexpr std::string_view kHint = "Tap or hover any dotted word for what it means.";

// Paragraph layouts kept at most; beyond, the cache starts again (text that keeps
// changing cannot grow it without bound).
constexpr size_t kLayoutCacheLimit = 4000;

bool has_spells(const Model& model) { return !model.character.spells.empty(); }

// Where the node stood in the last frame (output pixels); empty when it was not drawn.
SDL_FRect last_rect(ui::NodeId id) {
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  const ui::Node* node = frame.find(id);
  return node != nullptr ? frame.output_rect(*node) : SDL_FRect{};
}

}  // namespace

ui::NodeId skills_toggle_id() { return ui::node_id("skills toggle"); }

SDL_FRect SheetDrawer::level_up_rect() const { return last_rect(level_up_id()); }

SDL_FRect SheetDrawer::skills_toggle_rect() const { return last_rect(skills_toggle_id()); }

ui::Layer& drawer_panel() {
  static ui::Layer panel;
  return panel;
}

std::string_view SheetDrawer::selected_tab() const {
  // Before the first rebuild, or with an out-of-range index, the Character tab is reported.
  if (tabs.selected < 0 || tabs.selected >= static_cast<int>(tabs.labels.size())) return "Character";
  return tabs.labels[static_cast<size_t>(tabs.selected)];
}

void SheetDrawer::set_tab(std::string_view name) {
  const std::string wanted = to_lower(name);
  for (size_t i = 0; i < tabs.labels.size(); ++i) {
    if (to_lower(tabs.labels[i]) == wanted) {
      tabs.selected = static_cast<int>(i);
      return;
    }
  }
  // A name not among the labels is kept, and the next `rebuild_tabs` tries it once.
  pending_tab = std::string(name);
}

void SheetDrawer::rebuild_tabs(const Model& model) {
  const std::string current(selected_tab());
  const bool spells = has_spells(model);
  // Rebuilt only when the set of tabs changes; the selection is kept by name either way.
  if (tabs.labels.size() != (spells ? 4u : 3u)) {
    tabs.labels = {"Character", "Gear"};
    if (spells) tabs.labels.push_back("Spells");
    tabs.labels.push_back("Journal");
  }
  // The selection is reset so that a name that is no longer found falls back to Character. A
  // pending name takes priority over the current one. Since a failed `set_tab` stores the name
  // again, it is cleared a second time: a character without spells asked for "Spells" shows
  // Character, and the request is dropped.
  tabs.selected = 0;
  const std::string name = pending_tab.empty() ? current : pending_tab;
  pending_tab.clear();
  set_tab(name);
  pending_tab.clear();
}

const ui::TextLayout& SheetDrawer::paragraph_layout(std::string_view text, const ui::TextStyle& style,
                                                    float width) {
  const int revision = Theme::get().revision;
  // A theme change could alter measurements, so the whole cache is dropped rather than single
  // entries.
  if (revision != layouts_revision_ || layouts_.size() >= kLayoutCacheLimit) {
    layouts_.clear();
    layouts_revision_ = revision;
  }
  // Only the regular font, the size, the rounded width and the text make up the key, so widths of
  // 299.6 and 300.4 both use the layout made for 300.
  std::string cache_key = style.regular;
  cache_key += '\x1f';
  cache_key += std::to_string(style.size);
  cache_key += '\x1f';
  cache_key += std::to_string(std::lround(width));
  cache_key += '\x1f';
  cache_key += text;
  auto it = layouts_.find(cache_key);
  if (it == layouts_.end()) {
    it = layouts_
             .emplace(std::move(cache_key),
                      ui::layout_text(ui::parse_markup(ui::smart_punctuation(text)), style, width))
             .first;
  }
  // The reference stays valid while the map grows, since `unordered_map` keeps element addresses,
  // but not past a later call that clears the cache.
  return it->second;
}

float SheetDrawer::draw_top(ui::Painter& painter, const Model& model, float x, float y, float w) {
  const float s = Theme::get().scale;
  const Character& c = model.character;
  // Filled by the drawing calls and otherwise unused here; presses go through the frame's nodes.
  SDL_FRect button{};  // where the level bar drew it; presses find it through the frame's nodes
  if (compact) {
    y = draw_compact_header(painter, c, x, y, w);
    // The compact top is the header and, only when a level-up is possible, the button with 10*s
    // below it.
    if (model.can_level_up) y = draw_level_up_button(painter, button, x, y) + 10.0f * s;
    return y;
  }
  y = draw_identity(painter, c, x, y, w);
  y = draw_level_bar(painter, model, button, x, y, w);
  y = draw_vitals(painter, c, x, y, w);
  return draw_ability_tiles(painter, c, x, y, w);
}

void SheetDrawer::draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float dt) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  last_draw = now;
  drawn_rect_ = rect;
  // However large the interface is zoomed, nothing of the sheet leaves its panel.
  painter.push_clip(rect);
  drawer_panel().draw(painter, rect, std::to_string(theme.revision), [&](const SDL_FRect& r) {
    painter.fill_rect(r, theme.color(key::panel));
    painter.gradient_h(SDL_FRect{r.x, r.y, 18.0f * s, r.h}, theme.color(key::shadow, 0.5f),
                       theme.color(key::shadow, 0.0f));
    painter.fill_rect(SDL_FRect{r.x, r.y, s, r.h}, theme.color(key::edge));
    painter.fill_rect(SDL_FRect{r.x + 2.0f * s, r.y, s, r.h}, theme.color(key::thread, 0.18f));
  });

  const float pad = theme.px(key::sheet_pad);
  const float x = rect.x + pad;
  const float w = rect.w - 2.0f * pad;
  rebuild_tabs(model);
  // The top starts 16*s down in the compact layout and 26*s in the full one.
  float y = draw_top(painter, model, x, rect.y + (compact ? 16.0f : 26.0f) * s, w);

  tabs.draw(painter, SDL_FRect{x, y, w, 34.0f * s});
  y += 34.0f * s;
  // The hint line takes 26*s until the glossary reports that a tooltip has been shown.
  if (!ui::Glossary::get().tooltip_shown) {
    TTF_Font* font = ui::Fonts::get().font("story_italic", 13.5f);
    ui::draw_text(font, fit_text(font, kHint, w), x, y + 6.0f * s, theme.color(key::gold_dim), ui::kAlignLeft);
    y += 26.0f * s;
  }
  // The body gets what is left of the panel below the tabs; the height is clamped so it never goes
  // negative.
  content_rect = SDL_FRect{x, y + 4.0f * s, w, std::max(rect.y + rect.h - y - 4.0f * s, 0.0f)};
  scroll.view = content_rect.h;
  scroll.follow = false;
  scroll.update(dt);
  draw_body(painter, model, rect, x, w);
  painter.pop_clip();
}

void SheetDrawer::draw_body(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float x, float w) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float top = content_rect.y;
  painter.push_clip(SDL_FRect{x - 8.0f * s, top, w + 16.0f * s, content_rect.h});
  // The model's unsigned minute is capped at INT32_MAX so it fits the signed field read by
  // `condition_note`.
  minute = static_cast<int32_t>(std::min<uint32_t>(model.minute, INT32_MAX));
  trailing_gap = 0.0f;
  // Rounding the offset keeps the text on whole pixels while scrolling.
  const float offset = std::round(scroll.offset);
  SheetCtx ctx{painter, x, w, top - offset, this, top, top + content_rect.h};
  const std::string_view tab = selected_tab();
  if (tab == "Character") {
    draw_character_tab(ctx, model.character);
  } else if (tab == "Gear") {
    draw_gear_tab(ctx, model.character);
  } else if (tab == "Spells") {
    draw_spells_tab(ctx, model.character);
  } else {
    draw_journal_tab(ctx, model);
  }
  // The content height is how far the body drew plus 60*s of slack, so 800 units of drawing at s =
  // 1 scroll over 860.
  content_height = ctx.y + offset - top + 60.0f * s;
  painter.pop_clip();
  scroll.content = content_height;

  const SDL_FColor panel = theme.color(key::panel);
  const SDL_FColor clear = ui::with_alpha(panel, 0.0f);
  painter.gradient_v(SDL_FRect{rect.x + 3.0f * s, top, rect.w - 3.0f * s, 14.0f * s}, panel, clear);
  painter.gradient_v(SDL_FRect{rect.x + 3.0f * s, rect.y + rect.h - 48.0f * s, rect.w - 3.0f * s, 48.0f * s},
                     clear, panel);
  // Full strength right after a wheel scroll, settling over the next second and a half.
  const float a = std::max(std::clamp(1.0f - (last_draw - last_wheel - 1.2f) / 0.4f, 0.0f, 1.0f), 0.75f);
  // Asks for frames through the fade window even if nothing else changes.
  ui::redraw_during(last_draw, last_wheel + 1.2f, last_wheel + 1.6f);
  const float pad = theme.px(key::sheet_pad);
  const SDL_FRect track{rect.x + rect.w - pad / 2.0f - 1.5f * s, top + 8.0f * s, 3.0f * s,
                        content_rect.h - 16.0f * s};
  ui::scrollbar(painter, track, scroll, theme.color(key::ink_faint, a));
}

bool SheetDrawer::press(float px, float py) {
  // Only the topmost node under the point counts, so a panel drawn over the drawer takes the
  // press.
  const ui::Node* target = ui::frame_nodes().last().target_at(px, py);
  if (target == nullptr) return false;
  if (on_level_up && target->id == level_up_id()) {
    on_level_up();
    return true;
  }
  // Flipping the skills list still returns false, so the press is not reported as used.
  if (target->id == skills_toggle_id()) show_all_skills = !show_all_skills;
  return false;
}

bool SheetDrawer::handle_event(const SDL_Event& event, float px, float py) {
  switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
      tabs.hover(px, py);
      return false;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      // Only left clicks inside where the drawer was last drawn are handled.
      if (event.button.button != SDL_BUTTON_LEFT || !ui::contains(drawn_rect_, px, py)) return false;
      // A tab change sends the body back to the top; the press is still checked for controls after
      // it.
      if (tabs.click(px, py)) {
        scroll.offset = 0.0f;
        scroll.target = 0.0f;
      }
      return press(px, py);
    case SDL_EVENT_MOUSE_WHEEL: {
      if (!ui::contains(content_rect, px, py)) return false;
      // Flipped wheels are inverted, and each notch moves the body by 48*s.
      const float amount = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      scroll.scroll_by(48.0f * Theme::get().scale * amount);
      // The time of the last drawn frame starts the scrollbar fade in `draw_body`.
      last_wheel = last_draw;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vaun::client
