#pragma once

#include "server/world.h"

#include <cstddef>
#include <string>

namespace vaun::server {

// Makes a journey read from a file fit in frames of at most `limit` bytes, as its
// player must be sent it: the oldest story entries go first, since the story is what
// grows. False when its "state" alone is still larger, with the sizes in `why`; such
// an account cannot be played until its file is mended.
bool fit_to_frames(Journey& journey, std::size_t limit, std::string& why);

}  // namespace vaun::server
