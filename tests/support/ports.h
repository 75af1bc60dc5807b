#pragma once

#include <cstdint>

namespace vaun::test {

// A loopback port that nothing listened on a moment ago, for a server a test starts
// itself. Another program may still take it before the test does, so servers that
// can pick their own port (port 0) should be asked to.
std::uint16_t free_port();

// Something accepts connections on 127.0.0.1:port right now.
bool port_open(std::uint16_t port);

}  // namespace vaun::test
