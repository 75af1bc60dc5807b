#pragma once

// What the ATK objects read and where they leave a screen reader's requests. ATK
// has one root per process, so there is one host, on the main thread.

#include "a11y/access.h"
#include "a11y/tree_mirror.h"

#include <atk/atk.h>

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vaun::client {

struct AtkHost {
  TreeMirror mirror;
  std::unordered_map<ui::NodeId, AtkObject*> objects;  // the frame's nodes
  AtkObject* app = nullptr;
  AtkObject* window = nullptr;
  // The announcements still on the window, oldest first, after the frame's nodes: each
  // its own object, so a screen reader reading one late still finds its words.
  std::deque<AtkObject*> notices;
  std::string app_name;
  WindowPlace place;
  float scale = 1.0f;  // the frame's output pixels per logical pixel
  std::vector<AccessRequest> requests;

  const MirrorNode* node(ui::NodeId id) const;
  // The node's object; the window for 0; null when the frame has no such node.
  AtkObject* object(ui::NodeId id) const;
  void request(const AccessRequest& request) { requests.push_back(request); }
};

AtkHost& atk_host();

// The objects of each kind. A node object stays tied to its id for its life.
AtkObject* new_app_object();
AtkObject* new_window_object();
AtkObject* new_notice_object(std::string_view text);
AtkObject* new_node_object(ui::NodeId id);
ui::NodeId node_object_id(AtkObject* object);

// Makes ATK's root the host's application and lets the bridge listen to signals.
void install_atk_util();

}  // namespace vaun::client
