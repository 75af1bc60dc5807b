// The sign-in listener on Beast's HTTP: one thread, one io_context, every
// connection handled asynchronously, so no client can hold up another.
#include "net/browser_sign_in.h"

#include "common/log.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <openssl/rand.h>

#include <chrono>
#include <map>
#include <thread>

namespace vaun::client {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr int kPortTries = 10;
constexpr uint32_t kPortBase = 49152;
constexpr uint32_t kPortSpan = 16000;
constexpr int kListenBacklog = 5;
constexpr std::size_t kStateLength = 32;
// The page posts three short fields; anything larger is not a sign-in.
constexpr std::uint64_t kBodyLimit = 16 * 1024;
constexpr std::uint32_t kHeaderLimit = 8 * 1024;

uint32_t random_port() {
  uint32_t r = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&r), sizeof r) != 1) {
    r = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return r % kPortSpan + kPortBase;
}

class Connection;

}  // namespace

// Everything below runs on the listener's thread, except construction and the
// destructor, which run on the main thread while that thread is not running.
struct BrowserSignIn::Listener {
  Listener(BrowserSignIn& o, std::chrono::milliseconds timeout, std::size_t cap)
      : owner(o), request_timeout(timeout), max_connections(cap) {}
  ~Listener() {
    ioc.stop();
    if (thread.joinable()) thread.join();
  }

  bool listen(uint16_t port);
  void accept();
  void on_accept(beast::error_code ec, tcp::socket socket);
  void ended(uint64_t id) { connections.erase(id); }
  void deliver(SignInResult result) { owner.deliver(std::move(result)); }

  asio::io_context ioc{1};
  BrowserSignIn& owner;
  std::chrono::milliseconds request_timeout;
  std::size_t max_connections;
  tcp::acceptor acceptor{ioc};
  std::map<uint64_t, std::shared_ptr<Connection>> connections;  // oldest first
  uint64_t next_id = 1;
  std::thread thread;
};

namespace {

// One accepted connection: one request, one answer, closed.
class Connection final : public std::enable_shared_from_this<Connection> {
 public:
  Connection(BrowserSignIn::Listener& owner, uint64_t id, tcp::socket socket)
      : owner_(owner), id_(id), stream_(std::move(socket)) {
    parser_.body_limit(kBodyLimit);
    parser_.header_limit(kHeaderLimit);
  }

  void start() {
    // One deadline for the whole request, so a client trickling bytes cannot keep
    // the connection for longer than an idle one.
    stream_.expires_after(owner_.request_timeout);
    http::async_read(stream_, buffer_, parser_, beast::bind_front_handler(&Connection::on_read, shared_from_this()));
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

 private:
  void on_read(beast::error_code ec, std::size_t) {
    if (ec == beast::error::timeout || ec == asio::error::operation_aborted) return finish();
    CallbackReply reply;
    if (!ec) {
      const auto& req = parser_.get();
      reply = judge_callback(CallbackRequest{req.method_string(), req.target(), req[http::field::host],
                                             req[http::field::origin], req.body()},
                             SignInGuard{owner_.owner.state(), owner_.owner.port(), owner_.owner.page_origin()});
    }
    answer(std::move(reply));
  }

  void answer(CallbackReply reply) {
    response_.version(11);
    response_.result(reply.signed_in() ? http::status::ok : http::status::bad_request);
    response_.set(http::field::content_type, "text/html; charset=utf-8");
    response_.set(http::field::cache_control, "no-store");
    response_.set(http::field::connection, "close");
    response_.body() = std::string(reply.signed_in() ? sign_in_success_page()
                                   : reply.accepted  ? sign_in_failed_page()
                                                     : kSignInRefused);
    response_.prepare_payload();
    accepted_ = std::move(reply);
    stream_.expires_after(owner_.request_timeout);
    http::async_write(stream_, response_, beast::bind_front_handler(&Connection::on_write, shared_from_this()));
  }

  void on_write(beast::error_code, std::size_t) {
    // Handed over only now, so the listener is not stopped before the browser has its page.
    if (accepted_.accepted) owner_.deliver(std::move(accepted_.result));
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    finish();
  }

  void finish() {
    close();
    owner_.ended(id_);
  }

  BrowserSignIn::Listener& owner_;
  uint64_t id_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{kHeaderLimit + kBodyLimit};
  http::request_parser<http::string_body> parser_;
  http::response<http::string_body> response_;
  CallbackReply accepted_;
};

}  // namespace

bool BrowserSignIn::Listener::listen(uint16_t port) {
  // The literal loopback address only, and no address reuse: nothing off this
  // machine can reach the listener, and no other program can share its port.
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(kListenBacklog, ec);
  if (ec) {
    beast::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  accept();
  thread = std::thread([this] {
    for (;;) {
      try {
        ioc.run();
        return;
      } catch (const std::exception& e) {
        log_line("sign-in listener error: %s", e.what());
      }
    }
  });
  return true;
}

void BrowserSignIn::Listener::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) { on_accept(ec, std::move(socket)); });
}

void BrowserSignIn::Listener::on_accept(beast::error_code ec, tcp::socket socket) {
  if (ec == asio::error::operation_aborted) return;
  if (!ec) {
    // At the cap the oldest connection gives way: a crowd of idle ones cannot keep
    // the browser's post out.
    if (connections.size() >= max_connections && !connections.empty()) {
      auto oldest = connections.begin()->second;
      connections.erase(connections.begin());
      oldest->close();
    }
    const uint64_t id = next_id++;
    auto connection = std::make_shared<Connection>(*this, id, std::move(socket));
    connections.emplace(id, connection);
    connection->start();
  }
  accept();
}

BrowserSignIn::BrowserSignIn() = default;

BrowserSignIn::BrowserSignIn(BrowserSignInSettings settings) : settings_(std::move(settings)) {}

BrowserSignIn::~BrowserSignIn() { stop(); }

bool BrowserSignIn::start(const std::string& page_url, bool open_browser) {
  stop();
  page_origin_ = web_origin(page_url);
  if (page_origin_.empty()) {
    log_line("sign-in: the sign-in page is not an http or https address; not started");
    return false;
  }
  state_ = random_state(kStateLength);
  const auto timeout = std::chrono::milliseconds(static_cast<int64_t>(settings_.request_timeout_seconds * 1000.0));
  for (int attempt = 0; attempt < kPortTries; ++attempt) {
    const uint32_t port = random_port();
    port_ = static_cast<int32_t>(port);  // read by the listener's thread once it runs
    auto listener = std::make_unique<Listener>(*this, timeout, std::max<std::size_t>(settings_.max_connections, 1));
    if (!listener->listen(static_cast<uint16_t>(port))) continue;
    listener_ = std::move(listener);
    if (open_browser && settings_.open_url) settings_.open_url(sign_in_page_url(page_url, port_, state_));
    return true;
  }
  log_line("sign-in: no free port for the listener after %d tries", kPortTries);
  return false;
}

void BrowserSignIn::stop() { listener_.reset(); }

std::optional<SignInResult> BrowserSignIn::take_result() {
  std::optional<SignInResult> taken;
  {
    std::lock_guard<std::mutex> hold(lock_);
    taken = std::exchange(result_, std::nullopt);
  }
  if (taken) stop();
  return taken;
}

void BrowserSignIn::deliver(SignInResult result) {
  std::lock_guard<std::mutex> hold(lock_);
  result_ = std::move(result);
}

}  // namespace vaun::client
