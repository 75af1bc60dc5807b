#pragma once

// What a screen reader has been told of the window's nodes, and what changed in
// it with a new frame. Frames are drawn whole many times a second while the
// story reveals; a screen reader must hear only what really changed, so each
// frame is compared with the picture it was last given.

#include "ui/nodes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vaun::client {

// One node as the screen reader knows it. Id 0 is the window, the parent of the
// frame's top-level nodes.
struct MirrorNode {
  ui::NodeId id = 0;
  ui::NodeId parent = 0;
  ui::Role role = ui::Role::StaticText;
  ui::Action action = ui::Action::None;
  uint8_t states = 0;
  SDL_FRect bounds{};  // logical pixels
  std::string name;
  std::string value;
  std::string description;
  // What a screen reader reads after the name: a value that is not typed text
  // (a card's summary, a counter) and then the description.
  std::string about;
  std::vector<ui::NodeId> children;
};

struct TreeMirror {
  std::unordered_map<ui::NodeId, MirrorNode> nodes;  // holds the window (id 0) too
  ui::NodeId focus = 0;
};

// A change of a node's words or states, with what they were.
struct NodeChange {
  ui::NodeId id = 0;
  uint8_t old_states = 0;
  bool words = false;   // the name, value or description changed
  bool name = false;    // the name (or what the node is) changed
  bool about = false;   // what is read after the name changed
  bool states = false;
  bool bounds = false;
  std::string old_value;  // a text field's words before, when they changed
};

// A parent's children before and after the frame.
struct ChildrenChange {
  ui::NodeId parent = 0;
  std::vector<ui::NodeId> before;
};

struct TreeChanges {
  std::vector<ui::NodeId> added;    // parents before their children
  std::vector<MirrorNode> removed;  // as they were
  std::vector<NodeChange> changed;
  std::vector<ChildrenChange> children;
  ui::NodeId old_focus = 0;
  bool focus_moved = false;

  bool empty() const { return added.empty() && removed.empty() && changed.empty() && children.empty() && !focus_moved; }
};

// Brings the mirror up to the frame and says what changed. Nodes hidden under a
// panel are left out with everything under them, as are repeats of an id already
// seen in the frame.
TreeChanges mirror_frame(TreeMirror& mirror, const ui::NodeFrame& frame);

// The text a screen reader reads as the node's content: a field's value, else its name.
const std::string& node_text(const MirrorNode& node);

}  // namespace vaun::client
