/*
 * Returns no certificates, leaving the TLS library to find the roots through its default verify
 * paths.
 */
#include "net/system_roots.h"

namespace vaun::client {

std::vector<std::string> system_root_certificates() { return {}; }

}  // namespace vaun::client
