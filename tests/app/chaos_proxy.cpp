/*
 * A TCP proxy on one local address forwards each accepted connection to an upstream port on that
 * same address, so a test can break its live connections on demand. A background thread polls the
 * listener and every connected pair, accepting new clients and copying bytes in both directions.
 * The constructor and `inject` share the pair list with that thread under `lock_`. `inject` can
 * stall pairs so they are no longer read, reset them, or shut them down in an orderly way. The
 * destructor stops the thread before it closes any socket.
 */
#include "tests/app/chaos_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace vaun::test {

namespace {

sockaddr_in loopback(in_addr_t address, std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = address;
  return addr;
}

// Closing with a zero linger sends a reset instead of an orderly end.
void reset(int fd) {
  const linger hard{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(fd);
}

// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; a zero or
// negative send counts as failure.
bool write_all(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

ChaosProxy::ChaosProxy(std::uint16_t upstream_port, const char* address)
    : upstream_(upstream_port), address_(inet_addr(address)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = loopback(address_, 0);
  socklen_t size = sizeof addr;
  // Binding port 0 lets the kernel choose a free port, which getsockname then reports; any failing
  // step throws.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    throw std::runtime_error("the chaos proxy cannot listen");
  }
  port_ = ntohs(addr.sin_port);
  // The thread starts last, so `run` sees the listener and port already set.
  thread_ = std::thread([this] { run(); });
}

ChaosProxy::~ChaosProxy() {
  // `run` checks `stop_` after each poll, which waits at most 5 ms, so the join returns promptly.
  stop_ = true;
  thread_.join();
  close(listener_);
  for (const Pair& p : pairs_) {
    close(p.client);
    close(p.server);
  }
}

// Returns how many pairs were hit; stalled pairs are skipped and not counted, so a second Stall
// returns 0. Any fault other than Stall removes the pair.
int ChaosProxy::inject(Fault fault) {
  std::lock_guard<std::mutex> guard(lock_);
  int hit = 0;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->stalled) {
      ++it;
      continue;
    }
    ++hit;
    if (fault == Fault::Stall) {
      it->stalled = true;
      ++it;
      continue;
    }
    if (fault == Fault::Drop) {
      reset(it->client);
      reset(it->server);
    } else {
      shutdown(it->client, SHUT_RDWR);
      shutdown(it->server, SHUT_RDWR);
      close(it->client);
      close(it->server);
    }
    it = pairs_.erase(it);
  }
  return hit;
}

void ChaosProxy::accept_one() {
  // A client whose upstream connect fails is reset rather than kept half-open.
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in addr = loopback(address_, upstream_);
  if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (server >= 0) close(server);
    reset(client);
    return;
  }
  pairs_.push_back(Pair{client, server, false});
}

// Moves what is waiting on `from` to `to`; false when `from` has ended or either failed.
bool ChaosProxy::carry(int from, int to) {
  char buffer[65536];
  const ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  // Nothing waiting is not an error; n == 0 means the peer ended, which returns false.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  return n > 0 && write_all(to, buffer, n);
}

void ChaosProxy::run() {
  while (!stop_) {
    std::vector<pollfd> fds{pollfd{listener_, POLLIN, 0}};
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (const Pair& p : pairs_) {
        // A stalled pair is never read: whatever is sent to it waits in the kernel.
        const short events = p.stalled ? 0 : POLLIN;
        fds.push_back(pollfd{p.client, events, 0});
        fds.push_back(pollfd{p.server, events, 0});
      }
    }
    // A short wait, so faults injected meanwhile apply to what is polled next.
    if (poll(fds.data(), fds.size(), 5) <= 0) continue;
    std::lock_guard<std::mutex> guard(lock_);
    if (fds[0].revents & POLLIN) accept_one();
    // Pairs are found again by client descriptor because the list may have changed while it was
    // unlocked during poll.
    for (std::size_t i = 1; i + 1 < fds.size(); i += 2) {
      auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.client == fds[i].fd; });
      if (it == pairs_.end() || it->stalled) continue;  // ended or stalled meanwhile
      // Hang-up and error events also go through `carry`, whose recv reports the end, so the pair
      // is closed.
      const bool ok = (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || carry(it->client, it->server)) &&
                      (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) || carry(it->server, it->client));
      if (!ok) {
        close(it->client);
        close(it->server);
        pairs_.erase(it);
      }
    }
  }
}

}  // namespace vaun::test
