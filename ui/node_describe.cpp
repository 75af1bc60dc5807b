#include "ui/node_describe.h"

#include "common/files.h"

#include <cmath>

namespace vaun::ui {

using client::Json;

namespace {

// Bounds to a hundredth of a pixel, so a description does not change with rounding noise.
double tidy(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

Json describe(const NodeFrame& frame, const Node& node) {
  Json out = Json::object();
  out["role"] = role_name(node.role);
  out["name"] = frame.name(node);
  out["value"] = frame.value(node);
  out["description"] = frame.description(node);
  out["bounds"] = Json{{"x", tidy(node.bounds.x)}, {"y", tidy(node.bounds.y)},
                       {"w", tidy(node.bounds.w)}, {"h", tidy(node.bounds.h)}};
  out["focused"] = node.has(kFocused);
  out["focusable"] = node.focusable();
  out["selected"] = node.has(kSelected);
  out["checked"] = node.has(kChecked);
  out["disabled"] = node.has(kDisabled);
  out["action"] = action_name(node.action);
  Json children = Json::array();
  for (int32_t c = node.first_child; c >= 0; c = frame.nodes[static_cast<size_t>(c)].next_sibling) {
    const Node& child = frame.nodes[static_cast<size_t>(c)];
    if (!child.has(kHidden)) children.push_back(describe(frame, child));
  }
  out["children"] = std::move(children);
  return out;
}

}  // namespace

Json describe_nodes(const NodeFrame& frame) {
  Json top = Json::array();
  for (const Node& node : frame.nodes) {
    if (node.parent < 0 && !node.has(kHidden)) top.push_back(describe(frame, node));
  }
  return top;
}

bool save_description(const std::filesystem::path& path, const NodeFrame& frame) {
  // Names come from the server's text: a broken UTF-8 sequence is replaced, not thrown over.
  const std::string text = describe_nodes(frame).dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
  return client::write_file_atomic(path, text);
}

}  // namespace vaun::ui
