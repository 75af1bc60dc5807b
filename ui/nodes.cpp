/*
 * Builds each frame's tree of nodes as drawing code registers them, and answers lookups on a
 * finished frame. Between begin_frame and end_frame, NodeRegistry fills building_: add turns
 * output pixels into logical ones, copies the node's words into the frame's one text buffer, and
 * links the node under the innermost node passed to open. It also applies the keyboard's focus.
 * end_frame swaps building_ into last_. cover trims or hides nodes already added under a panel,
 * and keep and restore copy a run of nodes with their own text so a frame drawn in part can add
 * them again. The point lookups walk the nodes from the end, so the node drawn last wins.
 */
#include "ui/nodes.h"

#include "ui/geometry.h"

#include <algorithm>
#include <array>

namespace vaun::ui {

namespace {

// Indexed by the enum's value, so the entries follow the order of Role's members.
constexpr std::array<std::string_view, 10> kRoleNames = {
    "button", "tab", "chip", "card", "text field", "list item", "link", "story entry", "static text", "heading"};

constexpr std::array<std::string_view, 5> kActionNames = {"", "press", "select", "toggle", "edit"};

}  // namespace

// at() throws std::out_of_range for a value past the table rather than reading beyond it.
std::string_view role_name(Role role) { return kRoleNames.at(static_cast<size_t>(role)); }

bool focusable_role(Role role) {
  // Every other role is focusable, even a node with no action.
  return role != Role::StoryEntry && role != Role::StaticText && role != Role::Heading;
}

std::string_view action_name(Action action) { return kActionNames.at(static_cast<size_t>(action)); }

NodeId node_id(std::string_view key, NodeId parent) {
  // FNV-1a over the parent's id and the key: cheap, and the same every run.
  NodeId h = 14695981039346656037ull;
  auto mix = [&h](uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  // The parent's eight bytes go in low byte first, so one key under different parents hashes
  // differently; add_tip uses node_id("tip") as a parent to keep tooltip ids apart from plain
  // texts.
  for (int shift = 0; shift < 64; shift += 8) mix(static_cast<uint8_t>(parent >> shift));
  for (char c : key) mix(static_cast<uint8_t>(c));
  return h;
}

// A linear scan that returns the first match: with duplicate ids, the node drawn earliest is
// found.
const Node* NodeFrame::find(NodeId id) const {
  for (const Node& node : nodes) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

const Node* NodeFrame::target_at(float x, float y) const {
  // Bounds are kept in logical pixels, so the point is divided by scale: at scale 2, the point
  // (100, 40) is tested as (50, 20).
  const float lx = x / scale;
  const float ly = y / scale;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->action != Action::None && !it->has(kHidden) && contains(it->bounds, lx, ly)) return &*it;
  }
  return nullptr;
}

const Node* NodeFrame::tip_at(float x, float y) const {
  const float lx = x / scale;
  const float ly = y / scale;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    // A tooltip zone is any node with a non-empty description, whether or not it has an action.
    if (it->description_size > 0 && !it->has(kHidden) && contains(it->bounds, lx, ly)) return &*it;
  }
  return nullptr;
}

std::string NodeFrame::description(const Node& node) const {
  std::string words;
  for (char c : tip(node)) {
    // Drops every '*', including one that was meant literally.
    if (c != '*') words.push_back(c);
  }
  return words;
}

SDL_FRect NodeFrame::output_rect(const Node& node) const {
  const SDL_FRect& b = node.bounds;
  return SDL_FRect{b.x * scale, b.y * scale, b.w * scale, b.h * scale};
}

void NodeFrame::clear() {
  nodes.clear();
  text.clear();
}

void NodeRegistry::begin_frame(float scale) {
  building_.clear();
  // A zero or negative scale falls back to 1, so the divisions in add and cover never divide by
  // it.
  building_.scale = scale > 0.0f ? scale : 1.0f;
  open_.clear();
}

void NodeRegistry::append_text(std::string_view text, bool markup, uint32_t& at, uint32_t& size) {
  // The size is measured after stripping, so with markup it counts the text without its '*' marks.
  at = static_cast<uint32_t>(building_.text.size());
  if (markup) {
    for (char c : text) {
      if (c != '*') building_.text.push_back(c);
    }
  } else {
    building_.text.append(text);
  }
  size = static_cast<uint32_t>(building_.text.size() - at);
}

int32_t NodeRegistry::append(const Node& node, const Words& words) {
  Node added = node;
  added.parent = open_.empty() ? -1 : open_.back();
  // Links are reset because restore passes in kept nodes whose old child and sibling indices point
  // into another frame.
  added.first_child = -1;
  added.last_child = -1;
  added.next_sibling = -1;
  append_text(words.name, words.markup, added.name_at, added.name_size);
  append_text(words.value, false, added.value_at, added.value_size);
  append_text(words.description, false, added.description_at, added.description_size);
  // A focus given by drawing code is also recorded as kHeld, so let_go_focus can put it back
  // later.
  if (added.has(kFocused)) added.states |= kHeld;
  // Once the keyboard has moved the focus, it alone says what has it.
  if (focus != 0) {
    // While focus is set, only the node with that id is focused; a held field loses kFocused too.
    added.states = static_cast<uint8_t>(added.id == focus ? added.states | kFocused : added.states & ~kFocused);
  }
  building_.nodes.push_back(added);
  const auto index = static_cast<int32_t>(building_.nodes.size() - 1);
  link(index);
  return index;
}

void NodeRegistry::link(int32_t index) {
  Node& node = building_.nodes[static_cast<size_t>(index)];
  if (node.parent < 0) return;
  Node& parent = building_.nodes[static_cast<size_t>(node.parent)];
  // Children are chained through last_child, so appending takes constant time and keeps draw
  // order.
  if (parent.last_child < 0) {
    parent.first_child = index;
  } else {
    building_.nodes[static_cast<size_t>(parent.last_child)].next_sibling = index;
  }
  parent.last_child = index;
}

int32_t NodeRegistry::add(const NodeSpec& spec) {
  const float s = building_.scale;
  Node node;
  node.id = spec.id;
  node.role = spec.role;
  node.action = spec.action;
  node.states = spec.states;
  node.tag = spec.tag;
  node.bounds = SDL_FRect{spec.rect.x / s, spec.rect.y / s, spec.rect.w / s, spec.rect.h / s};
  node.ring = spec.ring;
  node.lift = spec.lift / s;
  return append(node, Words{spec.name, spec.value, spec.description, spec.markup});
}

void NodeRegistry::open(int32_t index) { open_.push_back(index); }

void NodeRegistry::close() {
  // A close with nothing open is ignored.
  if (!open_.empty()) open_.pop_back();
}

void NodeRegistry::let_go_focus() {
  focus = 0;
  for (Node& node : building_.nodes) {
    // Nodes already built get their focus back from kHeld.
    node.states = static_cast<uint8_t>(node.has(kHeld) ? node.states | kFocused : node.states & ~kFocused);
  }
}

void NodeRegistry::end_frame() {
  // Swapped, not copied: the old last frame's buffers are the next frame's room.
  std::swap(last_, building_);
  open_.clear();
}

namespace {

// What is left of `b` beside the cover `c` (both in one unit); false when nothing
// is left in view.
bool trim(SDL_FRect& b, const SDL_FRect& c) {
  const float left = std::max(b.x, c.x);
  const float right = std::min(b.x + b.w, c.x + c.w);
  const float top = std::max(b.y, c.y);
  const float bottom = std::min(b.y + b.h, c.y + c.h);
  // No overlap leaves the node as it is and visible.
  if (right <= left || bottom <= top) return true;
  const bool across = top <= b.y && bottom >= b.y + b.h;  // the cover spans the node's height
  const bool down = left <= b.x && right >= b.x + b.w;    // and its width
  if (across && down) return false;
  // Only one side is cut. For example, a node spanning x 0 to 100 under a full-height cover from
  // 60 to 200 keeps a width of 60. A cover that spans neither dimension changes nothing.
  if (across && left > b.x) b.w = left - b.x;
  else if (across && right < b.x + b.w) b = SDL_FRect{right, b.y, b.x + b.w - right, b.h};
  else if (down && top > b.y) b.h = top - b.y;
  else if (down && bottom < b.y + b.h) b = SDL_FRect{b.x, bottom, b.w, b.y + b.h - bottom};
  return true;
}

}  // namespace

void NodeRegistry::cover(const SDL_FRect& rect) {
  const float s = building_.scale;
  const SDL_FRect c{rect.x / s, rect.y / s, rect.w / s, rect.h / s};
  for (Node& node : building_.nodes) {
    // Only nodes added before the cover are affected; those added after it stay as they are.
    if (!trim(node.bounds, c)) node.states |= kHidden;
  }
}

void NodeRegistry::keep(size_t from, KeptNodes& kept) const {
  kept.nodes.clear();
  kept.text.clear();
  kept.any = true;
  const auto base = static_cast<int32_t>(from);
  for (size_t i = from; i < building_.nodes.size(); ++i) {
    Node node = building_.nodes[i];
    // A parent outside the run becomes -1, so restore attaches the node under whatever is open at
    // that time.
    node.parent = node.parent >= base ? node.parent - base : -1;
    // The focus is stripped here; append applies it again from focus when the node is restored.
    node.states &= static_cast<uint8_t>(~kFocused);
    const std::string_view name = building_.name(node);
    const std::string_view value = building_.value(node);
    const std::string_view description = building_.tip(node);
    // The words are packed into kept.text; the sizes stay as they were.
    node.name_at = static_cast<uint32_t>(kept.text.size());
    kept.text.append(name);
    node.value_at = static_cast<uint32_t>(kept.text.size());
    kept.text.append(value);
    node.description_at = static_cast<uint32_t>(kept.text.size());
    kept.text.append(description);
    kept.nodes.push_back(node);
  }
}

void NodeRegistry::restore(const KeptNodes& kept) {
  const auto base = static_cast<int32_t>(building_.nodes.size());
  const std::string_view text = kept.text;
  for (const Node& node : kept.nodes) {
    // A node's parent inside the part is opened while the node is added, as when drawn.
    const size_t depth = open_.size();
    // Kept node i lands at base + i because nodes are appended in order, so parent indices are
    // shifted by base.
    if (node.parent >= 0) open_.push_back(base + node.parent);
    append(node, Words{text.substr(node.name_at, node.name_size), text.substr(node.value_at, node.value_size),
                       text.substr(node.description_at, node.description_size)});
    // Cutting open_ back to its depth stops the pushed parent from outliving this node.
    open_.resize(depth);
  }
}

NodeRegistry& frame_nodes() {
  // Created on first use and shared by every caller.
  static NodeRegistry registry;
  return registry;
}

int32_t add_text(std::string_view text, const SDL_FRect& rect, Role role) {
  // The id comes from the words alone, so two texts with the same words get the same id.
  return frame_nodes().add(NodeSpec{.id = node_id(text), .role = role, .name = text, .rect = rect});
}

int32_t add_tip(std::string_view name, std::string_view value, const SDL_FRect& rect, std::string_view tip) {
  return frame_nodes().add(NodeSpec{.id = node_id(name, node_id("tip")),
                                    .role = Role::StaticText,
                                    .name = name,
                                    .value = value,
                                    .rect = rect,
                                    .description = tip});
}

}  // namespace vaun::ui
