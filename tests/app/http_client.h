#pragma once

// A minimal HTTP/1.1 client over a plain socket, for tests that play the browser's
// part of a sign-in or talk to the server's pages.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <cstdint>
#include <string>

namespace vaun::test {

// Sends one request over a fresh connection; the whole answer, read until closed.
inline std::string http(const std::string& host, std::uint16_t port, const std::string& request) {
  namespace asio = boost::asio;
  asio::io_context ioc;
  asio::ip::tcp::socket s(ioc);
  s.connect({asio::ip::make_address(host), port});
  asio::write(s, asio::buffer(request));
  std::string text;
  boost::system::error_code ec;
  asio::read(s, asio::dynamic_buffer(text), ec);
  return text;
}

// A form post to `path`, from a page of `origin` when one is given, as a browser sends it.
inline std::string post(const std::string& host, std::uint16_t port, const std::string& path, const std::string& body,
                        const std::string& origin = "") {
  return http(host, port,
              "POST " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                  (origin.empty() ? "" : "\r\nOrigin: " + origin) +
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

}  // namespace vaun::test
