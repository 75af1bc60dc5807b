/*
 * Both functions use a throwaway io_context on 127.0.0.1. free_port binds to port 0 and reads back
 * the port it was given. That port is released again when the acceptor is destroyed on return.
 */
#include "tests/support/ports.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace vaun::test {

namespace net = boost::asio;
using tcp = net::ip::tcp;

std::uint16_t free_port() {
  net::io_context ioc;
  tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::address_v4::loopback(), 0));
  return acceptor.local_endpoint().port();
}

bool port_open(std::uint16_t port) {
  net::io_context ioc;
  tcp::socket socket(ioc);
  boost::system::error_code ec;
  socket.connect(tcp::endpoint(net::ip::address_v4::loopback(), port), ec);
  // Any connect error, such as a refused connection, counts as closed.
  return !ec;
}

}  // namespace vaun::test
