// The ATK object of one node of the frame: its role, words and states come from
// the host's mirror on each question, so an object never holds stale words.

#include "a11y/atk_host.h"
#include "a11y/atk_parts.h"
#include "a11y/text_spans.h"

namespace vaun::client {
namespace {

// The instance holds only its node's id; every answer is looked up in the mirror by that id.
struct VaunNode {
  AtkObject parent;
  ui::NodeId id;
};

struct VaunNodeClass {
  AtkObjectClass parent_class;
};

// Objects that are not node objects give id 0 and so null, the same as a node that is gone.
const MirrorNode* mirror_of(AtkObject* object) {
  const ui::NodeId id = node_object_id(object);
  return id != 0 ? atk_host().node(id) : nullptr;
}

// ATK_ROLE_INVALID for a node the mirror no longer holds.
AtkRole node_role(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  return node ? atk_role_of(*node) : ATK_ROLE_INVALID;
}

// Points into the mirror's string, which stays valid until the mirror changes that node.
const gchar* node_name(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  return node ? node->name.c_str() : "";
}

const gchar* node_description(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  return node ? node->about.c_str() : "";
}

AtkObject* node_parent(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  // A parent id of 0 maps to the window through host.object.
  return node ? atk_host().object(node->parent) : nullptr;
}

gint node_child_count(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  return node ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* node_child(AtkObject* object, gint index) {
  const MirrorNode* node = mirror_of(object);
  // Index bounds are checked against the mirror's list; a child with no object gives null, and a
  // found child is returned with a new reference.
  if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size()) return nullptr;
  AtkObject* child = atk_host().object(node->children[static_cast<size_t>(index)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint node_index(AtkObject* object) {
  const MirrorNode* node = mirror_of(object);
  return node ? index_among_siblings(*node) : -1;
}

// A node gone from the mirror reports only DEFUNCT, so a screen reader drops it.
AtkStateSet* node_states(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const MirrorNode* node = mirror_of(object);
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  add_node_states(*node, set);
  return set;
}

// The text interface: what the node reads, by character offsets.
std::string_view node_text_of(AtkText* text) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(text));
  return node ? std::string_view(node_text(*node)) : std::string_view();
}

// Offsets count characters; byte_at turns them into byte positions. A negative end means the end
// of the text, and when to is at or before from the result is an empty string.
gchar* text_between(AtkText* text, gint start, gint end) {
  const std::string_view words = node_text_of(text);
  const size_t from = byte_at(words, start);
  const size_t to = end < 0 ? words.size() : byte_at(words, end);
  return g_strndup(words.data() + from, to > from ? to - from : 0);
}

gint text_count(AtkText* text) { return char_count(node_text_of(text)); }

gunichar text_char(AtkText* text, gint offset) {
  const std::string_view words = node_text_of(text);
  // An offset at or past the end gives 0; decoding is bounded by the bytes that remain.
  const size_t at = byte_at(words, offset);
  return at < words.size() ? g_utf8_get_char_validated(words.data() + at, static_cast<gssize>(words.size() - at))
                           : 0;
}

gint text_caret(AtkText* text) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(text));
  // The caret is reported at the end of a text field's value, counted in characters; other roles
  // report 0.
  return node && node->role == ui::Role::TextField ? char_count(node->value) : 0;
}

gchar* text_piece(AtkText* text, gint offset, TextUnit unit, gint* start, gint* end) {
  // The span's bounds are in characters, and its text is fetched through text_between so the words
  // and the bounds agree.
  const TextSpan span = span_at(node_text_of(text), offset, unit);
  *start = span.start;
  *end = span.end;
  return text_between(text, span.start, span.end);
}

// The newer granularity query and the older boundary query both end in the same units.
gchar* text_string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  return text_piece(text, offset, unit_of(granularity), start, end);
}

gchar* text_at(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return text_piece(text, offset, unit_of(boundary), start, end);
}

void text_init(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = text_between;
  text->get_character_count = text_count;
  text->get_character_at_offset = text_char;
  text->get_caret_offset = text_caret;
  text->get_string_at_offset = text_string_at;
  text->get_text_at_offset = text_at;
}

// The component interface: where the node is on the screen.
void node_extents(AtkComponent* component, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(component));
  // A node that is gone gives an empty box. The float to gint casts truncate toward zero.
  const SDL_FRect box = node ? window_rect(node->bounds, coords) : SDL_FRect{};
  *x = static_cast<gint>(box.x);
  *y = static_cast<gint>(box.y);
  *w = static_cast<gint>(box.w);
  *h = static_cast<gint>(box.h);
}

gboolean node_grab_focus(AtkComponent* component) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(component));
  // Only a focusable node that is not disabled takes focus. TRUE means the request was queued, not
  // yet done; the main loop carries it out on a later turn.
  if (!node || !ui::focusable_role(node->role) || (node->states & ui::kDisabled) != 0) return FALSE;
  atk_host().request({AccessRequest::Kind::Focus, node->id});
  return TRUE;
}

void component_init(gpointer iface, gpointer) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = node_extents;
  component->grab_focus = node_grab_focus;
}

// The action interface: what a click on the node would do.
gint action_count(AtkAction* action) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(action));
  // A node offers at most one action.
  return node && node->action != ui::Action::None ? 1 : 0;
}

gboolean action_do(AtkAction* action, gint index) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(action));
  // The same checks as for focus, plus index 0 being the only action.
  if (!node || index != 0 || node->action == ui::Action::None || (node->states & ui::kDisabled) != 0) return FALSE;
  atk_host().request({AccessRequest::Kind::Press, node->id});
  return TRUE;
}

const gchar* action_name(AtkAction* action, gint index) {
  const MirrorNode* node = mirror_of(ATK_OBJECT(action));
  if (!node || index != 0 || node->action == ui::Action::None) return nullptr;
  return atk_action_name_of(node->action);
}

void action_init(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->get_n_actions = action_count;
  action->do_action = action_do;
  action->get_name = action_name;
}

void node_class_init(gpointer klass, gpointer) {
  auto* object = static_cast<AtkObjectClass*>(klass);
  object->get_name = node_name;
  object->get_description = node_description;
  object->get_parent = node_parent;
  object->get_n_children = node_child_count;
  object->ref_child = node_child;
  object->get_index_in_parent = node_index;
  object->get_role = node_role;
  object->ref_state_set = node_states;
}

// Registered once, together with its component, action and text interfaces.
GType node_type() {
  static const GType type = [] {
    const GType t = g_type_register_static_simple(ATK_TYPE_OBJECT, "VaunNode", sizeof(VaunNodeClass), node_class_init,
                                                  sizeof(VaunNode), nullptr, GTypeFlags{});
    add_interface(t, ATK_TYPE_COMPONENT, component_init);
    add_interface(t, ATK_TYPE_ACTION, action_init);
    add_interface(t, ATK_TYPE_TEXT, text_init);
    return t;
  }();
  return type;
}

}  // namespace

AtkObject* new_node_object(ui::NodeId id) {
  auto* node = static_cast<VaunNode*>(g_object_new(node_type(), nullptr));
  // The id is set before atk_object_initialize, so anything that reads it during setup already
  // finds it.
  node->id = id;
  AtkObject* object = ATK_OBJECT(node);
  atk_object_initialize(object, nullptr);
  return object;
}

ui::NodeId node_object_id(AtkObject* object) {
  // The type check makes the application, window and notice objects report id 0.
  if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, node_type())) return 0;
  return reinterpret_cast<VaunNode*>(object)->id;
}

}  // namespace vaun::client
