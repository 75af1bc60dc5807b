#include "server/ws_server.h"

#include "common/log.h"
#include "common/protocol.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace vaun::server {

using client::dump_json;
using client::Json;
using client::log_line;
using client::parse_json;

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// How long stop() lets clients answer the close before their sockets are dropped.
constexpr auto kCloseGrace = std::chrono::milliseconds(1500);
// The pause before accepting again after a failed accept (for example no descriptors
// left); it doubles while accepts keep failing, up to the longest. The failure is
// logged at most once a while, with how often it happened since.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr auto kLongestAcceptPause = std::chrono::milliseconds(1600);
constexpr auto kAcceptLogEvery = std::chrono::seconds(10);
// A connection's first request (upgrade or page) must arrive whole within this time.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr std::uint64_t kPageBodyLimit = 16 * 1024;
// The most bytes a session may have waiting to go out. Two of the largest frames: a
// client that reads never comes near it; one that stops reading is dropped here
// instead of holding the server's memory.
constexpr std::size_t kMaxQueuedBytes = 2 * wire::kMaxMessageBytes;
// What holding one frame costs beyond its text (its string, shared pointer and queue
// slot), so a flood of small frames is counted at what it really takes.
constexpr std::size_t kFrameOverhead = 96;
// How long a dropped client has to take its close frame before its socket is cut.
constexpr auto kDropGrace = std::chrono::seconds(2);
constexpr std::uint32_t kHeaderLimit = 8 * 1024;
// Requests refused for coming from another site are logged at most once a while, with
// how many there were since: a hostile page may try again and again.
constexpr auto kRefusalLogEvery = std::chrono::seconds(10);

using Request = http::request<http::string_body>;

// True when every field named `name` holds one of `own`, and there are between `least`
// and `most` of them.
bool all_own(const Request& request, http::field name, const std::vector<std::string>& own, std::size_t least,
             std::size_t most) {
  std::size_t count = 0;
  const auto [first, last] = request.equal_range(name);
  for (auto field = first; field != last; ++field) {
    const std::string_view value(field->value().data(), field->value().size());
    if (std::find(own.begin(), own.end(), value) == own.end()) return false;
    ++count;
  }
  return count >= least && count <= most;
}

class ServerSession;

}  // namespace

// Everything below runs on the thread inside run(), except where noted.
struct WsServer::Impl {
  explicit Impl(ServerHandler& h) : handler(h) {}

  void accept();
  void on_accept(beast::error_code ec, tcp::socket socket);
  void accept_failed(const beast::error_code& ec);
  void session_ended(SessionId id, bool was_open);
  void begin_stop();
  bool from_own_site(const Request& request, bool upgrade) const;
  void refused(bool upgrade);
  // Runs one handler call; a failing handler is reported and the session goes on.
  template <class Call>
  void call_handler(const char* what, Call&& call);

  ServerHandler& handler;
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  net::steady_timer timer{ioc};  // the pause after a failed accept, or the grace of a stop
  std::optional<net::signal_set> signals;
  PageHandler pages;
  std::map<SessionId, std::shared_ptr<ServerSession>> sessions;
  SessionId next_id = 1;
  bool stopping = false;
  std::chrono::milliseconds accept_pause = kAcceptPause;
  std::optional<std::chrono::steady_clock::time_point> accept_logged;  // when last logged
  unsigned long accept_failures = 0;  // since then
  std::atomic<std::uint16_t> bound_port{0};
  std::string host;                  // "127.0.0.1:7341", as a browser's address bar has it
  std::vector<std::string> hosts;    // what a browser may send as Host for it
  std::vector<std::string> origins;  // and as the Origin of a page served from it
  std::optional<std::chrono::steady_clock::time_point> refusal_logged;
  unsigned long refusals = 0;  // since then
};

namespace {

class ServerSession final : public std::enable_shared_from_this<ServerSession> {
 public:
  ServerSession(WsServer::Impl& owner, SessionId id, tcp::socket socket)
      : owner_(owner), id_(id), ws_(std::move(socket)), drop_timer_(ws_.get_executor()) {}

  // The first request decides: a WebSocket upgrade opens the session, anything else
  // is a page.
  void start() {
    parser_.body_limit(kPageBodyLimit);
    parser_.header_limit(kHeaderLimit);
    beast::get_lowest_layer(ws_).expires_after(kRequestTimeout);
    http::async_read(beast::get_lowest_layer(ws_), buffer_, parser_,
                     beast::bind_front_handler(&ServerSession::on_request, shared_from_this()));
  }

  void send(std::shared_ptr<const std::string> frame) {
    if (state_ != State::open) return;
    const std::size_t cost = frame->size() + kFrameOverhead;
    if (!queue_.empty() && queued_bytes_ + cost > kMaxQueuedBytes) return drop_slow_reader();
    queued_bytes_ += cost;
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) write();
  }

  void close(websocket::close_code code) {
    if (state_ == State::open) {
      state_ = State::closing;
      ws_.async_close(code, beast::bind_front_handler(&ServerSession::on_close, shared_from_this()));
    } else if (state_ == State::handshake) {
      abort();
    }
  }

  void abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  enum class State { handshake, open, closing, ended };

  void on_request(beast::error_code ec, std::size_t) {
    if (ec) return finish();
    const bool upgrade = websocket::is_upgrade(parser_.get());
    if (!owner_.from_own_site(parser_.get(), upgrade)) {
      owner_.refused(upgrade);
      return answer(HttpPage{403, "text/plain; charset=utf-8",
                             "The Vaun's server answers only its own client and its own pages."});
    }
    if (!upgrade) return answer_page();
    buffer_.consume(buffer_.size());  // a client waits for the upgrade before sending frames
    beast::get_lowest_layer(ws_).expires_never();  // the WebSocket's own timeouts take over
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(wire::kMaxMessageBytes);
    ws_.async_accept(parser_.get(), beast::bind_front_handler(&ServerSession::on_accept, shared_from_this()));
  }

  void answer_page() {
    const auto& req = parser_.get();
    HttpPage page;
    if (owner_.pages) {
      owner_.call_handler("a page", [&] { page = owner_.pages(req.method_string(), req.target(), req.body()); });
    }
    answer(std::move(page));
  }

  void answer(HttpPage page) {
    page_.version(11);
    page_.result(static_cast<http::status>(page.status));
    page_.set(http::field::content_type, page.content_type);
    page_.set(http::field::cache_control, "no-store");  // pages may carry tokens
    // The sign-in page's post must name its origin, which the client's listener checks;
    // under "no-referrer" browsers send "Origin: null", and an https page's post to the
    // http listener does under the default policy too. "origin" names it and keeps the
    // page's address, with the sign-in's state in it, out of the Referer.
    page_.set("Referrer-Policy", "origin");
    page_.set(http::field::connection, "close");
    page_.body() = std::move(page.body);
    page_.prepare_payload();
    http::async_write(beast::get_lowest_layer(ws_), page_,
                      beast::bind_front_handler(&ServerSession::on_page_written, shared_from_this()));
  }

  void on_page_written(beast::error_code, std::size_t) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    abort();
    finish();
  }

  // The frame being written stays: the write still reads its bytes.
  void drop_slow_reader() {
    log_line("server: session %llu does not read what it is sent (%zu bytes waiting); dropped",
             static_cast<unsigned long long>(id_), queued_bytes_);
    queue_.erase(queue_.begin() + 1, queue_.end());
    queued_bytes_ = queue_.front()->size() + kFrameOverhead;
    close(websocket::close_code::policy_error);
    drop_timer_.expires_after(kDropGrace);
    drop_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->abort();
    });
  }

  void on_accept(beast::error_code ec) {
    if (ec) return finish();
    state_ = State::open;
    owner_.call_handler("opening a session", [&] { owner_.handler.on_open(id_); });
    read();
  }

  void read() {
    ws_.async_read(buffer_, beast::bind_front_handler(&ServerSession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec) {
      if (ec == websocket::error::message_too_big) {
        log_line("server: session %llu sent a message over %zu bytes; closed",
                 static_cast<unsigned long long>(id_), wire::kMaxMessageBytes);
      }
      return finish();
    }
    if (state_ == State::open) deliver();  // a closing session's last words are not played
    buffer_.consume(buffer_.size());
    if (buffer_.capacity() > 64 * 1024) buffer_.shrink_to_fit();  // one huge frame need not pin its memory
    read();
  }

  void deliver() {
    if (!ws_.got_text()) {
      owner_.call_handler("a bad frame", [&] { owner_.handler.on_bad_frame(id_, "a binary frame"); });
      return;
    }
    const auto data = buffer_.cdata();
    const Json message = parse_json(std::string_view(static_cast<const char*>(data.data()), data.size()));
    if (message.is_discarded()) {
      owner_.call_handler("a bad frame", [&] { owner_.handler.on_bad_frame(id_, "not JSON"); });
    } else if (!message.is_object()) {
      owner_.call_handler("a bad frame", [&] { owner_.handler.on_bad_frame(id_, "not a JSON object"); });
    } else {
      owner_.call_handler("a message", [&] { owner_.handler.on_message(id_, message); });
    }
  }

  void write() {
    ws_.text(true);
    ws_.async_write(net::buffer(*queue_.front()),
                    beast::bind_front_handler(&ServerSession::on_write, shared_from_this()));
  }

  void on_write(beast::error_code ec, std::size_t) {
    if (ec) return finish();
    queued_bytes_ -= queue_.front()->size() + kFrameOverhead;
    queue_.pop_front();
    if (!queue_.empty() && state_ == State::open) write();
  }

  void on_close(beast::error_code) { finish(); }

  // The first failure or the end of the closing handshake ends the session; later
  // completions of its other operations change nothing.
  void finish() {
    if (state_ == State::ended) return;
    const bool was_open = state_ != State::handshake;
    state_ = State::ended;
    queue_.clear();
    queued_bytes_ = 0;
    drop_timer_.cancel();
    owner_.session_ended(id_, was_open);
  }

  WsServer::Impl& owner_;
  SessionId id_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  http::request_parser<http::string_body> parser_;
  http::response<http::string_body> page_;
  std::deque<std::shared_ptr<const std::string>> queue_;  // front is being written
  std::size_t queued_bytes_ = 0;                           // in queue_, front included
  net::steady_timer drop_timer_;
  State state_ = State::handshake;
};

}  // namespace

template <class Call>
void WsServer::Impl::call_handler(const char* what, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    log_line("server: the game failed on %s: %s", what, e.what());
  }
}

// Browsers let any page open a WebSocket to this port or post a form to it, and name
// that page in Origin. The player's client sends no Origin, the server's own sign-in
// page has this server's; anything else is a page of another site, which must not
// play, sign in or revoke for the player. Pages also need this server's own Host, so
// that a site whose name was made to lead here (DNS rebinding) gets nothing either;
// native clients may reach the WebSocket under any name of the loopback address.
bool WsServer::Impl::from_own_site(const Request& request, bool upgrade) const {
  if (!all_own(request, http::field::origin, origins, 0, 1)) return false;
  return upgrade || all_own(request, http::field::host, hosts, 1, 1);
}

void WsServer::Impl::refused(bool upgrade) {
  ++refusals;
  const auto now = std::chrono::steady_clock::now();
  if (refusal_logged && now - *refusal_logged < kRefusalLogEvery) return;
  log_line(
      "server: refused %lu request(s) from a web page of another site or for another host (the last: %s); "
      "a page open in a browser may be trying to play here",
      refusals, upgrade ? "a WebSocket" : "a page");
  refusal_logged = now;
  refusals = 0;
}

void WsServer::Impl::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    on_accept(ec, std::move(socket));
  });
}

void WsServer::Impl::on_accept(beast::error_code ec, tcp::socket socket) {
  if (stopping) return;
  if (ec) return accept_failed(ec);
  accept_pause = kAcceptPause;
  const SessionId id = next_id++;
  auto session = std::make_shared<ServerSession>(*this, id, std::move(socket));
  sessions.emplace(id, session);
  session->start();
  accept();
}

void WsServer::Impl::accept_failed(const beast::error_code& ec) {
  ++accept_failures;
  const auto now = std::chrono::steady_clock::now();
  if (!accept_logged || now - *accept_logged >= kAcceptLogEvery) {
    log_line("server: accepting a connection failed %lu time(s) (%s); trying again with a pause of up to %lld ms",
             accept_failures, ec.message().c_str(), static_cast<long long>(kLongestAcceptPause.count()));
    accept_logged = now;
    accept_failures = 0;
  }
  timer.expires_after(accept_pause);
  accept_pause = std::min(accept_pause * 2, std::chrono::milliseconds(kLongestAcceptPause));
  timer.async_wait([this](beast::error_code wait_ec) {
    if (!wait_ec && !stopping) accept();
  });
}

void WsServer::Impl::session_ended(SessionId id, bool was_open) {
  sessions.erase(id);
  if (was_open) call_handler("closing a session", [&] { handler.on_close(id); });
  if (stopping && sessions.empty()) timer.cancel();
}

void WsServer::Impl::begin_stop() {
  if (stopping) return;
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  timer.cancel();
  if (signals) signals->cancel(ignored);
  // Copied: closing a session that is still in its handshake ends it at once.
  const auto open = sessions;
  for (const auto& [id, session] : open) session->close(websocket::close_code::going_away);
  if (sessions.empty()) return;
  timer.expires_after(kCloseGrace);
  timer.async_wait([this](beast::error_code ec) {
    if (ec) return;
    const auto left = sessions;
    for (const auto& [id, session] : left) session->abort();
  });
}

WsServer::WsServer(ServerHandler& handler) : impl_(std::make_unique<Impl>(handler)) {}

WsServer::~WsServer() = default;

bool WsServer::listen(std::uint16_t port, std::string& error, const std::string& address) {
  beast::error_code ec;
  const net::ip::address ip = net::ip::make_address(address, ec);
  if (ec || !ip.is_loopback()) {
    error = address + ": not a loopback address";
    return false;
  }
  const tcp::endpoint endpoint(ip, port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) {
#ifndef _WIN32
    // Lets a restarted server take its port back from connections still in TIME_WAIT;
    // on POSIX it never lets two listeners share the port (on Windows it would).
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
#endif
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  }
  if (ec) {
    error = address + ":" + std::to_string(port) + ": " + ec.message();
    beast::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  impl_->bound_port = acceptor.local_endpoint(ec).port();
  const std::string name = ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
  impl_->host = name + ":" + std::to_string(impl_->bound_port);
  impl_->hosts = {impl_->host};
  if (impl_->bound_port == 80) impl_->hosts.push_back(name);  // a browser leaves the default port out
  impl_->origins.clear();
  for (const std::string& host : impl_->hosts) impl_->origins.push_back("http://" + host);
  impl_->accept();
  return true;
}

void WsServer::serve_pages(PageHandler pages) { impl_->pages = std::move(pages); }

std::uint16_t WsServer::port() const { return impl_->bound_port; }

const std::string& WsServer::host() const { return impl_->host; }

std::string WsServer::origin() const { return "http://" + impl_->host; }

void WsServer::stop_on_signals() {
  impl_->signals.emplace(impl_->ioc, SIGINT, SIGTERM);
  impl_->signals->async_wait([impl = impl_.get()](beast::error_code ec, int) {
    if (!ec) impl->begin_stop();
  });
}

void WsServer::run() {
  for (;;) {
    try {
      impl_->ioc.run();
      return;
    } catch (const std::exception& e) {
      log_line("server: network error: %s", e.what());
    }
  }
}

void WsServer::stop() {
  net::post(impl_->ioc, [impl = impl_.get()] { impl->begin_stop(); });
}

void WsServer::send(SessionId session, const Json& message) {
  auto frame = std::make_shared<const std::string>(dump_json(message));
  net::post(impl_->ioc, [impl = impl_.get(), session, frame = std::move(frame)]() mutable {
    const auto found = impl->sessions.find(session);
    if (found != impl->sessions.end()) found->second->send(std::move(frame));
  });
}

void WsServer::close(SessionId session) {
  net::post(impl_->ioc, [impl = impl_.get(), session] {
    const auto found = impl->sessions.find(session);
    if (found != impl->sessions.end()) found->second->close(websocket::close_code::normal);
  });
}

}  // namespace vaun::server
