#pragma once

// What a frame shows a player, as a tree of nodes: every control they can press
// or focus and every text they would want read aloud. Drawing code registers its
// nodes as it draws; events, focus, tooltips, tests (through the frame's
// description) and screen readers read the nodes of the last frame drawn.
// Main thread only.

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::ui {

enum class Role : uint8_t {
  Button,
  Tab,
  Chip,
  Card,
  TextField,
  ListItem,
  Link,
  StoryEntry,
  StaticText,
  Heading,
};

// The role as a screen reader and the frame's description name it ("text field").
std::string_view role_name(Role role);

// Whether the keyboard can reach a node of this role (texts and headings are read, not used).
bool focusable_role(Role role);

// What using the node does, as a screen reader offers it.
enum class Action : uint8_t { None, Press, Select, Toggle, Edit };

std::string_view action_name(Action action);

// States, as bits of Node::states.
inline constexpr uint8_t kFocused = 1;
inline constexpr uint8_t kSelected = 2;
inline constexpr uint8_t kChecked = 4;
inline constexpr uint8_t kDisabled = 8;
inline constexpr uint8_t kHidden = 16;  // under a panel drawn over it: neither seen nor reached
// The drawing code gives the node the keyboard (a field with its caret), whatever
// control the keyboard's focus has moved to since.
inline constexpr uint8_t kHeld = 32;

using NodeId = uint64_t;

// An id that stays the same from frame to frame for the same key under the same
// parent: drawing code names a control by what it is ("gate.card.2"), not by
// where it happens to be drawn this frame.
NodeId node_id(std::string_view key, NodeId parent = 0);

// What drawing code says of one node.
struct NodeSpec {
  NodeId id = 0;
  Role role = Role::StaticText;
  std::string_view name{};   // the words a player would read aloud
  std::string_view value{};  // a field's text, a counter's figure; empty when none
  SDL_FRect rect{};        // output pixels, as drawn
  uint8_t states = 0;
  Action action = Action::None;
  int32_t tag = -1;  // the drawing code's own number for it (a card's place, a target's slot)
  bool markup = false;  // the name is prose with emphasis marks, which are not read aloud
  // What the tooltip over it explains, read after the name (without its emphasis
  // marks); the node is then a tooltip's zone.
  std::string_view description{};
  // The focus ring's colour where the usual gold would not stand out (round a card
  // whose outline turns gold when it is picked); transparent: the usual.
  SDL_FColor ring{};
  // How far above `rect` the control is drawn this frame (a card lifted under the
  // pointer), so the focus ring goes round what the player sees; it is pressed at `rect`.
  float lift = 0.0f;
};

// One node of a frame. Names and values live in the frame's text, so a warm frame
// registers without allocating.
struct Node {
  NodeId id = 0;
  Role role = Role::StaticText;
  Action action = Action::None;
  uint8_t states = 0;
  int32_t tag = -1;
  SDL_FRect bounds{};  // logical pixels
  int32_t parent = -1;
  int32_t first_child = -1;
  int32_t last_child = -1;
  int32_t next_sibling = -1;
  uint32_t name_at = 0;
  uint32_t name_size = 0;
  uint32_t value_at = 0;
  uint32_t value_size = 0;
  uint32_t description_at = 0;
  uint32_t description_size = 0;
  SDL_FColor ring{};  // transparent: the usual
  float lift = 0.0f;  // logical pixels

  bool has(uint8_t state) const { return (states & state) != 0; }
  // Reachable by the keyboard: a focusable role, neither disabled nor hidden.
  bool focusable() const { return focusable_role(role) && !has(kDisabled) && !has(kHidden); }
};

// The nodes of one frame, in the order they were drawn (later ones lie on top).
struct NodeFrame {
  std::vector<Node> nodes;
  std::string text;
  float scale = 1.0f;  // output pixels per logical pixel

  std::string_view name(const Node& node) const { return std::string_view(text).substr(node.name_at, node.name_size); }
  std::string_view value(const Node& node) const {
    return std::string_view(text).substr(node.value_at, node.value_size);
  }
  // The tooltip's text as it is shown, emphasis marks and all; empty when none.
  std::string_view tip(const Node& node) const {
    return std::string_view(text).substr(node.description_at, node.description_size);
  }
  // The tooltip's words as they are read aloud: without its emphasis marks.
  std::string description(const Node& node) const;
  // The node with the id; null when the frame has none.
  const Node* find(NodeId id) const;
  // The topmost node with an action under a point in output pixels; null when none.
  const Node* target_at(float x, float y) const;
  // The topmost tooltip zone under a point in output pixels; null when none.
  const Node* tip_at(float x, float y) const;
  // The node's bounds back in output pixels.
  SDL_FRect output_rect(const Node& node) const;
  void clear();
};

// Nodes of a part of the frame that a frame drawn in part left out, so that frame
// shows them as they were.
struct KeptNodes {
  std::vector<Node> nodes;  // parents as places in `nodes`; -1: the part's own parent
  std::string text;
  bool any = false;  // the part was drawn at least once
};

class NodeRegistry {
 public:
  // Starts a new frame, keeping the buffers' room; `focus` keeps its node.
  void begin_frame(float scale);
  // Adds a node under the node opened last; returns its place in the frame.
  int32_t add(const NodeSpec& spec);
  // Nodes added from now on are children of the node at `index`, until close().
  void open(int32_t index);
  void close();
  // The frame as drawn becomes the last frame.
  void end_frame();
  // A panel drawn over `rect` (output pixels): the nodes added so far that lie
  // under it are hidden, and those it covers across one side lose that side.
  void cover(const SDL_FRect& rect);

  // The place the next node takes; with keep(), what a part of the frame added.
  size_t mark() const { return building_.nodes.size(); }
  // Copies the nodes added since `from` (a mark) for a frame that leaves them out.
  void keep(size_t from, KeptNodes& kept) const;
  // Adds what keep() copied under the node opened last.
  void restore(const KeptNodes& kept);

  // The keyboard's focus given back to what the drawing code says has it, in the
  // frame being built too (its control is gone, or hidden under a panel).
  void let_go_focus();

  const NodeFrame& last() const { return last_; }
  const NodeFrame& building() const { return building_; }
  // The node the keyboard has reached, across frames; 0 while the screen's own
  // field has it (the focus is then as drawing code says).
  NodeId focus = 0;

 private:
  void link(int32_t index);
  // The node's words, as NodeSpec names them.
  struct Words {
    std::string_view name;
    std::string_view value;
    std::string_view description;
    bool markup = false;
  };
  int32_t append(const Node& node, const Words& words);
  void append_text(std::string_view text, bool markup, uint32_t& at, uint32_t& size);

  NodeFrame building_;
  NodeFrame last_;
  std::vector<int32_t> open_;
};

// The registry the window's frames register into.
NodeRegistry& frame_nodes();

// Registers a text a player reads in the window's frame, its id taken from its words.
int32_t add_text(std::string_view text, const SDL_FRect& rect, Role role = Role::StaticText);

// Registers what a tooltip zone shows (its name and value, as a player reads them)
// with the tooltip's text as its description.
int32_t add_tip(std::string_view name, std::string_view value, const SDL_FRect& rect, std::string_view tip);

// Registers a node and makes it the parent of what is added until it goes out of scope.
class NodeScope {
 public:
  NodeScope(NodeRegistry& registry, const NodeSpec& spec) : registry_(registry) {
    registry_.open(registry_.add(spec));
  }
  ~NodeScope() { registry_.close(); }
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;

 private:
  NodeRegistry& registry_;
};

}  // namespace vaun::ui
