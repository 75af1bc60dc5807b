#pragma once

// Serves GLib's default main context (where the accessibility bridge does its bus
// work) from the client's own loop. A watcher thread sleeps on the context's file
// descriptors and wakes the main loop only when one is ready or a timer is due,
// so an idle client stays asleep; all of GLib's work runs on the main thread.

#include <glib.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vaun::client {

class GlibPump {
 public:
  explicit GlibPump(std::function<void()> wake);
  ~GlibPump();
  GlibPump(const GlibPump&) = delete;
  GlibPump& operator=(const GlibPump&) = delete;

  // Dispatches what is ready, then hands the context's descriptors to the watcher.
  void serve();

 private:
  void dispatch_ready(GMainContext* context);
  void watch();

  std::function<void()> wake_;
  int interrupt_fd_ = -1;
  bool prepared_ = false;
  gint priority_ = 0;
  std::vector<GPollFD> polled_;  // main thread's copy, as last queried

  std::mutex mutex_;
  std::condition_variable armed_;
  std::vector<GPollFD> fds_;
  gint timeout_ = -1;
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vaun::client
