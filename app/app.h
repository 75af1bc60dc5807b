#pragma once

#include "a11y/access.h"
#include "a11y/speech.h"
#include "a11y/voice_control.h"
#include "app/options.h"
#include "app/server_choice.h"
#include "app/server_process.h"
#include "app/window_size.h"
#include "app/settings_panel.h"
#include "ui/backdrop.h"
#include "ui/focus.h"
#include "ui/key_bindings.h"
#include "ui/key_help.h"
#include "ui/painter.h"
#include "common/json.h"
#include "create/create_screen.h"
#include "create/gate_screen.h"
#include "create/level_up_screen.h"
#include "net/browser_sign_in.h"
#include "session/session.h"
#include "play/play_screen.h"
#include "play/spoken.h"
#include "play/story_log.h"
#include "rules/rules.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <filesystem>
#include <optional>
#include <string>
#include <memory>
#include <vector>

namespace vaun::client {

// Asks the main loop to end as closing the window does; false when the request
// could not be queued.
bool push_quit_event();

// The clock every "now" in the client is read from: seconds since start-up.
float clock_seconds();

// The account name when the command line gives none: the user's login name from
// the environment, reduced to a-z, 0-9 and "_", or "player".
std::string default_account_name();

// The per-user folder (created when missing) that keeps the sign-in file, the
// settings, the typing history, the unsent line and the waiting words; empty when
// there is none.
std::filesystem::path find_player_folder();

// The bundled game server beside the client's executable, started with the command
// line's server arguments.
class BundledServer : public LocalServer {
 public:
  explicit BundledServer(const Options& options) : options_(options) {}
  bool start() override;
  bool started() const override { return process_.started(); }
  bool exited() override { return process_.exited(); }

 private:
  const Options& options_;
  ServerProcess process_;
};

// The sign-in settings of the shipped client: the page opens in the system browser.
BrowserSignInSettings browser_sign_in_settings();

// The one long-lived object: owns the window, the renderer and everything drawn
// in it, and runs exactly one mode per process.
class App {
 public:
  App() { session.local_server = &server; }
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Copies the options, starts up, runs one mode, shuts down; the exit code.
  int run(const Options& opts);

  bool init();
  WindowSize first_window_size() const;
  // The game's rules from the folder; without them only ready-made characters
  // are offered (init loads the shipped ones).
  void load_game_rules(const std::filesystem::path& folder);
  int main_loop();
  void handle_event(const SDL_Event& event);
  // The keys of every screen (the table of ui/key_bindings.h), before any screen
  // sees the event; true when the event is used up.
  bool handle_app_key(const SDL_Event& event);
  void pump(float now);
  void draw_frame(const SDL_FRect& rect, float now, float dt);
  // Draws the frame once for each of `areas`, clipped to it, over the kept frame.
  void draw_parts(const SDL_FRect& frame, const std::vector<SDL_FRect>& areas, float now, float dt);
  void apply_ui_scale();
  bool capture(const std::filesystem::path& png, float t);
  // The screen the capture options and their scenario describe, set up to be drawn;
  // false when the scenario cannot be read.
  bool stage_capture();
  void shutdown();
  int check_connect();
  int smoke();

  // The player's words from the story's input box, kept in its history and sent.
  void send_act(const std::string& words, float now);
  // A scenario of the shipped folder: the model set up from it for clock t, and the
  // screen it names; false when it cannot be read.
  bool show_scenario(const std::string& name, float t);
  // A capture scenario's "create" section: the build, rolled scores and step of
  // the creation screen, and a filled build for the play and level-up screens.
  void apply_scenario_create();
  void apply_scenario_fill();
  // A capture scenario on the level-up screen: opened on the filled character, with its picks.
  void apply_scenario_level();
  // The capture's --tab on every sheet it may show: beside the story, the creation
  // and the level-up screens; after the scenario, which may pick a tab of its own.
  void apply_scenario_tab();
  // A capture scenario's "selection" in the story and its open search ("find").
  void apply_scenario_text();

  // The server of an interactive run: the settings are read, the command line or
  // the server setting picks the server, and the link starts (the main loop's start).
  void begin_session(float now);
  // A changed server setting reconnects at once while no world is entered and the
  // command line did not name the server; otherwise it waits for the next start.
  void follow_server_setting(float now);
  // The gate's offer, taken: the bundled server for this run, without touching the setting.
  void play_local_world(float now);
  // What the settings panel says of this run's server when it is not the setting's.
  std::string run_server_note() const;
  // The local world's address; tests point it at a free port.
  std::string local_world_url = kLocalServerUrl;
  // How long the server may stay silent before the local world is offered.
  static constexpr float kOfferLocalAfter = 10.0f;

  // The settings that last, the typing history and the unsent line: read from the
  // player's folder and kept there from then on (the interactive client; tests
  // call it).
  void start_settings();
  void change_settings(const Settings& changed);
  void apply_settings();
  // The settings as the player sees them: the saved ones with the zoom in use.
  Settings settings_in_use() const;
  // A capture scenario's "settings": what they are and whether the panel is open.
  void apply_scenario_settings();
  // A capture scenario's "unanswered_for": seconds the server has been silent, which
  // from ten on bring the offer of the local world.
  void apply_scenario_offer();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::Painter> painter;
  ui::Backdrop backdrop;
  ui::KeyHelp key_help;
  Options options;
  // The game: the link, the model, the words on their way, the sign-in and the screen.
  Session session{browser_sign_in_settings(), find_player_folder};
  PlayScreen play;
  GateScreen gate;
  CreateScreen create;
  LevelUpScreen level_screen;
  // Set only by load_game_rules, which points the session and the creation screen at it.
  std::optional<Rules> rules;
  BundledServer server{options};
  float zoom = 1.0f;
  bool quit = false;
  // Closing was asked for while words wait: the next close goes, Escape stays.
  bool quit_asked = false;
  // Closing the window and the quit key both come here; with words waiting it asks first.
  void request_quit();
  // How long the connectivity check waits for a welcome. Not an option: players
  // always get the full 20 s; only tests shorten it.
  double check_connect_seconds = 20.0;
  // How long the smoke test plays before it gives up; likewise 120 s but in tests.
  double smoke_seconds = 120.0;
  Settings settings;
  SettingsPanel settings_panel;
  // The player's own log of the story; its folder is set with the settings that last,
  // so the runs that keep no settings (capture, smoke, check) write none.
  StoryLog story_log;
  // The folder of the story log: found when the settings start (the user's documents
  // folder), set beforehand only by tests. Empty: no log is written.
  std::optional<std::filesystem::path> documents_folder;
  // The built-in voice, as the settings ask: only in the runs that keep settings, so
  // captures and tests stay silent; tests give it a voice that records.
  VoiceControl voice;
  // What the story and the game's state brought since the last turn, said through
  // the screen reader, the speech log and the voice; the main loop's, each turn.
  void follow_story(float now);

 private:
  // Screen readers: the bridge while the desktop has an accessibility bus, and the
  // type of the events by which its watcher wakes the loop.
  std::unique_ptr<AccessBridge> access_;
  uint32_t access_wake_ = 0;
  void start_access();
  // Serves the bus and does what a screen reader asked; true when that changed the screen.
  bool serve_access();
  // The frame just drawn, as the screen reader's tree.
  void show_access();
  // What the story and the game's state bring is said through the screen reader
  // (and the speech log), one thing after another.
  StoryFollower story_follower_;
  int find_steps_said_ = 0;  // the find box's steps already read out
  SpeechQueue speech_;
  bool speech_log_failed_ = false;
  bool speaks() const { return access_ || !options.speech_log.empty() || voice.on(); }
  // To the built-in voice at once (it keeps its own queue), and to the screen reader
  // and the speech log in turn.
  void utter(Spoken spoken);
  void say_due(float now);
  void say(const Spoken& spoken);
  // The loop's sleep of `ms`, shortened to wake when the next utterance is due.
  int speech_wait(int ms, float now) const;
  // The keys that read the story again or quiet it; true when the event was one.
  bool speech_key(const SDL_Event& event, float now);
  int run_mode();
  int run_capture();
  bool hidden() const;
  void reload_theme();
  // What a key of every screen does beyond quitting.
  void follow_app_key(ui::Command action);
  // The window pointer in render-output pixels, the unit of every rectangle drawn.
  SDL_FPoint pointer() const;
  void wire_callbacks();
  void wire_create();
  void wire_level();
  // After each server message the session took: the words it gave back, the
  // window's flash and the story log.
  void after_message(const Json& message);
  // The story log brought up to the model: after every message, so none is let go
  // unwritten, and once a frame for the player's own words.
  void keep_story_log();
  void start_link(float now);
  void switch_server(const RunServer& run, float now);
  // Once a frame: whether the connecting screen offers the local world.
  void offer_local_world(float now);
  bool smoke_can_create() const;
  void smoke_create();
  const std::filesystem::path& player_folder() { return vaun::client::player_folder(session); }
  // Events and frames go to the screen the model names.
  void route_event(const SDL_Event& event, SDL_FPoint at);
  // An event at a point of the window: the settings panel's while it is open, else
  // the screen's; a click the keyboard made (`by_pointer` false) pins no tooltip.
  void handle_pointed(const SDL_Event& event, SDL_FPoint at, bool by_pointer);
  // Tab, the arrows, Enter and Space over the controls of whatever is drawn; true when used.
  bool focus_event(const SDL_Event& event);
  // The choose screen is drawn: its cards answer the arrows and Tab themselves.
  bool choosing_cards() const;
  ui::KeyboardFocus keyboard_;
  void draw_screen(const SDL_FRect& rect, float now, float dt);
  // The panel takes every event while it is open; true when it used this one.
  bool settings_event(const SDL_Event& event, SDL_FPoint at);
  void keep_history();
  // The line being written when the client closes, kept for the next start.
  void restore_unsent_line();
  void keep_unsent_line();
  void flash_for(const Json& message);
  // A --zoom holds for the run until the player picks a zoom in the window.
  bool command_line_zoom() const { return options.zoom_given && !zoom_picked_; }
  bool keep_settings_ = false;
  bool zoom_picked_ = false;
  bool sdl_started_ = false;
  // The clock when the server last answered (or the link started); none before
  // the interactive run's link starts.
  std::optional<float> answered_at_;
  // The command line named this run's server: the setting waits for the next start.
  bool server_pinned_ = false;
  Screen tooltip_screen_ = Screen::Connecting;  // the screen the tooltips were declared on
};

// The main function behind every platform's entry point.
int vaun_main(int argc, char** argv);

}  // namespace vaun::client
