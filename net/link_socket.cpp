#include "net/link_socket.h"

#include "common/log.h"
#include "common/protocol.h"
#include "net/system_roots.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <random>
#include <thread>

namespace vaun::client {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
// How long stop() waits for the server to answer the close before dropping the socket.
constexpr auto kCloseGrace = std::chrono::milliseconds(1500);

using Strand = net::strand<net::io_context::executor_type>;
using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// One connection attempt and, once it opens, the connection itself.
class Session {
 public:
  virtual ~Session() = default;
  virtual void run() = 0;
  virtual void send(std::shared_ptr<const std::string> frame) = 0;
  // Normal closure when open; an attempt still connecting is given up.
  virtual void close() = 0;
  // Drops the socket at once.
  virtual void abort() = 0;
  // Reads again after the owner had no room; nothing when reading goes on anyway.
  virtual void resume_reading() = 0;
};

bool is_address(const std::string& host) {
  boost::system::error_code ec;
  net::ip::make_address(host, ec);
  return !ec;
}

}  // namespace

// Everything below runs on the strand of the network thread, except where noted.
struct LinkSocket::Impl {
  Impl(WsUrl u, const LinkSettings& settings, LinkSocketEvents e);

  void connect();
  void opened();
  void ended(const beast::error_code& ec, bool was_open);
  void schedule_retry();
  void begin_close();
  void run_thread();

  WsUrl url;
  std::string endpoint;  // for log lines; never the path, which may carry a token
  LinkSocketEvents events;
  std::chrono::milliseconds idle_timeout;
  int min_retry_ms;
  int max_retry_ms;
  net::io_context ioc{1};
  Strand strand{net::make_strand(ioc)};
  ssl::context tls{ssl::context::tls_client};
  net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
  net::steady_timer timer{strand};  // the wait before a retry, or the grace of a stop
  std::shared_ptr<Session> session;
  std::mt19937 rng{std::random_device{}()};
  bool stopping = false;
  bool failure_logged = false;
  std::thread thread;  // started and joined on the owner's thread
};

namespace {

template <class Ws>
constexpr bool kTls = std::is_same_v<Ws, TlsWs>;

template <class Ws>
class WsSession final : public Session, public std::enable_shared_from_this<WsSession<Ws>> {
 public:
  explicit WsSession(LinkSocket::Impl& owner)
      : owner_(owner), resolver_(owner.strand), ws_(make_stream(owner)), keepalive_(owner.strand) {}

  void run() override {
    resolver_.async_resolve(owner_.url.host, owner_.url.port,
                            beast::bind_front_handler(&WsSession::on_resolve, this->shared_from_this()));
  }

  void send(std::shared_ptr<const std::string> frame) override {
    if (state_ != State::open) return;
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) write();
  }

  void close() override {
    if (state_ == State::open) {
      state_ = State::closing;
      keepalive_.cancel();
      ws_.async_close(websocket::close_reason(websocket::close_code::normal, "Normal closure"),
                      beast::bind_front_handler(&WsSession::on_close, this->shared_from_this()));
    } else if (state_ == State::connecting) {
      abort();
    }
  }

  void abort() override {
    resolver_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void resume_reading() override {
    if (!held_back_ || state_ != State::open) return;
    held_back_ = false;
    keepalive_.cancel();
    set_idle_timeout(owner_.idle_timeout);
    read();
  }

 private:
  enum class State { connecting, open, closing, ended };

  static Ws make_stream(LinkSocket::Impl& owner) {
    if constexpr (kTls<Ws>) return Ws(owner.strand, owner.tls);
    else return Ws(owner.strand);
  }

  void on_resolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (ec) return finish(ec);
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        results, beast::bind_front_handler(&WsSession::on_connect, this->shared_from_this()));
  }

  void on_connect(beast::error_code ec, const tcp::endpoint&) {
    if (ec) return finish(ec);
    if constexpr (kTls<Ws>) {
      auto& tls = ws_.next_layer();
      const std::string& host = owner_.url.host;
      // Server name indication is for names only; addresses are checked against the
      // certificate's IP entries by the verification below.
      if (!is_address(host) && SSL_ctrl(tls.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                        const_cast<char*>(host.c_str())) != 1) {
        return finish(beast::error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category()));
      }
      tls.set_verify_callback(ssl::host_name_verification(host));
      tls.async_handshake(ssl::stream_base::client,
                          beast::bind_front_handler(&WsSession::on_tls_handshake, this->shared_from_this()));
    } else {
      handshake();
    }
  }

  void on_tls_handshake(beast::error_code ec) {
    if (ec) return finish(ec);
    handshake();
  }

  void handshake() {
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = kHandshakeTimeout;
    timeouts.idle_timeout = owner_.idle_timeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(wire::kMaxMessageBytes);
    ws_.async_handshake(owner_.endpoint, owner_.url.target,
                        beast::bind_front_handler(&WsSession::on_handshake, this->shared_from_this()));
  }

  void on_handshake(beast::error_code ec) {
    if (ec) return finish(ec);
    state_ = State::open;
    owner_.opened();
    read();
  }

  void read() {
    if (!owner_.events.has_room()) return hold_back();
    ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::on_read, this->shared_from_this()));
  }

  // The stream's idle timeout counts only what is read, so while nothing is read on
  // purpose it is off, and the link pings on its own: the server still hears from
  // a client that is slow, not gone.
  void hold_back() {
    held_back_ = true;
    set_idle_timeout(websocket::stream_base::none());
    ping_later();
  }

  void set_idle_timeout(std::chrono::steady_clock::duration idle) {
    websocket::stream_base::timeout timeouts{};
    ws_.get_option(timeouts);
    timeouts.idle_timeout = idle;
    ws_.set_option(timeouts);
  }

  void ping_later() {
    keepalive_.expires_after(owner_.idle_timeout / 2);
    keepalive_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (ec || !self->held_back_ || self->state_ != State::open) return;
      self->ping();
      self->ping_later();
    });
  }

  void ping() {
    if (pinging_) return;  // one at a time; a ping still queued behind a write is enough
    pinging_ = true;
    ws_.async_ping({}, [self = this->shared_from_this()](beast::error_code ec) {
      self->pinging_ = false;
      // With reading held back, a failed ping is how a dead connection shows.
      if (ec && self->state_ == State::open) self->finish(ec);
    });
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec) return finish(ec);
    if (ws_.got_text()) {
      const auto data = buffer_.cdata();
      owner_.events.on_text(std::string_view(static_cast<const char*>(data.data()), data.size()));
    } else {
      log_line("link: ignored a binary frame of %zu bytes", buffer_.size());
    }
    buffer_.consume(buffer_.size());
    if (buffer_.capacity() > 64 * 1024) buffer_.shrink_to_fit();  // one huge frame need not pin its memory
    read();
  }

  void write() {
    ws_.text(true);
    ws_.async_write(net::buffer(*queue_.front()),
                    beast::bind_front_handler(&WsSession::on_write, this->shared_from_this()));
  }

  void on_write(beast::error_code ec, std::size_t) {
    if (ec) return finish(ec);
    queue_.pop_front();
    if (!queue_.empty() && state_ == State::open) write();
  }

  void on_close(beast::error_code ec) { finish(ec); }

  // The first failure or the end of the closing handshake ends the session; later
  // completions of its other operations change nothing.
  void finish(const beast::error_code& ec) {
    if (state_ == State::ended) return;
    const bool was_open = state_ != State::connecting;
    state_ = State::ended;
    queue_.clear();
    keepalive_.cancel();
    owner_.ended(ec, was_open);
  }

  LinkSocket::Impl& owner_;
  tcp::resolver resolver_;
  Ws ws_;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;  // front is being written
  net::steady_timer keepalive_;  // the next ping while reading is held back
  State state_ = State::connecting;
  bool held_back_ = false;
  bool pinging_ = false;
};

}  // namespace

LinkSocket::Impl::Impl(WsUrl u, const LinkSettings& settings, LinkSocketEvents e)
    : url(std::move(u)),
      endpoint(describe_endpoint(url)),
      events(std::move(e)),
      idle_timeout(static_cast<long long>(std::max(settings.idle_timeout_seconds, 1.0) * 1000.0)),
      min_retry_ms(static_cast<int>(std::clamp(settings.min_retry_seconds, 0.0, 60.0) * 1000.0)),
      max_retry_ms(
          std::max(min_retry_ms, static_cast<int>(std::clamp(settings.max_retry_seconds, 0.0, 60.0) * 1000.0))) {
  if (!url.secure) return;
  SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
  tls.set_verify_mode(ssl::verify_peer);
  boost::system::error_code ec;
  tls.set_default_verify_paths(ec);
  if (ec) log_line("link: the system's trusted certificates could not be loaded: %s", ec.message().c_str());
  X509_STORE* store = SSL_CTX_get_cert_store(tls.native_handle());
  for (const std::string& der : system_root_certificates()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    if (X509* cert = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()))) {
      X509_STORE_add_cert(store, cert);
      X509_free(cert);
    }
  }
  if (!settings.extra_ca_pem.empty()) {
    tls.add_certificate_authority(net::buffer(settings.extra_ca_pem), ec);
    if (ec) log_line("link: the extra trusted certificate was not accepted: %s", ec.message().c_str());
  }
}

void LinkSocket::Impl::connect() {
  if (url.secure) session = std::make_shared<WsSession<TlsWs>>(*this);
  else session = std::make_shared<WsSession<PlainWs>>(*this);
  session->run();
}

void LinkSocket::Impl::opened() {
  failure_logged = false;
  log_line("link: connected to %s", endpoint.c_str());
  events.on_open();
}

void LinkSocket::Impl::ended(const beast::error_code& ec, bool was_open) {
  session.reset();  // the session's own handler still holds it until it returns
  if (was_open) {
    log_line("link: connection to %s ended: %s", endpoint.c_str(), ec ? ec.message().c_str() : "closed");
    events.on_closed();
  } else if (!stopping && !failure_logged) {
    // Once per outage: the retries every few seconds would otherwise flood the log.
    log_line("link: could not connect to %s: %s", endpoint.c_str(), ec.message().c_str());
    failure_logged = true;
  }
  if (stopping) {
    timer.cancel();
    return;
  }
  schedule_retry();
}

void LinkSocket::Impl::schedule_retry() {
  const int wait_ms = std::uniform_int_distribution<int>(min_retry_ms, max_retry_ms)(rng);
  timer.expires_after(std::chrono::milliseconds(wait_ms));
  timer.async_wait([this](beast::error_code ec) {
    if (!ec && !stopping) connect();
  });
}

void LinkSocket::Impl::begin_close() {
  stopping = true;
  work.reset();
  timer.cancel();
  if (!session) return;
  session->close();
  if (!session) return;
  timer.expires_after(kCloseGrace);
  timer.async_wait([this](beast::error_code ec) {
    if (!ec && session) session->abort();
  });
}

void LinkSocket::Impl::run_thread() {
  // A handler that throws must not end the link for good: report it and go on.
  for (;;) {
    try {
      ioc.run();
      return;
    } catch (const std::exception& e) {
      log_line("link: network thread error: %s", e.what());
    }
  }
}

LinkSocket::LinkSocket(WsUrl url, const LinkSettings& settings, LinkSocketEvents events)
    : impl_(std::make_unique<Impl>(std::move(url), settings, std::move(events))) {}

LinkSocket::~LinkSocket() { close(); }

void LinkSocket::begin() {
  if (impl_->thread.joinable() || impl_->stopping) return;
  net::post(impl_->strand, [impl = impl_.get()] { impl->connect(); });
  impl_->thread = std::thread([impl = impl_.get()] { impl->run_thread(); });
}

void LinkSocket::send(std::string frame) {
  auto shared = std::make_shared<const std::string>(std::move(frame));
  net::post(impl_->strand, [impl = impl_.get(), shared = std::move(shared)]() mutable {
    if (impl->session) impl->session->send(std::move(shared));
  });
}

void LinkSocket::resume_reading() {
  net::post(impl_->strand, [impl = impl_.get()] {
    if (impl->session) impl->session->resume_reading();
  });
}

void LinkSocket::close() {
  if (!impl_->thread.joinable()) return;
  net::post(impl_->strand, [impl = impl_.get()] { impl->begin_close(); });
  impl_->thread.join();
}

}  // namespace vaun::client
