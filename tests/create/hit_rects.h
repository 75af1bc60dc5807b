// Where the creation toolkit's targets stood: their nodes in the frame drawn last.
#pragma once

#include "create/create_ui.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_rect.h>

namespace vaun::test {

// The target's node in the frame drawn last, in output pixels; empty (and a
// failure) when that frame holds no such node.
inline SDL_FRect rect_of(const client::Hit& hit) {
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  const bool held = hit.node >= 0 && static_cast<size_t>(hit.node) < frame.nodes.size() &&
                    frame.nodes[static_cast<size_t>(hit.node)].id == hit.id;
  if (!held) {
    ADD_FAILURE() << "the target's node is not in the last frame";
    return SDL_FRect{};
  }
  return frame.output_rect(frame.nodes[static_cast<size_t>(hit.node)]);
}

// Draws into the window's registry as one frame, which becomes the last frame.
template <typename Draw>
void one_frame(Draw&& draw, float scale = 1.0f) {
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(scale);
  draw();
  nodes.end_frame();
}

}  // namespace vaun::test
