#pragma once

// A frame's nodes written out as JSON, as capture mode's `--describe` does: a list
// of the frame's top nodes, each with its role, name, value, bounds (logical
// pixels), states and children; what a panel hides is left out. Tests read it to check what a player is told.

#include "common/json.h"
#include "ui/nodes.h"

#include <filesystem>

namespace vaun::ui {

client::Json describe_nodes(const NodeFrame& frame);

// Writes the description to `path`; false when it cannot.
bool save_description(const std::filesystem::path& path, const NodeFrame& frame);

}  // namespace vaun::ui
