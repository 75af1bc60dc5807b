#include "app/app.h"

#include "app/pacing.h"
#include "app/quit_question.h"
#include "app/renderer_choice.h"
#include "app/scenario.h"
#include "app/scenario_capture.h"
#include "app/ui_scale.h"
#include "app/window_icon.h"
#include "app/window_size.h"
#include "common/files.h"
#include "common/log.h"
#include "common/version.h"
#include "play/cards.h"
#include "ui/fonts.h"
#include "ui/glossary.h"
#include "ui/layer.h"
#include "ui/node_describe.h"
#include "ui/nodes.h"
#include "ui/png.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace vaun::client {

namespace fs = std::filesystem;
using ui::Theme;

namespace {

constexpr int kMinWindowWidth = 900;
constexpr int kMinWindowHeight = 620;

fs::path theme_file() { return ui::data_root() / "data" / "ui" / "theme.json"; }

}  // namespace

float clock_seconds() { return static_cast<float>(SDL_GetTicks()) / 1000.0f; }

App::~App() { shutdown(); }

int App::run(const Options& opts) {
  options = opts;
  // Before the window opens: a scenario's capture may choose its size.
  if (!options.shot.empty() && !options.scenario.empty()) {
    take_capture_options(read_scenario(scenarios_folder(), options.scenario, 0), options);
  }
  zoom = zoom_for_steps(options.zoom_steps);
  if (!init()) {
    SDL_Log("startup failed: %s", SDL_GetError());
    shutdown();
    return 1;
  }
  int result = run_mode();
  shutdown();
  return result;
}

bool App::hidden() const { return !options.shot.empty() || options.smoke || options.check_connect; }

// A laptop's screen can be smaller than the window we prefer; the first window fits it.
WindowSize App::first_window_size() const {
  const WindowSize wanted{options.width, options.height};
  if (hidden() || options.size_given) return wanted;
  SDL_Rect usable{};
  if (!SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &usable)) return wanted;
  return fitted_window_size(wanted, {usable.w, usable.h}, {kMinWindowWidth, kMinWindowHeight});
}

bool App::init() {
  set_log_sink([](const char* line) { SDL_Log("%s", line); });
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
  sdl_started_ = true;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");

  SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
  if (hidden()) flags |= SDL_WINDOW_HIDDEN;
  const WindowSize size = first_window_size();
  window = SDL_CreateWindow("The Vaun", size.w, size.h, flags);
  if (!window) return false;
  set_window_icon(window, window_icon_file());
  if (!SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight)) {
    SDL_Log("could not set the minimum window size: %s", SDL_GetError());
  }
  renderer = create_renderer(window, options.renderer);
  if (!renderer) return false;
  if (!SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND)) return false;
  painter = std::make_unique<ui::Painter>(renderer);

  if (!Theme::get().load(theme_file())) {
    SDL_Log("theme.json missing or invalid under %s", path_utf8(ui::data_root()).c_str());
    SDL_SetError("no usable theme");
    return false;
  }
  apply_ui_scale();
  if (!ui::Fonts::get().init(renderer)) return false;
  // Without a glossary the game still runs; words simply explain nothing.
  ui::Glossary::get().load(ui::data_root() / "data" / "ui" / "glossary.json");

  load_game_rules(ui::data_root() / "data" / "rules");
  wire_callbacks();
  wire_create();
  wire_level();
  if (!hidden() && !SDL_StartTextInput(window)) {
    SDL_Log("could not start text input: %s", SDL_GetError());
  }
  return true;
}

void App::load_game_rules(const fs::path& folder) {
  std::string error;
  rules = load_rules(folder, error);
  if (!rules) SDL_Log("rules not loaded (%s); only ready-made characters", error.c_str());
  session.rules = rules ? &*rules : nullptr;
  create.init(session.rules);
  gate.can_create_own = rules.has_value();
}

int App::run_mode() {
  if (options.check_connect) return check_connect();
  if (options.smoke) return smoke();
  if (!options.shot.empty()) return run_capture();
  return main_loop();
}

int App::run_capture() {
  if (!stage_capture()) return 2;
  // One frame is rasterised: a kept picture would only cost its memory.
  ui::set_layer_caching(false);
  const bool saved = capture(path_from_utf8(options.shot), options.anim_time);
  ui::set_layer_caching(true);
  return saved ? 0 : 4;
}

bool App::stage_capture() {
  if (!options.scenario.empty() && !show_scenario(options.scenario, options.anim_time)) return false;
  if (!options.type.empty()) play.input.set_text(options.type);
  // A capture that places the pointer shows its tooltip at once, without the hover delay.
  if (options.hover_x >= 0.0f) ui::Glossary::get().instant = true;
  play.drawer_open = options.drawer;
  key_help.open = options.keys;
  create.sheet_open = options.drawer;
  gate.chosen = options.select;
  apply_scenario_create();
  apply_scenario_fill();
  apply_scenario_level();
  apply_scenario_tab();
  apply_scenario_text();
  apply_scenario_settings();
  apply_scenario_offer();
  return true;
}

void App::apply_scenario_tab() {
  if (options.tab.empty()) return;
  play.sheet.set_tab(options.tab);
  create.sheet.set_tab(options.tab);
  level_screen.sheet.set_tab(options.tab);
}

int App::main_loop() {
  session.link.set_wake(main_loop_waker());
  play.log_pages.set_wake(main_loop_waker());
  start_access();
  begin_session(clock_seconds());
  Pacing pacing;
  // The software renderer draws straight into the window's pixels, which stay as
  // they are after a present: a part that changes alone can be drawn alone.
  const char* driver = SDL_GetRendererName(renderer);
  const bool keeps_frame = driver && SDL_strcmp(driver, SDL_SOFTWARE_RENDERER) == 0;
  const float frame_time = frame_seconds(window);
  while (!quit) {
    bool changed = false;
    bool in_parts = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // The bus's work is served below; its wake-up changes nothing on the screen.
      if (access_wake_ != 0 && event.type == access_wake_) continue;
      handle_event(event);
      const bool parts_only = ui::take_event_changes_only_parts();
      in_parts = in_parts || parts_only;
      changed = changed || !parts_only;
    }
    const float now = clock_seconds();
    // A wheel turn over the story alone is drawn like its scrolling after it: in part.
    if (in_parts && !fold_event_parts(pacing, now)) changed = true;
    if (serve_access()) changed = true;
    const bool was_offline = session.model.offline;
    pump(now);
    follow_story(now);
    changed = changed || session.model.offline != was_offline || reload_theme_if_changed();
    if (!changed && now < pacing.due) {
      SDL_WaitEventTimeout(nullptr, speech_wait(sleep_milliseconds(pacing, now), now));
      pacing.slept = true;
      continue;
    }
    const bool in_part = keeps_frame && !changed && draw_in_part(pacing, now);
    int w = 0;
    int h = 0;
    if (!SDL_GetRenderOutputSize(renderer, &w, &h)) {
      SDL_Log("could not read the output size: %s", SDL_GetError());
    }
    const SDL_FRect frame{0, 0, static_cast<float>(w), static_cast<float>(h)};
    bool shown_in_part = false;
    if (in_part) {
      // Drawn late, a frame also draws the parts that came due meanwhile.
      const std::vector<SDL_FRect> areas = ui::areas_due(pacing.parts, now);
      draw_parts(frame, areas, now, frame_step(pacing, now));
      // The parts are shown alone, and then the loop paces itself as the present would.
      shown_in_part = present_parts(renderer, window, areas);
    } else {
      draw_frame(frame, now, frame_step(pacing, now));
    }
    if (!shown_in_part) SDL_RenderPresent(renderer);
    show_access();
    ui::RedrawPlan plan = ui::take_redraw_plan();
    const float due = shown_in_part ? std::max(plan.due, now + frame_time) : plan.due;
    pacing = Pacing{due, now, false, plan.whole, plan.area, std::move(plan.parts)};
  }
  return 0;
}

void App::draw_parts(const SDL_FRect& frame, const std::vector<SDL_FRect>& areas, float now, float dt) {
  float step = dt;
  for (const SDL_FRect& area : areas) {
    painter->push_clip(area);
    draw_frame(frame, now, step);
    painter->pop_clip();
    if (options.show_redraw) tint_redrawn(*painter, area);
    step = 0.0f;  // what eases has taken this frame's step
  }
}

void App::reload_theme() {
  if (!Theme::get().load(theme_file())) {
    SDL_Log("theme.json missing or invalid under %s", path_utf8(ui::data_root()).c_str());
  }
}

void App::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_EVENT_QUIT:
      request_quit();
      break;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      voice.focus(event.type == SDL_EVENT_WINDOW_FOCUS_GAINED);
      break;
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      apply_ui_scale();
      break;
    case SDL_EVENT_KEY_DOWN:
      if (quit_asked && ui::is_command(event, ui::KeyPlace::Over, ui::Command::Close)) {
        quit_asked = false;
        return;
      }
      break;
    default:
      break;
  }
  if (handle_app_key(event)) return;
  if (focus_event(event)) return;
  handle_pointed(event, pointer(), true);
}

void App::handle_pointed(const SDL_Event& event, SDL_FPoint at, bool by_pointer) {
  if (settings_event(event, at)) return;
  // A press pins or unpins the tooltip under the pointer before the screen sees it.
  if (by_pointer && event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) ui::Glossary::get().click();
  route_event(event, at);
}

SDL_FPoint App::pointer() const {
  float x = 0.0f;
  float y = 0.0f;
  SDL_GetMouseState(&x, &y);
  const float density = window ? SDL_GetWindowPixelDensity(window) : 1.0f;
  return SDL_FPoint{x * density, y * density};
}

void App::draw_frame(const SDL_FRect& rect, float now, float dt) {
  Theme& theme = Theme::get();
  // No clear: the page below covers the whole frame with opaque pixels.
  if (theme.reload_if_changed()) ui::Fonts::get().flush();
  SDL_FPoint at = pointer();
  // A capture may place the pointer itself, in logical pixels.
  if (options.hover_x >= 0.0f) at = SDL_FPoint{options.hover_x * theme.scale, options.hover_y * theme.scale};
  ui::Glossary& glossary = ui::Glossary::get();
  glossary.begin_frame(at.x, at.y, now);
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(theme.scale);
  // The page is not copied where the docked sheet's panel covers it next.
  const SDL_FRect covered = session.model.screen == Screen::Play ? play.docked_sheet(rect) : SDL_FRect{};
  backdrop.draw(*painter, rect, theme.color(ui::key::bg), theme.size(ui::key::weave_strength), 1.0f, true,
                covered);
  create.state.sync_from_model(session.model);
  update_level_state(session);
  draw_screen(rect, now, dt);
  if (quit_asked && !session.outbox.acts.empty()) draw_quit_question(*painter, rect, session.outbox.acts.size());
  if (settings_panel.open) {
    settings_panel.server.note = run_server_note();
    settings_panel.voice_note = voice.failure().empty() ? "" : "Could not start on this computer; the log says why";
  }
  settings_panel.draw(*painter, settings_in_use(), rect);
  // After the panel, so its rows' tooltips show over it.
  glossary.hover_topmost(nodes.building());
  glossary.draw(*painter, rect);
  key_help.draw(*painter, rect);
  ui::draw_reached_ring(*painter, nodes);
  // A control no longer drawn, or hidden under a panel, lets the keyboard go.
  if (nodes.focus != 0 && !ui::press_point(nodes.building(), nodes.focus)) nodes.let_go_focus();
  nodes.end_frame();
}

void App::apply_ui_scale() {
  float display = window ? SDL_GetWindowDisplayScale(window) : 1.0f;
  if (display <= 0.0f) display = 1.0f;
  int w = options.width;
  int h = options.height;
  if (window && !SDL_GetWindowSize(window, &w, &h)) {
    w = options.width;
    h = options.height;
  }
  float scale = compute_ui_scale(options.scale, display, static_cast<float>(w),
                                 static_cast<float>(h), zoom);
  Theme& theme = Theme::get();
  if (scale != theme.scale) {
    theme.scale = scale;
    ui::Fonts::get().flush();
    ++theme.revision;
  }
}

bool App::capture(const fs::path& png, float t) {
  float factor = options.scale > 0.0f ? Theme::get().scale : 1.0f;
  int w = static_cast<int>(SDL_lroundf(static_cast<float>(options.width) * factor));
  int h = static_cast<int>(SDL_lroundf(static_cast<float>(options.height) * factor));
  auto fail = [&](const char* why) {
    SDL_Log("could not save %s: %s", path_utf8(png).c_str(), why);
    return false;
  };
  SDL_Texture* target =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return fail(SDL_GetError());
  if (!SDL_SetRenderTarget(renderer, target)) {
    SDL_DestroyTexture(target);
    return fail(SDL_GetError());
  }
  const SDL_FRect rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  constexpr float kStep = 1.0f / 60.0f;
  // The frames before the last only bring eased scrolls and delays up to the
  // clock; the last clears all they drew, so they are clipped away unrasterised.
  painter->push_clip(SDL_FRect{0, 0, 0, 0});
  for (int i = 0; i < 40; ++i) draw_frame(rect, t - 0.66f + static_cast<float>(i) * kStep, kStep);
  painter->pop_clip();
  ui::take_redraw_plan();  // what the settling frames asked for
  draw_frame(rect, t, kStep);
  // What the next frame would draw alone over this one.
  if (const ui::RedrawPlan next = ui::take_redraw_plan(); options.show_redraw && !next.whole) {
    for (const SDL_FRect& area : ui::areas_due(next.parts, next.due)) tint_redrawn(*painter, area);
  }

  if (!options.describe.empty() && !ui::save_description(path_from_utf8(options.describe), ui::frame_nodes().last())) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    return fail("the frame's description could not be written");
  }
  SDL_Surface* pixels = SDL_RenderReadPixels(renderer, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_DestroyTexture(target);
  if (!pixels) return fail(SDL_GetError());
  std::string error;
  bool saved = ui::save_png(png, pixels, error);
  SDL_DestroySurface(pixels);
  return saved || fail(error.c_str());
}

void App::shutdown() {
  // The bridge's watcher wakes the loop through SDL, and on Windows the bridge holds
  // the window's message handler: it goes before either.
  access_.reset();
  voice.choose(VoiceChoice{});
  session.link.stop();
  backdrop.release();
  card_weave().release();
  drawer_panel().release();
  ui::Fonts::get().shutdown();
  painter.reset();
  if (renderer) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (window) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (TTF_WasInit()) TTF_Quit();
  if (sdl_started_) {
    SDL_Quit();
    sdl_started_ = false;
  }
}

int vaun_main(int argc, char** argv) {
  if (asks_version(argc, argv)) {
    std::fputs(version_line("vaun").c_str(), stdout);
    return 0;
  }
  App app;
  Options opts = parse_options(argc, argv);
  return app.run(opts);
}

}  // namespace vaun::client
