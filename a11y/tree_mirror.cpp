/*
 * Brings the mirror of what a screen reader was told up to a new frame and reports the difference.
 * read_frame filters and copies the frame's nodes. mirror_frame builds the next map keyed by id,
 * with the window at 0, and compares it with the previous map. From that it lists added, removed
 * and changed nodes, parents whose child lists changed, and whether the focus moved. The mirror is
 * then replaced whole, so each call compares against the frame before it.
 */
#include "a11y/tree_mirror.h"

#include "common/utf8.h"

#include <unordered_set>

namespace vaun::client {
namespace {

bool same_bounds(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string about_text(const MirrorNode& node) {
  // A text field's value is its typed text and is read as content through node_text, so it is kept
  // out of what follows the name.
  std::string about = node.role == ui::Role::TextField ? std::string() : node.value;
  // The parts are joined only when both exist, so the value "3 of 5" and the description "Cards"
  // give "3 of 5. Cards".
  if (!about.empty() && !node.description.empty()) about += ". ";
  return about + node.description;
}

// The frame's nodes as the mirror will hold them, in the frame's order.
std::vector<MirrorNode> read_frame(const ui::NodeFrame& frame) {
  std::vector<MirrorNode> out;
  out.reserve(frame.nodes.size());
  // Indexed by position in the frame; a parent index that points at a later position still reads 0
  // here, so that child is dropped.
  std::vector<ui::NodeId> kept_id(frame.nodes.size(), 0);  // 0: left out
  std::unordered_set<ui::NodeId> seen;
  for (size_t i = 0; i < frame.nodes.size(); ++i) {
    const ui::Node& node = frame.nodes[i];
    const bool parent_out = node.parent >= 0 && kept_id[static_cast<size_t>(node.parent)] == 0;
    // Skips hidden nodes, children of dropped nodes, id 0 (the window's) and any id already kept;
    // a skipped position stays 0, so its whole subtree goes.
    if (node.has(ui::kHidden) || parent_out || node.id == 0 || !seen.insert(node.id).second) continue;
    kept_id[i] = node.id;
    MirrorNode m;
    m.id = node.id;
    m.parent = node.parent >= 0 ? kept_id[static_cast<size_t>(node.parent)] : 0;
    m.role = node.role;
    m.action = node.action;
    m.states = node.states;
    m.bounds = node.bounds;
    // Words read back from a damaged log can hold any bytes; the bus takes only UTF-8.
    m.name = utf8_whole(frame.name(node));
    m.value = utf8_whole(frame.value(node));
    m.description = utf8_whole(frame.description(node));
    m.about = about_text(m);
    out.push_back(std::move(m));
  }
  return out;
}

void note_change(TreeChanges& changes, const MirrorNode& old, const MirrorNode& now) {
  NodeChange change;
  change.id = now.id;
  change.old_states = old.states;
  // A change of role or action counts as a change of name.
  change.name = old.name != now.name || old.role != now.role || old.action != now.action;
  change.about = old.about != now.about;
  change.words = change.name || change.about || old.value != now.value;
  change.states = old.states != now.states;
  change.bounds = !same_bounds(old.bounds, now.bounds);
  // Only a text field keeps its old value; the value changes of other nodes show only through
  // words.
  if (now.role == ui::Role::TextField && old.value != now.value) change.old_value = old.value;
  if (change.words || change.states || change.bounds) changes.changed.push_back(change);
}

}  // namespace

const std::string& node_text(const MirrorNode& node) {
  return node.role == ui::Role::TextField ? node.value : node.name;
}

TreeChanges mirror_frame(TreeMirror& mirror, const ui::NodeFrame& frame) {
  TreeChanges changes;
  std::vector<MirrorNode> fresh = read_frame(frame);
  std::unordered_map<ui::NodeId, MirrorNode> next;
  next.reserve(fresh.size() + 1);
  next[0] = MirrorNode{};
  ui::NodeId focus = 0;
  for (MirrorNode& node : fresh) {
    // The parent came earlier in the frame and is already in next, so this appends to its real
    // entry.
    next[node.parent].children.push_back(node.id);
    // When several nodes carry the focused state, the last one in frame order wins.
    if ((node.states & ui::kFocused) != 0) focus = node.id;
    // In the frame's order, so a parent is added before its children.
    if (!mirror.nodes.count(node.id)) changes.added.push_back(node.id);
    const ui::NodeId id = node.id;
    next.emplace(id, std::move(node));
  }
  for (const auto& [id, node] : next) {
    auto old = mirror.nodes.find(id);
    if (old == mirror.nodes.end()) {
      // When the mirror was empty before, the window's children are reported as changed from
      // nothing.
      if (id == 0) changes.children.push_back({0, {}});
      continue;
    }
    if (id != 0) note_change(changes, old->second, node);
    if (old->second.children != node.children) changes.children.push_back({id, old->second.children});
  }
  for (auto& [id, node] : mirror.nodes) {
    // Moved out, since the old map is replaced just below.
    if (!next.count(id)) changes.removed.push_back(std::move(node));
  }
  changes.old_focus = mirror.focus;
  changes.focus_moved = focus != mirror.focus;
  mirror.nodes = std::move(next);
  mirror.focus = focus;
  return changes;
}

}  // namespace vaun::client
