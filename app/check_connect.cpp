// The connectivity check: does the server answer with a welcome, in a report that
// may be shared.
#include "app/app.h"

#include "common/files.h"
#include "common/json_read.h"
#include "common/protocol.h"
#include "net/ws_url.h"

#include <SDL3/SDL.h>

#include <utility>

namespace vaun::client {

int App::check_connect() {
  session.link.set_login(Json());
  const double started = clock_seconds();
  // The report may be shared: it names the server, never a password or a token.
  Json report = {{"server", url_without_secrets(options.server)}, {"connected", false}};
  const bool credentials = url_has_credentials(options.server);
  if (credentials) {
    report["error"] = "credentials in the URL are not supported";
    SDL_Log("check: credentials in the URL are not supported; give the server without user:password@");
  } else {
    session.link.start(options.server, "check", started);
  }
  while (!credentials && clock_seconds() - started < check_connect_seconds) {
    for (Json& message : session.link.take_messages()) {
      if (text_or(message, wire::key::t, "") == wire::msg::welcome) {
        report["connected"] = true;
        report["welcome"] = std::move(message);
      }
    }
    if (report["connected"] == true) break;
    SDL_Delay(50);
  }
  const std::string file = (options.shot.empty() ? std::string("check_connect") : options.shot) + ".json";
  if (!write_file_atomic(path_from_utf8(file), dump_json(report, 2), true)) SDL_Log("could not save %s: %s", file.c_str(), "write failed");
  return report["connected"] == true ? 0 : 6;
}

}  // namespace vaun::client
