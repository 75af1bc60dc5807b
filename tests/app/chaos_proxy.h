// A TCP proxy on loopback that carries a client's connections to a server and breaks
// them on request, the way networks and sleeping laptops do.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vaun::test {

enum class Fault {
  Drop,   // both sides reset at once, as by a crashed router
  Cut,    // both sides closed in order
  Stall,  // nothing carried any more while both sockets stay open: half-open
};

class ChaosProxy {
 public:
  // Listens on `address` (a loopback address) and carries to the same address.
  explicit ChaosProxy(std::uint16_t upstream_port, const char* address = "127.0.0.1");
  ~ChaosProxy();
  ChaosProxy(const ChaosProxy&) = delete;
  ChaosProxy& operator=(const ChaosProxy&) = delete;

  std::uint16_t port() const { return port_; }

  // Applies the fault to every connection that still carries bytes; how many it hit.
  int inject(Fault fault);

 private:
  struct Pair {
    int client = -1;
    int server = -1;
    bool stalled = false;
  };
  void run();
  void accept_one();
  bool carry(int from, int to);

  std::uint16_t upstream_;
  in_addr_t address_;  // network byte order
  std::uint16_t port_ = 0;
  int listener_ = -1;
  std::mutex lock_;  // guards pairs_
  std::vector<Pair> pairs_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vaun::test
