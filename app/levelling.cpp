// The level-up screen's side of App: the sheet's LEVEL UP button opens it, its
// confirmation goes to the session, and a capture scenario can set it up.
#include "app/app.h"

#include "common/json_read.h"
#include "common/log.h"
#include "session/requests.h"

#include <string>
#include <vector>

namespace vaun::client {

void App::wire_level() {
  // Each opening starts from the server's stored build, so an abandoned level-up
  // leaves nothing behind.
  play.sheet.on_level_up = [this] {
    if (!rules || !level_screen.open(&*rules, session.model.build, session.model.character)) return;
    level_up_opened(session);
  };
  level_screen.on_cancel = [this] { level_up_closed(session); };
  level_screen.on_confirm = [this](const Json& picks) { level_up(session, picks); };
}

void App::apply_scenario_level() {
  if (session.model.screen != Screen::LevelUp) return;
  if (!rules || !level_screen.open(&*rules, session.model.build, session.model.character)) {
    log_line("scenario: the level-up screen could not be opened (no rules or no build)");
    return;
  }
  const Json& picks = member(session.model.create, "level_picks");
  if (picks.is_object()) {
    for (const auto& item : picks.items()) {
      const std::string& id = item.key();
      bool bad = false;
      const std::optional<std::vector<std::string>> values = read_texts(picks, id, bad);
      if (bad) log_line("scenario: level picks of \"%s\" that are not texts were ignored", id.c_str());
      if (!values) continue;
      level_screen.state.build.picks[id] = *values;
    }
    level_screen.state.recompute();
  }
  // A capture may show the review the first press on the confirm button opens.
  bool bad = false;
  level_screen.confirming =
      read_bool(session.model.create, "confirming", bad).value_or(false) && level_screen.state.problems.empty();
  if (bad) log_line("scenario: \"confirming\" is not true or false and was ignored");
}

}  // namespace vaun::client
