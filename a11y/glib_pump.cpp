/*
 * Lets the main thread run GLib's default context in steps while a second thread does the waiting.
 * serve() runs on the main thread: it dispatches what the last poll found ready, prepares and
 * queries the context again, and publishes the descriptors and timeout under the mutex with a new
 * generation. watch() runs on the watcher thread: it copies each new generation and polls it
 * together with an eventfd. It calls wake_ when a descriptor is ready or the timeout ran out. The
 * destructor sets stop_, signals both ways, joins, and only then closes the eventfd.
 */
#include "a11y/glib_pump.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace vaun::client {
namespace {

void interrupt(int fd) {
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// Resets the eventfd's counter so that a later poll does not see an old interrupt; on this
// nonblocking descriptor an empty counter fails at once with a non-EINTR error, which ends the
// loop.
void drain(int fd) {
  uint64_t count = 0;
  while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

}  // namespace

GlibPump::GlibPump(std::function<void()> wake) : wake_(std::move(wake)) {
  interrupt_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { watch(); });
}

GlibPump::~GlibPump() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  armed_.notify_all();
  // The condition variable wakes a watcher waiting for an arming; the eventfd wakes one already
  // inside g_poll, which could otherwise sleep for the whole timeout, or forever at -1.
  if (interrupt_fd_ >= 0) interrupt(interrupt_fd_);
  thread_.join();
  if (interrupt_fd_ >= 0) close(interrupt_fd_);
}

void GlibPump::dispatch_ready(GMainContext* context) {
  // A zero timeout only refreshes revents on the descriptors queried last time, so check sees
  // their current readiness.
  if (!polled_.empty()) g_poll(polled_.data(), static_cast<guint>(polled_.size()), 0);
  if (g_main_context_check(context, priority_, polled_.data(), static_cast<gint>(polled_.size()))) {
    g_main_context_dispatch(context);
  }
}

void GlibPump::serve() {
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return;
  // The first call has nothing prepared yet, so it only prepares; each later call finishes the
  // previous step before starting the next.
  if (prepared_) dispatch_ready(context);
  g_main_context_prepare(context, &priority_);
  gint timeout = -1;
  // Query returns the full count even when the buffer is smaller, so twelve descriptors resize the
  // buffer to twelve and query again.
  polled_.resize(8);
  gint count = g_main_context_query(context, priority_, &timeout, polled_.data(), static_cast<gint>(polled_.size()));
  if (static_cast<size_t>(count) > polled_.size()) {
    polled_.resize(static_cast<size_t>(count));
    count = g_main_context_query(context, priority_, &timeout, polled_.data(), count);
  }
  polled_.resize(static_cast<size_t>(count));
  prepared_ = true;
  g_main_context_release(context);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fds_ = polled_;
    timeout_ = timeout;
    // The generation marks an arming as new even when its descriptors and timeout equal the last
    // ones.
    ++generation_;
  }
  armed_.notify_all();
  if (interrupt_fd_ >= 0) interrupt(interrupt_fd_);
}

void GlibPump::watch() {
  uint64_t seen = 0;
  std::vector<GPollFD> fds;
  gint timeout = -1;
  bool again = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // After an interrupt the wait is skipped, since that arming may already have been copied;
      // the loop polls again with the current set.
      if (!again) armed_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      if (generation_ != seen) {
        seen = generation_;
        fds = fds_;
        timeout = timeout_;
      }
    }
    if (interrupt_fd_ >= 0) drain(interrupt_fd_);
    fds.push_back(GPollFD{interrupt_fd_, G_IO_IN, 0});
    const gint ready = g_poll(fds.data(), static_cast<guint>(fds.size()), timeout);
    const bool interrupted = fds.back().revents != 0;
    fds.pop_back();
    bool due = ready == 0;  // a timer of the context came due
    for (const GPollFD& fd : fds) due = due || fd.revents != 0;
    // An interrupt says the main loop re-armed; but it can come after this poll
    // already took that arming, and then nothing newer is coming: look again
    // rather than sleep until the main loop wakes for a reason of its own.
    again = interrupted;
    if (due && !interrupted && wake_) wake_();
  }
}

}  // namespace vaun::client
