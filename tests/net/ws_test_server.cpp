/*
 * Runs a loopback WebSocket server, optionally over TLS, on a single io_context thread that tests
 * can drive. Impl::accept wraps each accepted socket in a plain or TLS Session, whose handshakes,
 * reads and writes are async chains kept alive through shared_from_this. Once the WebSocket
 * handshake succeeds, opened appends the session to sessions and a TestConnection to records at
 * the same index, which the session keeps. Sends and closes from the test thread are posted onto
 * the io thread, while records and the failure count are shared with the test thread under the
 * mutex.
 */
#include "tests/net/ws_test_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace vaun::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Lets one sessions vector hold plain and TLS sessions alike.
class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void send(std::string text) = 0;
  virtual void close() = 0;
};

}  // namespace

struct TestWsServer::Impl {
  explicit Impl(TestServerOptions o) : options(std::move(o)) {}

  void accept();
  std::size_t opened(std::shared_ptr<SessionBase> session);

  TestServerOptions options;
  // The hint of one matches the single thread started in the constructor, which runs every
  // handler.
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  std::optional<ssl::context> tls;
  std::uint16_t port = 0;
  std::vector<std::shared_ptr<SessionBase>> sessions;  // io thread only; index = connection
  mutable std::mutex lock;                              // guards the records below
  std::vector<TestConnection> records;
  int failed = 0;
  std::thread thread;
};

namespace {

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <class Ws>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Ws>> {
 public:
  Session(TestWsServer::Impl& owner, tcp::socket socket) : owner_(owner), ws_(make_stream(owner, std::move(socket))) {}

  // A TLS session first completes its TLS handshake; a failure only raises the failure count, and
  // the session is never recorded as a connection.
  void start() {
    if constexpr (std::is_same_v<Ws, TlsWs>) {
      ws_.next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](auto ec) {
        if (ec) return self->fail();
        self->accept();
      });
    } else {
      accept();
    }
  }

  // Keeps at most one async_write in flight: a write starts only when the queue was empty, and
  // each completion starts the next queued text.
  void send(std::string text) override {
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) write();
  }

  // The close frame goes out asynchronously; the resulting read error in on_read is what marks the
  // record ended.
  void close() override {
    ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](auto) {});
  }

 private:
  static Ws make_stream(TestWsServer::Impl& owner, tcp::socket socket) {
    if constexpr (std::is_same_v<Ws, TlsWs>) return Ws(std::move(socket), *owner.tls);
    else return Ws(std::move(socket));
  }

  void accept() {
    // When set, a client silent for this long is dropped, and keep-alive pings go out half-way
    // through that time.
    if (owner_.options.idle_timeout_seconds > 0) {
      auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
      timeouts.idle_timeout = std::chrono::milliseconds(static_cast<long long>(owner_.options.idle_timeout_seconds * 1000));
      timeouts.keep_alive_pings = true;
      ws_.set_option(timeouts);
    }
    ws_.async_accept([self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail();
      // The index is set before the first read so that on_read finds this connection's record.
      self->index_ = self->owner_.opened(self);
      // A stalled session never reads, so pings from the client go unanswered and its frames are
      // never recorded.
      if (!self->owner_.options.stall) self->read();
    });
  }

  void fail() {
    std::lock_guard<std::mutex> guard(owner_.lock);
    ++owner_.failed;
  }

  void read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->on_read(ec);
    });
  }

  void on_read(beast::error_code ec) {
    // The lock is held because the test thread copies records concurrently.
    std::lock_guard<std::mutex> guard(owner_.lock);
    TestConnection& record = owner_.records[index_];
    if (ec) {
      record.ended = true;
      if (record.ended_at == std::chrono::steady_clock::time_point{}) {
        record.ended_at = std::chrono::steady_clock::now();  // a close we started counts from its start
      }
      // Only a received close frame yields a code and reason; any other error leaves close_code at
      // -1.
      if (ec == websocket::error::closed) {
        record.close_code = ws_.reason().code;
        record.close_reason = std::string(ws_.reason().reason.c_str());
      }
      return;
    }
    record.frames.push_back(beast::buffers_to_string(buffer_.data()));
    // Emptying the buffer keeps each recorded frame separate from the next.
    buffer_.consume(buffer_.size());
    // With close_first_after at 1, the first connection closes after its first frame (the hello);
    // at 0 this never matches, since at least one frame is recorded here.
    if (index_ == 0 && static_cast<int>(record.frames.size()) == owner_.options.close_first_after) {
      record.ended_at = std::chrono::steady_clock::now();
      close();
    }
    // Reading continues after a scripted close, so the client's close reply is still seen and
    // recorded.
    read();
  }

  void write() {
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      // On a write error the queue is left as it is and no further write starts.
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->write();
    });
  }

  TestWsServer::Impl& owner_;
  Ws ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t index_ = 0;
};

}  // namespace

// Re-arms itself after each accepted socket and stops at the first accept error, such as when the
// io_context is stopped.
void TestWsServer::Impl::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    if (tls) std::make_shared<Session<TlsWs>>(*this, std::move(socket))->start();
    else std::make_shared<Session<PlainWs>>(*this, std::move(socket))->start();
    accept();
  });
}

// Runs on the io thread, so sessions needs no lock while records does; both grow only here, so
// their indices stay aligned.
std::size_t TestWsServer::Impl::opened(std::shared_ptr<SessionBase> session) {
  sessions.push_back(std::move(session));
  std::lock_guard<std::mutex> guard(lock);
  records.emplace_back().opened_at = std::chrono::steady_clock::now();
  return records.size() - 1;
}

// A non-empty cert_pem switches on TLS. reuse_address lets a test rebind a port just freed by
// another server, and the thread starts only after the first accept is queued, so run() has work.
TestWsServer::TestWsServer(TestServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  if (!impl_->options.cert_pem.empty()) {
    impl_->tls.emplace(ssl::context::tls_server);
    impl_->tls->use_certificate_chain(net::buffer(impl_->options.cert_pem));
    impl_->tls->use_private_key(net::buffer(impl_->options.key_pem), ssl::context::pem);
  }
  const tcp::endpoint endpoint(net::ip::address_v4::loopback(), impl_->options.port);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(net::socket_base::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  // Read back after binding, because port 0 asks the system for any free port.
  impl_->port = impl_->acceptor.local_endpoint().port();
  impl_->accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

TestWsServer::~TestWsServer() {
  impl_->ioc.stop();
  impl_->thread.join();
}

std::uint16_t TestWsServer::port() const { return impl_->port; }

std::string TestWsServer::url() const {
  return std::string(impl_->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port()) + "/play";
}

// Returns a copy, so the caller can inspect it without holding the lock.
std::vector<TestConnection> TestWsServer::connections() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->records;
}

int TestWsServer::failed_handshakes() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->failed;
}

// Posted to the io thread, which alone touches sessions; an index with no opened connection yet is
// silently ignored.
void TestWsServer::send(std::size_t connection, std::string text) {
  net::post(impl_->ioc, [impl = impl_.get(), connection, text = std::move(text)]() mutable {
    if (connection < impl->sessions.size()) impl->sessions[connection]->send(std::move(text));
  });
}

void TestWsServer::close(std::size_t connection) {
  net::post(impl_->ioc, [impl = impl_.get(), connection] {
    if (connection < impl->sessions.size()) impl->sessions[connection]->close();
  });
}

}  // namespace vaun::test
