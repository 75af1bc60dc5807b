// The bridge on Linux: the frame's nodes as ATK objects, exposed on the
// accessibility bus by the AT-SPI adaptor.

#include "a11y/access.h"
#include "a11y/atk_host.h"
#include "a11y/glib_pump.h"
#include "a11y/text_spans.h"
#include "common/utf8.h"

#include <atk-bridge.h>

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vaun::client {
namespace {

// Emits ATK's children-changed signal, with its "::add" or "::remove" detail, the child's index
// cast to the guint the signal expects, and the child object.
void emit_children(AtkObject* parent, const char* detail, size_t index, AtkObject* child) {
  g_signal_emit_by_name(parent, detail, static_cast<guint>(index), child);
}

// A linear search; each test costs the length of the child list.
bool holds(const std::vector<ui::NodeId>& ids, ui::NodeId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Children that left a parent and children that came, each at its place.
void tell_children(AtkHost& host, const ChildrenChange& change, const std::unordered_map<ui::NodeId, AtkObject*>& gone) {
  // Both the parent's object and its current mirror node are needed; a parent missing from either
  // gets no signals.
  AtkObject* parent = host.object(change.parent);
  const MirrorNode* now = host.node(change.parent);
  if (!parent || !now) return;
  // Removals run from the last old index down, so the indexes still to come stay valid as children
  // leave. For example, with [a,b,c] losing b and c, c goes at 2 and then b at 1.
  for (size_t i = change.before.size(); i-- > 0;) {
    const ui::NodeId id = change.before[i];
    if (holds(now->children, id)) continue;
    auto object = gone.find(id);
    // A removed node's object has already left host.objects, so it is looked for in gone first.
    // The host answers for a child that only moved to another parent.
    AtkObject* child = object != gone.end() ? object->second : host.object(id);
    if (child) emit_children(parent, "children-changed::remove", i, child);
  }
  // Additions come after every removal and use new indexes, so each index is where the child now
  // sits. A child in both lists sends nothing, even if it was reordered.
  for (size_t i = 0; i < now->children.size(); ++i) {
    if (!holds(change.before, now->children[i])) {
      emit_children(parent, "children-changed::add", i, host.object(now->children[i]));
    }
  }
}

void tell_states(AtkObject* object, uint8_t before, uint8_t now) {
  const auto flipped = [&](uint8_t bit) { return ((before ^ now) & bit) != 0; };
  const auto on = [&](uint8_t bit) { return (now & bit) != 0; };
  if (flipped(ui::kSelected)) atk_object_notify_state_change(object, ATK_STATE_SELECTED, on(ui::kSelected));
  // CHECKED follows either kSelected or kChecked. It is signalled when either bit flips and
  // reported on when either is now set. Going from kSelected to kChecked sends CHECKED as on
  // again.
  if (flipped(ui::kSelected | ui::kChecked)) {
    atk_object_notify_state_change(object, ATK_STATE_CHECKED, on(ui::kSelected | ui::kChecked));
  }
  // ENABLED and SENSITIVE both follow the inverse of kDisabled, as in add_node_states.
  if (flipped(ui::kDisabled)) {
    atk_object_notify_state_change(object, ATK_STATE_ENABLED, !on(ui::kDisabled));
    atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, !on(ui::kDisabled));
  }
}

// At most this many announcements stay as window children; the ninth push drops the oldest.
constexpr size_t kNoticesKept = 8;

// Counts the frame's top-level nodes under node 0; the notices follow them among the window's
// children.
size_t top_count(const AtkHost& host) {
  const MirrorNode* window = host.node(0);
  return window ? window->children.size() : 0;
}

class AtkBridge final : public AccessBridge {
 public:
  explicit AtkBridge(std::function<void()> wake) : pump_(std::move(wake)) {}

  // The place and scale are stored before the diff, so extents read while change signals go out
  // already use this frame's geometry.
  void show(const ui::NodeFrame& frame, const WindowPlace& place) override {
    AtkHost& host = atk_host();
    const bool was_active = host.place.active;
    host.place = place;
    host.scale = frame.scale;
    TreeChanges changes = mirror_frame(host.mirror, frame);
    if (!changes.empty()) apply(host, changes);
    // Compared against the value from before this call, so the window's activation is signalled
    // only when it changes.
    if (place.active != was_active) tell_active(host, place.active);
  }

  void announce(std::string_view text, bool) override {
    AtkHost& host = atk_host();
    // Announcements can quote words of any origin; the bus takes only UTF-8.
    AtkObject* notice = new_notice_object(utf8_whole(text));
    // The notice joins the deque before the signal, so window_child_count already counts it. With
    // 5 top nodes and 3 notices after the push, its index is 5 + 3 - 1 = 7, the last child.
    host.notices.push_back(notice);
    emit_children(host.window, "children-changed::add", top_count(host) + host.notices.size() - 1, notice);
    atk_object_notify_state_change(notice, ATK_STATE_SHOWING, TRUE);
    // A few stay for a screen reader that reads late; older ones go.
    while (host.notices.size() > kNoticesKept) {
      // The oldest notice sits right after the top nodes, at index top_count. It is popped before
      // the signal and then marked DEFUNCT, and the bridge's reference is dropped last.
      AtkObject* old = host.notices.front();
      host.notices.pop_front();
      emit_children(host.window, "children-changed::remove", top_count(host), old);
      atk_object_notify_state_change(old, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(old);
    }
  }

  void serve() override { pump_.serve(); }

  // exchange moves the requests out and leaves the host's list empty, so each request is returned
  // once.
  std::vector<AccessRequest> take_requests() override { return std::exchange(atk_host().requests, {}); }

 private:
  // Objects for new nodes exist before any add signal names them. Removed objects leave the map
  // but stay alive in gone until every signal has gone out, and only then are they marked DEFUNCT
  // and released.
  static void apply(AtkHost& host, const TreeChanges& changes) {
    for (ui::NodeId id : changes.added) host.objects[id] = new_node_object(id);
    std::unordered_map<ui::NodeId, AtkObject*> gone;
    for (const MirrorNode& node : changes.removed) {
      auto at = host.objects.find(node.id);
      if (at == host.objects.end()) continue;
      gone[node.id] = at->second;
      host.objects.erase(at);
    }
    for (const ChildrenChange& change : changes.children) tell_children(host, change, gone);
    for (const NodeChange& change : changes.changed) tell_change(host, change);
    // The old focus comes from the diff; the new one is read from the mirror, which mirror_frame
    // has already updated.
    if (changes.focus_moved) tell_focus(host, changes.old_focus, host.mirror.focus);
    for (auto& [id, object] : gone) {
      atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(object);
    }
  }

  static void tell_change(AtkHost& host, const NodeChange& change) {
    AtkObject* object = host.object(change.id);
    const MirrorNode* node = host.node(change.id);
    if (!object || !node) return;
    // Only a notification is sent; a screen reader rereads the words through node_name and
    // node_description from the mirror.
    if (change.name) g_object_notify(G_OBJECT(object), "accessible-name");
    if (change.about) g_object_notify(G_OBJECT(object), "accessible-description");
    if (change.states) tell_states(object, change.old_states, node->states);
    // Only text fields report typing, and only when their words changed.
    if (node->role == ui::Role::TextField && change.words) tell_typing(object, change.old_value, node->value);
  }

  // What was typed or erased, so a screen reader can echo it.
  static void tell_typing(AtkObject* object, std::string_view before, std::string_view after) {
    if (before == after) return;
    // The edit gives one offset for both its parts: the removal is signalled first, then the
    // insertion at the same place.
    const TextEdit edit = text_edit(before, after);
    if (edit.removed > 0) {
      const std::string removed(edit.removed_text);
      g_signal_emit_by_name(object, "text-remove", edit.at, edit.removed, removed.c_str());
    }
    if (edit.added > 0) {
      const std::string added(edit.added_text);
      g_signal_emit_by_name(object, "text-insert", edit.at, edit.added, added.c_str());
    }
    // The caret lands after the inserted text: an edit at 4 that adds 3 puts it at 7. With nothing
    // added it sits where the removal was.
    g_signal_emit_by_name(object, "text-caret-moved", edit.at + edit.added);
  }

  static void tell_focus(AtkHost& host, ui::NodeId from, ui::NodeId to) {
    // Id 0 means no focus here; host.object(0) would return the window, so 0 is tested first.
    if (AtkObject* old = from != 0 ? host.object(from) : nullptr) {
      atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    }
    if (AtkObject* now = to != 0 ? host.object(to) : nullptr) {
      atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
    }
  }

  static void tell_active(AtkHost& host, bool active) {
    atk_object_notify_state_change(host.window, ATK_STATE_ACTIVE, active);
    g_signal_emit_by_name(host.window, active ? "activate" : "deactivate");
  }

  GlibPump pump_;
};

}  // namespace

const MirrorNode* AtkHost::node(ui::NodeId id) const {
  auto at = mirror.nodes.find(id);
  return at == mirror.nodes.end() ? nullptr : &at->second;
}

AtkObject* AtkHost::object(ui::NodeId id) const {
  if (id == 0) return window;
  auto at = objects.find(id);
  return at == objects.end() ? nullptr : at->second;
}

// A function-local static, made on first call: one host per process.
AtkHost& atk_host() {
  static AtkHost host;
  return host;
}

std::unique_ptr<AccessBridge> start_access_bridge(std::string_view app_name, std::function<void()> wake) {
  // The switch every toolkit's bridge honours.
  const char* off = std::getenv("NO_AT_BRIDGE");
  // Only the exact value "1" turns the bridge off.
  if (off && std::strcmp(off, "1") == 0) return nullptr;
  AtkHost& host = atk_host();
  // Once host.app is set, any later call returns null.
  if (host.app) return nullptr;  // one bridge per process
  host.app_name = std::string(app_name);
  // The util hooks go in before the adaptor starts, so ATK's root is already the application when
  // the adaptor asks for it.
  install_atk_util();
  host.app = new_app_object();
  host.window = new_window_object();
  // On failure the application and window objects stay made and host.app stays set, so every later
  // call also returns null.
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    SDL_Log("no accessibility bus; screen readers cannot read the window");
    return nullptr;
  }
  return std::make_unique<AtkBridge>(std::move(wake));
}

}  // namespace vaun::client
