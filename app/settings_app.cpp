// The App's side of the settings that last: reading them at start, applying and
// keeping every change, the panel's events, the typing history, and the window's
// flash for narration that arrives while the player looks elsewhere.
#include "app/app.h"

#include "app/scenario.h"
#include "play/transcript.h"
#include "common/json_read.h"
#include "common/protocol.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>

namespace vaun::client {

void App::start_settings() {
  keep_settings_ = true;
  settings = load_settings(player_folder());
  play.input.history = read_history(player_folder());
  restore_unsent_line();
  if (!documents_folder) documents_folder = transcript_folder().value_or(std::filesystem::path());
  story_log.folder = *documents_folder;
  play.live.on_share = [this](float share) {
    Settings changed = settings_in_use();
    changed.live_tail_share = share;
    change_settings(changed);
  };
  apply_settings();
}

void App::apply_settings() {
  zoom = command_line_zoom() ? zoom_for_steps(options.zoom_steps) : settings.zoom;
  apply_ui_scale();
  play.story.reveal_rate = reveal_rate(settings.reveal);
  play.story.weave_moves = settings.weave_pulse;
  story_log.enabled = settings.story_log;
  play.live.enabled = settings.live_tail;
  play.live.share = settings.live_tail_share;
  if (!keep_settings_) return;
  const VoiceChoice choice{.on = settings.speak_aloud, .rate = settings.voice_rate, .background = settings.voice_background};
  // Told once through the screen reader and the speech log too: a player who turned
  // the voice on may not be looking at the settings.
  if (voice.choose(choice)) speech_.push(Spoken{"The built-in voice could not start.", false});
}

Settings App::settings_in_use() const {
  Settings shown = settings;
  shown.zoom = zoom;
  return shown;
}

void App::change_settings(const Settings& changed) {
  if (changed == settings_in_use()) return;
  Settings kept = changed;
  if (command_line_zoom()) {
    // The command line's zoom is this run's alone; a zoom the player picks is theirs.
    if (changed.zoom == zoom) kept.zoom = settings.zoom;
    else zoom_picked_ = true;
  }
  const bool unchanged = kept == settings;
  const bool new_server = kept.server != settings.server;
  settings = kept;
  apply_settings();
  if (keep_settings_ && !unchanged) write_settings(player_folder(), settings);
  if (new_server) follow_server_setting(clock_seconds());
}

void App::keep_history() {
  if (keep_settings_) write_history(player_folder(), play.input.history);
}

bool App::settings_event(const SDL_Event& event, SDL_FPoint at) {
  if (event.type == SDL_EVENT_KEY_DOWN && is_settings_key(event.key)) {
    settings_panel.open = !settings_panel.open;
    settings_panel.server.cancel();
    return true;
  }
  if (!settings_panel.open) return false;
  bool typed = false;
  if (std::optional<Settings> changed = settings_panel.server.handle_event(settings, event, typed)) {
    change_settings(*changed);
  }
  if (typed) return true;
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
      if (ui::is_command(event, ui::KeyPlace::Over, ui::Command::Close)) settings_panel.open = false;
      return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      if (std::optional<Settings> changed = settings_panel.press(settings_in_use(), at.x, at.y)) {
        change_settings(*changed);
      }
      return true;
    case SDL_EVENT_MOUSE_WHEEL: {
      // A notch up moves the rows back towards the first, as the story's wheel does.
      const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      settings_panel.scroll_by(-notches * 60.0f * ui::Theme::get().scale);
      return true;
    }
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_MOTION:
      return true;
    default:
      return false;
  }
}

void App::flash_for(const Json& message) {
  if (!settings.flash || !window || !is_text(member(message, wire::key::t), wire::msg::entry)) return;
  const std::string kind = text_or(member(message, wire::key::entry), wire::key::kind, std::string(wire::kind::narration));
  if (kind != wire::kind::narration) return;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) return;
  if (!SDL_FlashWindow(window, SDL_FLASH_BRIEFLY)) SDL_Log("could not flash the window: %s", SDL_GetError());
}

void App::apply_scenario_settings() {
  if (options.scenario.empty()) return;
  const Json section = member(read_scenario(scenarios_folder(), options.scenario, 0), "settings");
  if (!section.is_object()) return;
  settings = settings_from_json(section);
  apply_settings();
  bool bad = false;
  settings_panel.open = read_bool(section, "open", bad).value_or(false);
  if (bad) SDL_Log("scenario: the settings' \"open\" is not true or false and was ignored");
}

}  // namespace vaun::client
