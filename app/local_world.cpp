// Which server an interactive run plays on, and the way out when it stays silent:
// the command line or the server setting chooses at the start, a changed setting
// reconnects before a world is entered, and after ten seconds without an answer
// the connecting screen offers the bundled server on this computer instead.
#include "app/app.h"

#include "app/scenario.h"
#include "common/json_read.h"
#include "common/log.h"
#include "common/utf8.h"
#include "net/ws_url.h"

namespace vaun::client {

namespace {

// Screens where nothing of a world is open yet, so a new server loses nothing.
bool before_a_world(Screen screen) {
  return screen == Screen::Connecting || screen == Screen::SignIn || screen == Screen::Choose;
}

// A server as the panel may show it: never a password or query, never so long it
// leaves the card.
std::string shown_url(const std::string& url) {
  constexpr size_t kLongest = 48;
  std::string shown = url_without_secrets(url);
  if (shown.size() > kLongest) shown = shown.substr(0, utf8_fit(shown, kLongest)) + "\xE2\x80\xA6";
  return shown;
}

}  // namespace

void App::begin_session(float now) {
  start_settings();
  server_pinned_ = command_line_names_server(options);
  const RunServer run = server_for_run(options, settings.server, local_world_url);
  options.server = run.url;
  options.launch = run.launch;
  start_link(now);
}

void App::start_link(float now) {
  log_line("playing on %s%s", url_without_secrets(options.server).c_str(),
           options.launch ? ", started here when nothing answers" : "");
  session.launch = options.launch;
  start_session(session, options.server, options.account, now);
  answered_at_ = now;
  gate.offer_local = false;
}

void App::switch_server(const RunServer& run, float now) {
  options.server = run.url;
  options.launch = run.launch;
  reset_session(session);
  start_link(now);
}

void App::follow_server_setting(float now) {
  if (!answered_at_ || server_pinned_ || !before_a_world(session.model.screen)) return;
  const RunServer wanted = server_for_choice(settings.server, local_world_url);
  if (wanted == RunServer{options.server, options.launch}) return;
  switch_server(wanted, now);
}

void App::play_local_world(float now) {
  log_line("no answer from %s; this run plays in the local world", url_without_secrets(options.server).c_str());
  switch_server(RunServer{local_world_url, true}, now);
}

void App::offer_local_world(float now) {
  if (!answered_at_) return;
  if (session.link.connected) answered_at_ = now;
  const bool offer = session.model.screen == Screen::Connecting && !options.launch && now - *answered_at_ >= kOfferLocalAfter;
  if (offer && !gate.offer_local)
    log_line("no answer from the server for %g s; the local world is offered", static_cast<double>(kOfferLocalAfter));
  gate.offer_local = offer;
}

void App::apply_scenario_offer() {
  if (options.scenario.empty()) return;
  bool bad = false;
  const std::optional<double> silent =
      read_number(read_scenario(scenarios_folder(), options.scenario, 0), "unanswered_for", bad);
  if (bad) log_line("scenario %s: \"unanswered_for\" is not a number and was ignored", options.scenario.c_str());
  gate.offer_local = silent && *silent >= kOfferLocalAfter && session.model.screen == Screen::Connecting;
}

std::string App::run_server_note() const {
  if (!answered_at_ || options.server == server_for_choice(settings.server, local_world_url).url) return {};
  const std::string where =
      options.launch && options.server == local_world_url ? "in the local world" : "on " + shown_url(options.server);
  if (server_pinned_) return "This run plays " + where + ", as the command line asked.";
  return "This run plays " + where + "; the setting applies at the next start.";
}

}  // namespace vaun::client
