#pragma once

#include "app/options.h"
#include "common/json.h"

namespace vaun::client {

// Takes the capture options a scenario carries under "capture" (`size` as "WxH",
// `zoom`, `select`, `drawer`, `keys`) where the command line left them unset, so a
// scenario is drawn as it is meant to be seen without every caller repeating how.
// Values of the wrong kind are ignored, with one log line.
void take_capture_options(const Json& scenario, Options& o);

}  // namespace vaun::client
