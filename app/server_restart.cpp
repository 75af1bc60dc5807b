// The bundled game server: started when asked for and nothing answers, and started
// again, after a growing wait, whenever it ends.
#include "app/app.h"

#include "common/files.h"
#include "common/log.h"

#include <SDL3/SDL.h>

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
void App::start_local_server(float now) {
  if (!options.launch) return;
  ServerRestart& restart = server_restart;
  if (server.exited()) {
    if (now - restart.started_at >= kHealthySeconds) restart.wait = kFirstWait;
    restart.due = now + restart.wait;
    model.status = restart_status(restart.wait);
    log_line("starting the local server again in %g s", static_cast<double>(restart.wait));
    restart.wait = std::min(restart.wait * 2.0f, kLongestWait);
  }
  if (server.started() || now < restart.due || link.seconds_unconnected(now) <= 1.0) return;
  const char* base = SDL_GetBasePath();
  std::error_code ec;
  const std::filesystem::path folder = base ? path_from_utf8(base) : std::filesystem::current_path(ec);
  if (server.start(folder / server_executable_name(), folder, options.server_args)) {
    restart.started_at = now;
    model.status = "Waking the world...";
  }
}

}  // namespace vaun::client
