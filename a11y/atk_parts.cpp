/*
 * Translates a mirror node into ATK's terms for the node and frame objects: its role, state set,
 * place among siblings, action name, text units and on-screen rectangle. The ATK role is picked
 * from the node's role and, for chips and cards, from its action. add_node_states then bases the
 * checkable, selectable, editable and read-only states on that ATK role rather than on the node's
 * own, so the two functions must stay in step. Parents, scale and window place are all read from
 * the single host.
 */
#include "a11y/atk_parts.h"

#include "a11y/atk_host.h"

#include <algorithm>

namespace vaun::client {

// The switch has no default, so a ui role that is not listed falls through to ATK_ROLE_UNKNOWN.
AtkRole atk_role_of(const MirrorNode& node) {
  switch (node.role) {
    case ui::Role::Button: return ATK_ROLE_PUSH_BUTTON;
    case ui::Role::Tab: return ATK_ROLE_PAGE_TAB;
    // A chip is one of several options: taken or not, or the one chosen of a row.
    case ui::Role::Chip: return node.action == ui::Action::Select ? ATK_ROLE_RADIO_BUTTON : ATK_ROLE_TOGGLE_BUTTON;
    // A card is chosen among others and then confirmed.
    case ui::Role::Card: return node.action == ui::Action::Select ? ATK_ROLE_RADIO_BUTTON : ATK_ROLE_PUSH_BUTTON;
    case ui::Role::TextField: return ATK_ROLE_ENTRY;
    case ui::Role::ListItem: return ATK_ROLE_LIST_ITEM;
    case ui::Role::Link: return ATK_ROLE_LINK;
    case ui::Role::StoryEntry: return ATK_ROLE_PARAGRAPH;
    case ui::Role::StaticText: return ATK_ROLE_LABEL;
    case ui::Role::Heading: return ATK_ROLE_HEADING;
  }
  return ATK_ROLE_UNKNOWN;
}

// Every node that is still in the mirror reports itself as visible and showing. kDisabled takes
// away ENABLED, SENSITIVE and FOCUSABLE together.
void add_node_states(const MirrorNode& node, AtkStateSet* set) {
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  atk_state_set_add_state(set, ATK_STATE_SHOWING);
  const bool disabled = (node.states & ui::kDisabled) != 0;
  if (!disabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (ui::focusable_role(node.role) && !disabled) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if ((node.states & ui::kFocused) != 0) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  const AtkRole role = atk_role_of(node);
  // "Chosen" means either bit is set, so kSelected and kChecked both count for radio, toggle, tab
  // and list item roles alike.
  const bool chosen = (node.states & (ui::kSelected | ui::kChecked)) != 0;
  if (role == ATK_ROLE_RADIO_BUTTON || role == ATK_ROLE_TOGGLE_BUTTON) {
    atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
    // A toggle button gets both PRESSED and CHECKED, while a radio button gets only CHECKED. For
    // example, a chip with the Toggle action and kChecked set becomes a toggle button that is
    // CHECKABLE, PRESSED and CHECKED.
    if (chosen) atk_state_set_add_state(set, role == ATK_ROLE_TOGGLE_BUTTON ? ATK_STATE_PRESSED : ATK_STATE_CHECKED);
    if (chosen && role == ATK_ROLE_TOGGLE_BUTTON) atk_state_set_add_state(set, ATK_STATE_CHECKED);
  }
  if (role == ATK_ROLE_PAGE_TAB || role == ATK_ROLE_LIST_ITEM) {
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (chosen) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  }
  if (role == ATK_ROLE_ENTRY) {
    atk_state_set_add_state(set, ATK_STATE_EDITABLE);
    // Entries always claim to be multi-line, whatever their contents.
    atk_state_set_add_state(set, ATK_STATE_MULTI_LINE);
  }
  if (role == ATK_ROLE_PARAGRAPH || role == ATK_ROLE_LABEL || role == ATK_ROLE_HEADING) {
    atk_state_set_add_state(set, ATK_STATE_READ_ONLY);
  }
}

// Returns -1 both when the parent is gone from the mirror and when the parent no longer lists this
// node.
gint index_among_siblings(const MirrorNode& node) {
  const MirrorNode* parent = atk_host().node(node.parent);
  if (!parent) return -1;
  const auto at = std::find(parent->children.begin(), parent->children.end(), node.id);
  return at == parent->children.end() ? -1 : static_cast<gint>(at - parent->children.begin());
}

// The ATK name for each ui action. None has no name, and a value that is not listed also gives
// null.
const gchar* atk_action_name_of(ui::Action action) {
  switch (action) {
    case ui::Action::None: return nullptr;
    case ui::Action::Press: return "click";
    case ui::Action::Select: return "select";
    case ui::Action::Toggle: return "toggle";
    case ui::Action::Edit: return "activate";
  }
  return nullptr;
}

// The default branch catches the line and paragraph granularities and reads them as lines.
TextUnit unit_of(AtkTextGranularity granularity) {
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR: return TextUnit::Char;
    case ATK_TEXT_GRANULARITY_WORD: return TextUnit::Word;
    case ATK_TEXT_GRANULARITY_SENTENCE: return TextUnit::Sentence;
    default: return TextUnit::Line;
  }
}

// Each start and end boundary pair folds into one unit. The line boundaries and any others fall to
// Line.
TextUnit unit_of(AtkTextBoundary boundary) {
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR: return TextUnit::Char;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END: return TextUnit::Word;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END: return TextUnit::Sentence;
    default: return TextUnit::Line;
  }
}

SDL_FRect window_rect(const SDL_FRect& bounds, AtkCoordType coords) {
  const AtkHost& host = atk_host();
  // k turns logical pixels into window coordinates: output pixels per logical pixel divided by
  // output pixels per window coordinate. With scale 2 and density 2, k is 1; with scale 2 and
  // density 1, k is 2. A density of zero or below counts as 1, so there is no division by zero.
  const float k = host.scale / (host.place.density > 0.0f ? host.place.density : 1.0f);
  SDL_FRect box{bounds.x * k, bounds.y * k, bounds.w * k, bounds.h * k};
  // Only screen coordinates add the window's origin; window coordinates stay relative to the
  // content.
  if (coords == ATK_XY_SCREEN) {
    box.x += static_cast<float>(host.place.x);
    box.y += static_cast<float>(host.place.y);
  }
  return box;
}

// Attaches the interface with only an init function, with no finalizer and no data.
void add_interface(GType type, GType iface, GInterfaceInitFunc init) {
  const GInterfaceInfo info{init, nullptr, nullptr};
  g_type_add_interface_static(type, iface, &info);
}

}  // namespace vaun::client
