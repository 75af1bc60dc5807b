#pragma once

// The small immediate-mode toolkit of the creation and level-up screens: every
// frame draws everything from the CreateState and records the click targets of
// that frame while drawing.

#include "ui/nodes.h"
#include "ui/text_edit.h"

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {
class Painter;
struct ScrollState;
}  // namespace vaun::ui

namespace vaun::client {

struct CreateState;
struct CreateCtx;

// A click target of one frame: the node it registered, known by its place in the
// frame and its id, and what a press on that node does.
struct Hit {
  int32_t node = -1;
  ui::NodeId id = 0;
  std::function<void()> on_click;
};

// What the player typed to narrow a long list, edited as any text field is.
struct ListFilter : ui::TextEdit {};

// One filter for each long list on view, so typing over the spellbook leaves the
// cantrips as they are, and the one that takes typing.
struct ListFilters {
  std::map<std::string, ListFilter, std::less<>> by_choice;  // by choice id
  std::string focus;                                         // the choice whose filter takes typing

  // The filter that takes typing; null when no long list is on view.
  ListFilter* focused();
  // What was typed over the choice's list; empty when nothing.
  std::string_view text_of(std::string_view choice_id) const;
  void clear();
};

// One per frame, on the stack. `area` is the region being drawn, and the only
// one in which the pointer counts; without `hits` nothing is recorded.
// A press reaches a target through the nodes of the frame drawn last, so one
// under a panel drawn over it is not pressed.
struct CreateUi {
  ui::Painter& painter;
  float mouse_x = 0.0f;
  float mouse_y = 0.0f;
  SDL_FRect area{};
  std::vector<Hit>* hits = nullptr;

  // Inside rect and area; left and top edges in, right and bottom out.
  bool hovered(const SDL_FRect& rect) const;
  // Registers the node over the part of rect that lies within area's rows (pressed;
  // its id from its role and name unless given) and records what a press on it
  // does; nothing when no part does.
  // Returns the node's place in the frame, or -1 when none was registered.
  int32_t add_hit(const SDL_FRect& rect, ui::NodeSpec node, std::function<void()> on_click);
  // Draws content clipped to rect and scrolled by scroll, with fades at the
  // edges that hide more and a bar when it does not fit.
  void scroll_region(const SDL_FRect& rect, ui::ScrollState& scroll, CreateState& state, ListFilters* filters,
                     const std::function<void(CreateCtx&)>& content);
};

// One per drawn column and frame. Every drawing function draws at y and moves it down.
struct CreateCtx {
  CreateUi& ui;
  CreateState& state;
  float x = 0.0f;
  float width = 0.0f;
  float y = 0.0f;
  ListFilters* filters = nullptr;
};

// Runs the target whose node is the frame's topmost control under (x, y), in
// output pixels. False when that control is none of the targets.
bool click_hits(const std::vector<Hit>& hits, float x, float y);

// A rounded footer button with its caps label as given; align places x at the
// left edge, the centre or the right edge (ui::TextAlign). It registers its node,
// and when enabled records on_click as its target.
SDL_FRect pill_button(CreateUi& ui, std::string_view label, float x, float y, bool filled,
                      bool enabled, int align, std::function<void()> on_click);
// A toggle; records its own hit when clickable. Returns its width. A clickable
// chip carries its tooltip's text (tip) itself, so it is read once with its name;
// name is what it is read as where the label alone does not say (empty: the label).
float chip(CreateUi& ui, std::string_view label, float x, float y, bool selected, bool clickable,
           std::function<void()> on_click, std::string_view tip = {}, std::string_view name = {});
void section_header(CreateCtx& ctx, std::string_view title, std::string_view subtitle);
// Rich text in the story's faces; only lines within the area's rows are drawn.
// Returns the height drawn.
float paragraph(CreateCtx& ctx, std::string_view text, float size, SDL_FColor colour, bool italic,
                float indent);
// One line of a review before something final: what it is, what was chosen (rich
// text, wrapped), and a press anywhere on it that leads back to change it.
void review_row(CreateCtx& ctx, std::string_view label, std::string_view value, std::function<void()> on_click);

}  // namespace vaun::client
