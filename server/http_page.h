#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vaun::server {

// A page the server answers over plain HTTP on its WebSocket port.
struct HttpPage {
  int status = 404;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
};

// Answers one plain HTTP request: method, target (path and query), body.
using PageHandler = std::function<HttpPage(std::string_view method, std::string_view target, std::string_view body)>;

}  // namespace vaun::server
