#pragma once

#include <string>
#include <vector>

namespace vaun::client {

// DER certificates of the system's trusted roots where the TLS library cannot find
// them by itself (Windows keeps them in its certificate store); empty where the
// library's default verify paths already lead to them.
std::vector<std::string> system_root_certificates();

}  // namespace vaun::client
