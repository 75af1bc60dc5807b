// The objects above the frame's nodes: the application, its window (the parent of
// the frame's top-level nodes) and the notice that speaks announcements.

#include "a11y/atk_host.h"
#include "a11y/atk_parts.h"

namespace vaun::client {
namespace {

// The application and window types keep no data of their own, so their instance is only the
// AtkObject.
struct FrameObject {
  AtkObject parent;
};

struct FrameObjectClass {
  AtkObjectClass parent_class;
};

// Registers a static AtkObject subclass with the given class init, sized by the two structs above.
GType register_type(const char* name, GClassInitFunc init) {
  return g_type_register_static_simple(ATK_TYPE_OBJECT, name, sizeof(FrameObjectClass), init, sizeof(FrameObject),
                                       nullptr, GTypeFlags{});
}

AtkObject* new_object(GType type) {
  AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
  // Finishes ATK setup with no data; the caller owns the single reference from g_object_new.
  atk_object_initialize(object, nullptr);
  return object;
}

// ATK's ref_child hands out a new reference, so non-null children are reffed here.
AtkObject* ref_or_null(AtkObject* object) { return object ? ATK_OBJECT(g_object_ref(object)) : nullptr; }

// The application and the window both take their name from the host's app_name.
const gchar* app_name(AtkObject*) { return atk_host().app_name.c_str(); }

// States that the window and every notice always report.
void add_shown(AtkStateSet* set) {
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  atk_state_set_add_state(set, ATK_STATE_SHOWING);
  atk_state_set_add_state(set, ATK_STATE_ENABLED);
  atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
}

// The application: the root, with the window as its one child.
gint app_child_count(AtkObject*) { return atk_host().window ? 1 : 0; }
// Only index 0 exists.
AtkObject* app_child(AtkObject*, gint index) { return index == 0 ? ref_or_null(atk_host().window) : nullptr; }
AtkRole app_role(AtkObject*) { return ATK_ROLE_APPLICATION; }

void app_class_init(gpointer klass, gpointer) {
  auto* object = static_cast<AtkObjectClass*>(klass);
  object->get_name = app_name;
  object->get_n_children = app_child_count;
  object->ref_child = app_child;
  object->get_role = app_role;
}

// The window: the frame's top-level nodes, then the notice.
const std::vector<ui::NodeId>& top_nodes() {
  // A static empty list gives a reference to return when the mirror has no node 0.
  static const std::vector<ui::NodeId> none;
  const MirrorNode* window = atk_host().node(0);
  return window ? window->children : none;
}

// Top nodes plus notices, the same order announce uses for its indexes.
gint window_child_count(AtkObject*) {
  return static_cast<gint>(top_nodes().size() + atk_host().notices.size());
}

// The top nodes come first, then the notices. With 3 top nodes and 2 notices, index 4 gives
// notices[1] and index 5 gives null.
AtkObject* window_child(AtkObject*, gint index) {
  const std::vector<ui::NodeId>& top = top_nodes();
  // A negative index is refused before the cast, where it would otherwise wrap to a huge size_t.
  if (index < 0) return nullptr;
  const auto at = static_cast<size_t>(index);
  if (at < top.size()) return ref_or_null(atk_host().object(top[at]));
  const std::deque<AtkObject*>& notices = atk_host().notices;
  return at - top.size() < notices.size() ? ref_or_null(notices[at - top.size()]) : nullptr;
}

AtkObject* window_parent(AtkObject*) { return atk_host().app; }
// The window is the application's only child.
gint window_index(AtkObject*) { return 0; }
AtkRole window_role(AtkObject*) { return ATK_ROLE_FRAME; }

// A fresh set on each call; ACTIVE comes from the last place passed to show.
AtkStateSet* window_states(AtkObject*) {
  AtkStateSet* set = atk_state_set_new();
  add_shown(set);
  atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
  if (atk_host().place.active) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
  return set;
}

// Screen coordinates give the window's place; window coordinates give 0,0, since the window is its
// own origin. Width and height are passed on unconverted.
void window_extents(AtkComponent*, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  const WindowPlace& place = atk_host().place;
  *x = coords == ATK_XY_SCREEN ? place.x : 0;
  *y = coords == ATK_XY_SCREEN ? place.y : 0;
  *w = place.width;
  *h = place.height;
}

void window_component_init(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->get_extents = window_extents;
}

// Nothing is set; the ATK window interface is attached only so the object counts as a window.
void window_iface_init(gpointer, gpointer) {}

void window_class_init(gpointer klass, gpointer) {
  auto* object = static_cast<AtkObjectClass*>(klass);
  object->get_name = app_name;
  object->get_parent = window_parent;
  object->get_index_in_parent = window_index;
  object->get_n_children = window_child_count;
  object->ref_child = window_child;
  object->get_role = window_role;
  object->ref_state_set = window_states;
}

// A notice: its name is one announcement; screen readers say it when it shows.
struct Notice {
  AtkObject parent;
  // Owned by the notice; g_strndup fills it, and finalize frees it.
  gchar* text;
};

const gchar* notice_name(AtkObject* object) {
  const gchar* text = reinterpret_cast<Notice*>(object)->text;
  return text ? text : "";
}

AtkObject* notice_parent(AtkObject*) { return atk_host().window; }

// A notice's index is its place after the top nodes; it is -1 once the notice has left the deque.
gint notice_index(AtkObject* object) {
  const std::deque<AtkObject*>& notices = atk_host().notices;
  for (size_t i = 0; i < notices.size(); ++i) {
    if (notices[i] == object) return static_cast<gint>(top_nodes().size() + i);
  }
  return -1;
}

AtkRole notice_role(AtkObject*) { return ATK_ROLE_NOTIFICATION; }

void notice_finalize(GObject* object) {
  g_free(reinterpret_cast<Notice*>(object)->text);
  // Chains to the parent class's finalize after freeing the text, so ATK's own cleanup still runs.
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

AtkStateSet* notice_states(AtkObject*) {
  AtkStateSet* set = atk_state_set_new();
  add_shown(set);
  return set;
}

// finalize lives in the GObjectClass at the head of the same class struct that ATK's hooks extend.
void notice_class_init(gpointer klass, gpointer) {
  static_cast<GObjectClass*>(klass)->finalize = notice_finalize;
  auto* object = static_cast<AtkObjectClass*>(klass);
  object->get_name = notice_name;
  object->get_parent = notice_parent;
  object->get_index_in_parent = notice_index;
  object->get_role = notice_role;
  object->ref_state_set = notice_states;
}

}  // namespace

AtkObject* new_app_object() {
  // A static local registers the type on the first call only; registering the same name twice
  // would fail.
  static const GType type = register_type("VaunApplication", app_class_init);
  return new_object(type);
}

AtkObject* new_window_object() {
  static const GType type = [] {
    const GType t = register_type("VaunWindow", window_class_init);
    // Interfaces are added right after registration, before any instance exists.
    add_interface(t, ATK_TYPE_WINDOW, window_iface_init);
    add_interface(t, ATK_TYPE_COMPONENT, window_component_init);
    return t;
  }();
  return new_object(type);
}

AtkObject* new_notice_object(std::string_view text) {
  // Registered with Notice's size, so each instance has room for its text pointer.
  static const GType type = g_type_register_static_simple(ATK_TYPE_OBJECT, "VaunNotice", sizeof(FrameObjectClass),
                                                          notice_class_init, sizeof(Notice), nullptr, GTypeFlags{});
  AtkObject* object = new_object(type);
  // Copies at most text.size() bytes and adds a terminating NUL.
  reinterpret_cast<Notice*>(object)->text = g_strndup(text.data(), text.size());
  return object;
}

}  // namespace vaun::client
