// The smoke test: one short game against a server, start to first answered turn,
// with no one at the keyboard; a report and a picture of where it got to.
#include "app/app.h"

#include "session/requests.h"

#include "common/files.h"
#include "common/json.h"
#include "create/create_state.h"
#include "rules/build.h"

#include <SDL3/SDL.h>

namespace vaun::client {

namespace {

constexpr Uint32 kPassMs = 20;

Json smoke_report(const Model& model, const std::string& outcome) {
  Json story = Json::array();
  for (const StoryEntry& e : model.story) story.push_back({{"kind", e.kind}, {"text", e.text}, {"label", e.label}});
  return Json{{"outcome", outcome},
              {"account", model.account},
              {"place", model.place_name},
              {"phase", model.phase},
              {"day", model.day},
              {"character", model.has_character ? model.character.name : std::string()},
              {"story", std::move(story)}};
}

}  // namespace

// Without rules no character of one's own can be made (the gate then shows the
// ready-made ones, and the smoke test takes the first of them).
bool App::smoke_can_create() const { return rules.has_value(); }

// A character of its own, filled in with every default on the creation screen's
// own state and sent through the screen's own callback, as the wake button does.
void App::smoke_create() {
  CreateState& state = create.state;
  state.sync_from_model(session.model);
  state.auto_complete("Smoke Test");
  if (!state.problems.empty()) return;
  if (create.on_create) {
    create.on_create(build_to_json(state.build));
  } else {
    create_character(session, build_to_json(state.build));
  }
}

int App::smoke() {
  const std::string account = options.account.empty() ? std::string("smoke") : options.account;
  const float started = clock_seconds();
  // A check's action is not the player's: it is never kept for a later run.
  session.keep_acts = false;
  session.link.start(options.server, account, started);
  std::string outcome = "timeout";
  bool acted = false;
  bool sent = false;
  size_t told = 0;
  float sent_at = 0.0f;
  for (; clock_seconds() - started < smoke_seconds; SDL_Delay(kPassMs)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    pump(clock_seconds());
    if (session.model.screen == Screen::Create && !acted && smoke_can_create()) {
      smoke_create();
      acted = true;
    }
    const bool choosing =
        session.model.screen == Screen::Choose || (session.model.screen == Screen::Create && !smoke_can_create());
    if (choosing && !acted) {
      if (!session.model.pregens.empty()) gate.on_choose(session.model.pregens.front().id);
      acted = true;
    }
    if (!sent) {
      if (session.model.screen != Screen::Play || session.model.story.empty() || !session.link.connected) continue;
      play.on_send(options.act);
      told = session.model.story.size();
      sent_at = clock_seconds();
      sent = true;
    }
    // The player's own line is already in the story: anything told after it is the answer.
    if (!session.model.thinking && session.model.story.size() > told && clock_seconds() - sent_at > 0.5f) {
      outcome = "ok";
      break;
    }
  }
  const std::string png = options.shot.empty() ? std::string("smoke.png") : options.shot;
  const bool pictured = capture(path_from_utf8(png), clock_seconds() + 60.0f);
  // An unwritable place loses the report, not the outcome.
  if (!write_file_atomic(path_from_utf8(png + ".json"), dump_json(smoke_report(session.model, outcome), 2))) {
    SDL_Log("could not save %s.json", png.c_str());
  }
  return outcome == "ok" && pictured ? 0 : 5;
}

}  // namespace vaun::client
