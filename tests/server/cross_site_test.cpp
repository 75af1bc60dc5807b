// The real local server against requests that web pages of other sites can make. A
// browser lets any page open a WebSocket to a loopback port and post a form to it, and
// names the page in the Origin header; only that header, and the Host a page had to
// use, tell the player's own client and the server's own sign-in page from the rest.
#include "common/json.h"
#include "tests/app/http_client.h"
#include "tests/support/server_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <string>
#include <vector>

using namespace vaun::client;
using vaun::test::ServerChild;
using vaun::test::start_built_server;
using vaun::test::TempDir;

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// A WebSocket as a browser page opens one: with the page's Origin (none when empty).
struct Socket {
  Socket(std::uint16_t port, const std::string& origin) {
    ws.next_layer().connect(tcp::endpoint(net::ip::address_v4::loopback(), port));
    timeval limit{20, 0};  // a broken server fails the test instead of hanging it
    setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (!origin.empty()) {
      ws.set_option(websocket::stream_base::decorator(
          [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
    }
    ws.handshake(answer, "127.0.0.1:" + std::to_string(port), "/", error);
    ws.text(true);
  }
  std::string read_type() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws.read(buffer, ec);
    if (ec) return "(" + ec.message() + ")";
    return parse_json(beast::buffers_to_string(buffer.data())).value("t", "");
  }
  void send(const Json& m) { ws.write(net::buffer(m.dump())); }

  net::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
  websocket::response_type answer;
  beast::error_code error;
};

std::string own_origin(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

// The origins a page elsewhere can have: another site, this host under another port
// or name or scheme, and a sandboxed page or a file.
std::vector<std::string> foreign_origins(std::uint16_t port) {
  const std::string p = std::to_string(port);
  return {"https://evil.example",
          "http://evil.example:" + p,
          "http://127.0.0.1:" + std::to_string(port + 1),
          "http://localhost:" + p,
          "https://127.0.0.1:" + p,
          "null",
          ""};
}

TEST(CrossSite, AWebSocketFromAnotherSitesPageIsRefusedBeforeItCanPlay) {
  TempDir dir;
  ServerChild server;
  ASSERT_TRUE(start_built_server(server, dir));

  for (const std::string& origin : foreign_origins(server.port)) {
    // An empty header is a header too: only its absence is a native client.
    Socket page(server.port, origin.empty() ? std::string(" ") : origin);
    EXPECT_EQ(page.error, websocket::error::upgrade_declined) << origin;
    EXPECT_EQ(page.answer.result(), http::status::forbidden) << origin;
  }
  // Logged, but not once a refusal: a hostile page may try again and again.
  EXPECT_GE(server.log_lines_with("refused"), 1);
  EXPECT_LT(server.log_lines_with("refused"), static_cast<int>(foreign_origins(server.port).size()));

  // The player's own client sends no Origin; a page of this server's own has its origin.
  for (const std::string& origin : {std::string(), own_origin(server.port)}) {
    Socket client(server.port, origin);
    ASSERT_FALSE(client.error) << origin << ": " << client.error.message();
    client.send({{"t", "hello"}, {"client", "vaun-pc"}, {"v", 1}});
    client.send({{"t", "login"}, {"method", "dev"}, {"name", "wren"}});
    EXPECT_EQ(client.read_type(), "welcome") << origin;
    EXPECT_EQ(client.read_type(), "auth_ok") << origin;
  }
}

// The status of an HTTP answer, 0 when there is none.
int status_of(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

// A request with the given Host and Origin headers (either left out when empty).
std::string request(std::uint16_t port, const std::string& start, const std::string& host, const std::string& origin,
                    const std::string& body = {}) {
  std::string text = start + " HTTP/1.1\r\n";
  if (!host.empty()) text += "Host: " + host + "\r\n";
  if (!origin.empty()) text += "Origin: " + origin + "\r\n";
  if (!body.empty()) {
    text +=
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return vaun::test::http("127.0.0.1", port, text + "Connection: close\r\n\r\n" + body);
}

std::string hidden(const std::string& page, const std::string& name) {
  const std::string mark = "name=" + name + " value=\"";
  const size_t at = page.find(mark);
  if (at == std::string::npos) return {};
  const size_t start = at + mark.size();
  return page.substr(start, page.find('"', start) - start);
}

TEST(CrossSite, TheSignInPagesAnswerOnlyTheirOwnHostAndOrigin) {
  TempDir dir;
  ServerChild server;
  ASSERT_TRUE(start_built_server(server, dir, {"--signin"}));
  const std::string own_host = "127.0.0.1:" + std::to_string(server.port);
  const std::string own = own_origin(server.port);
  const std::string page = "GET /signin?port=50000&state=Abc123";
  auto fresh_refresh_token = [&] { return hidden(request(server.port, page, own_host, ""), "refresh_token"); };

  // Another site's page, or a name of another site that leads here (DNS rebinding), or
  // a request without the Host a browser always sends.
  struct Refused {
    std::string what, host, origin;
  };
  std::vector<Refused> refused;
  for (const std::string& origin : foreign_origins(server.port)) {
    if (!origin.empty()) refused.push_back({"from " + origin, own_host, origin});
  }
  for (const std::string& host :
       {"evil.example:" + std::to_string(server.port), "localhost:" + std::to_string(server.port),
        "127.0.0.1:" + std::to_string(server.port + 1), std::string("127.0.0.1")}) {
    refused.push_back({"for host " + host, host, ""});
    refused.push_back({"for host " + host + " from its own origin", host, "http://" + host});
  }
  refused.push_back({"without a host", "", ""});

  std::vector<std::string> kept_tokens;
  for (const Refused& r : refused) {
    const std::string shown = request(server.port, page, r.host, r.origin);
    EXPECT_EQ(status_of(shown), 403) << "the page " << r.what;
    EXPECT_EQ(hidden(shown, "refresh_token"), "") << r.what;
    const std::string token = fresh_refresh_token();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(status_of(request(server.port, "POST /revoke", r.host, r.origin, "token=" + token)), 403)
        << "a revocation " << r.what;
    kept_tokens.push_back(token);
  }

  // Every token those requests tried to revoke still signs in.
  for (const std::string& token : kept_tokens) {
    Socket client(server.port, "");
    ASSERT_FALSE(client.error) << client.error.message();
    client.send({{"t", "login"}, {"method", "firebase"}, {"refresh_token", token}});
    EXPECT_EQ(client.read_type(), "auth_ok");
  }

  // The page's post to the client's listener must name the page's origin, the only
  // one the listener takes, while its address, which holds the state, stays out of
  // the Referer.
  EXPECT_NE(request(server.port, page, own_host, "").find("\r\nReferrer-Policy: origin\r\n"), std::string::npos);

  // The browser opening the page (no Origin on a page load) and the page's own form.
  for (const std::string& origin : {std::string(), own}) {
    EXPECT_EQ(status_of(request(server.port, page, own_host, origin)), 200) << origin;
    EXPECT_EQ(status_of(request(server.port, "POST /revoke", own_host, origin, "token=" + fresh_refresh_token())), 200)
        << origin;
  }
}

}  // namespace
