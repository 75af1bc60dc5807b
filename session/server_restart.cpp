// The bundled game server: started when asked for and nothing answers, and started
// again, after a growing wait, whenever it ends.
#include "common/log.h"
#include "session/session_parts.h"

#include <algorithm>
#include <cstdio>

namespace vaun::client {

namespace {

constexpr float kFirstWait = 0.5f;
constexpr float kLongestWait = 8.0f;
// A server up this long counts as healthy: the next end waits the first wait again.
constexpr float kHealthySeconds = 30.0f;

std::string restart_status(float wait) {
  char text[96];
  std::snprintf(text, sizeof text, "The world stopped. Waking it again in %g s...", static_cast<double>(wait));
  return text;
}

}  // namespace

// Only when asked to, and only when nothing has answered for a second, so a
// server that is already running is simply used. Retried every frame.
void start_local_server(Session& s, float now) {
  if (!s.launch || !s.local_server) return;
  LocalServer& server = *s.local_server;
  ServerRestart& restart = s.restart;
  if (server.exited()) {
    if (now - restart.started_at >= kHealthySeconds) restart.wait = kFirstWait;
    restart.due = now + restart.wait;
    s.model.status = restart_status(restart.wait);
    log_line("starting the local server again in %g s", static_cast<double>(restart.wait));
    restart.wait = std::min(restart.wait * 2.0f, kLongestWait);
  }
  if (server.started() || now < restart.due || s.link.seconds_unconnected(now) <= 1.0) return;
  if (server.start()) {
    restart.started_at = now;
    s.model.status = "Waking the world...";
  }
}

}  // namespace vaun::client
