// Windows has no bridge yet: the client runs without a screen reader's tree.

#include "a11y/access.h"

namespace vaun::client {

std::unique_ptr<AccessBridge> start_access_bridge(std::string_view, std::function<void()>) { return nullptr; }

}  // namespace vaun::client
