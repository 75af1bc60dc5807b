#pragma once

// How the frame's nodes read in ATK's terms, shared by the objects of each kind.

#include "a11y/text_spans.h"
#include "a11y/tree_mirror.h"

#include <atk/atk.h>

namespace vaun::client {

AtkRole atk_role_of(const MirrorNode& node);
// The states a screen reader is told, from the node's own.
void add_node_states(const MirrorNode& node, AtkStateSet* set);
// The node's place among its parent's children; -1 when its parent is gone.
gint index_among_siblings(const MirrorNode& node);
// The action's name as screen readers look for it ("click" for a press).
const gchar* atk_action_name_of(ui::Action action);
TextUnit unit_of(AtkTextGranularity granularity);
TextUnit unit_of(AtkTextBoundary boundary);
// Logical bounds as screen or window coordinates.
SDL_FRect window_rect(const SDL_FRect& bounds, AtkCoordType coords);
void add_interface(GType type, GType iface, GInterfaceInitFunc init);

}  // namespace vaun::client
