// The window as a screen reader reads it: each frame's nodes handed to the bridge,
// and what the reader asks done as the keyboard would do it.

#include "app/app.h"
#include "app/pacing.h"
#include "common/files.h"
#include "ui/focus.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vaun::client {

void App::start_access() {
  if (hidden()) return;
#ifndef _WIN32
  // Without a session bus there is no accessibility bus either, and asking for one
  // would start a bus of our own.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return;
#endif
  access_ = start_access_bridge("The Vaun", main_loop_waker(&access_wake_));
  if (access_) SDL_Log("screen readers can read the window");
}

bool App::serve_access() {
  if (!access_) return false;
  access_->serve();
  bool changed = false;
  for (const AccessRequest& request : access_->take_requests()) {
    ui::NodeRegistry& nodes = ui::frame_nodes();
    if (request.kind == AccessRequest::Kind::Focus) {
      nodes.focus = request.id;
    } else if (const std::optional<SDL_FPoint> at = ui::press_point(nodes.last(), request.id)) {
      ui::click_at(*at, [this, at](const SDL_Event& e) { handle_pointed(e, *at, false); });
    }
    changed = true;
  }
  return changed;
}

void App::show_access() {
  if (!access_ || !window) return;
  WindowPlace place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  place.density = SDL_GetWindowPixelDensity(window);
  place.active = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  access_->show(ui::frame_nodes().last(), place);
}

void App::follow_story(float now) {
  if (!speaks()) return;
  for (Utterance& u : story_follower_.follow(session.model, now, settings.speak_own_words)) {
    utter(Spoken{std::move(u.text), u.interrupt});
  }
  // A step of the find box moves the page, not the focus: it is said where it landed.
  const FindBox& find = play.text_tools.find;
  if (find.steps != find_steps_said_) {
    find_steps_said_ = find.steps;
    if (std::string words = found_words(find, session.model); !words.empty()) utter(Spoken{std::move(words), true});
  }
  say_due(now);
}

void App::utter(Spoken spoken) {
  voice.say(spoken.text, spoken.interrupt);
  speech_.push(std::move(spoken));
}

void App::say_due(float now) {
  while (std::optional<Spoken> spoken = speech_.next(now)) say(*spoken);
}

void App::say(const Spoken& spoken) {
  if (access_) access_->announce(spoken.text, spoken.interrupt);
  if (options.speech_log.empty()) return;
  std::string error;
  if (!append_speech_log(path_from_utf8(options.speech_log), spoken, error) && !speech_log_failed_) {
    // Once: a log that cannot be written stays so, and the story goes on.
    SDL_Log("could not save %s: %s", options.speech_log.c_str(), error.c_str());
    speech_log_failed_ = true;
  }
}

int App::speech_wait(int ms, float now) const {
  if (!speech_.waiting()) return ms;
  const auto due = static_cast<int>(std::ceil((speech_.due() - now) * 1000.0f));
  return std::clamp(due, 0, ms);
}

bool App::speech_key(const SDL_Event& event, float now) {
  if (event.type != SDL_EVENT_KEY_DOWN || !speaks()) return false;
  const std::optional<ui::Command> command = ui::command_for(event.key, ui::KeyPlace::Speaking);
  if (command == ui::Command::Quiet) {
    speech_.clear();
    voice.quiet();
    return true;
  }
  if (command == ui::Command::SayAgain) {
    utter(Spoken{speech_.last().empty() ? "Nothing has been said yet." : speech_.last(), true});
  } else if (command == ui::Command::ReadNewest) {
    const int n = static_cast<int>(event.key.key - SDLK_0);
    const std::string words = newest_entry_words(session.model, n);
    utter(Spoken{words.empty() ? "The story has no entry " + std::to_string(n) + " back." : words, true});
  } else if (command == ui::Command::SayVitals) {
    const Model& model = session.model;
    utter(Spoken{model.has_character ? vitals_words(model.character) : "No character is playing yet.", true});
  } else {
    return false;
  }
  say_due(now);
  return true;
}

}  // namespace vaun::client
