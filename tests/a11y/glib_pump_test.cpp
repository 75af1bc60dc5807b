// The bus is served only when the watcher wakes the loop: a wake lost means a
// screen reader's question waits until the window draws for a reason of its own.
#include "a11y/glib_pump.h"
#include "tests/support/eventually.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace vaun::client {
namespace {

gboolean take_byte(GIOChannel* channel, GIOCondition, gpointer data) {
  char byte = 0;
  if (read(g_io_channel_unix_get_fd(channel), &byte, 1) == 1) ++*static_cast<int*>(data);
  return TRUE;
}

TEST(GlibPump, EveryMessageWakesTheLoopAndIsServedByIt) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  std::atomic<int> wakes{0};
  int served_wakes = 0;
  int taken = 0;
  {
    GlibPump pump([&] { ++wakes; });
    // A source on the default context, as the bus connection's is.
    GIOChannel* channel = g_io_channel_unix_new(pipe_fds[0]);
    const guint source = g_io_add_watch(channel, G_IO_IN, take_byte, &taken);
    pump.serve();
    // Many rounds: a wake lost to a race shows up in some of them, not in each.
    for (int i = 1; i <= 300; ++i) {
      ASSERT_EQ(write(pipe_fds[1], "x", 1), 1);
      // The loop serves only when woken, as the client's does when it is idle.
      const bool served = test::eventually(
          [&] {
            if (wakes.load() > served_wakes) {
              served_wakes = wakes.load();
              pump.serve();
            }
            return taken == i;
          },
          std::chrono::seconds(10));
      ASSERT_TRUE(served) << "message " << i << " was never served; " << wakes.load() << " wakes";
    }
    g_source_remove(source);
    g_io_channel_unref(channel);
  }
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

}  // namespace
}  // namespace vaun::client
