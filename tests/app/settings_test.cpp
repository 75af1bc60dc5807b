// The settings that last and the typing history: their files, and each setting
// taking effect in a running client.
#include "app/app.h"
#include "app/settings.h"
#include "common/files.h"
#include "hidden_client.h"
#include "tests/support/fake_voice.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"
#include "ui/nodes.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using vaun::client::App;
using vaun::client::RevealSpeed;
using vaun::client::Settings;
using vaun::test::TempDir;
using Client = vaun::test::HiddenClient;
namespace client = vaun::client;

namespace {

TEST(SettingsFile, WhatIsWrittenIsReadBack) {
  const Settings cases[] = {
      Settings{},
      Settings{1.21f, RevealSpeed::Instant, false, false},
      Settings{0.5f, RevealSpeed::Slow, true, false},
      Settings{3.0f, RevealSpeed::Fast, false, true},
      Settings{1.0f, RevealSpeed::Normal, true, true, "wss://play.example.org/ws"},
      Settings{1.0f, RevealSpeed::Normal, true, true, "ws://127.0.0.1:7400"},
      Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::kLocalWorld)},
      Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::kLocalWorld), false},
      Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::kLocalWorld), true, false},
      Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::kLocalWorld), true, true, 0.55f},
  };
  for (const Settings& s : cases) {
    TempDir dir;
    ASSERT_TRUE(client::write_settings(dir, s));
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken), s) << client::reveal_name(s.reveal);
    EXPECT_FALSE(broken);
  }
}

TEST(SettingsFile, AKeyOfTheWrongShapeKeepsItsDefaultAndTheOthersAreRead) {
  const struct {
    const char* json;
    Settings expected;
  } cases[] = {
      {R"({"zoom": "big", "reveal": "fast"})", Settings{1.0f, RevealSpeed::Fast, true, true}},
      {R"({"zoom": 40, "reveal": "warp", "flash": false})", Settings{client::kZoomMost, RevealSpeed::Normal, true, false}},
      {R"({"zoom": -2, "weave_pulse": "no", "flash": 0})", Settings{}},
      {R"({"zoom": 0.01, "weave_pulse": false})", Settings{client::kZoomLeast, RevealSpeed::Normal, false, true}},
      {R"({"story_log": "off", "flash": false})", Settings{1.0f, RevealSpeed::Normal, true, false}},
      {R"({"story_log": false})",
       Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::default_server_choice()), false}},
      {R"({"live_tail": "no", "live_tail_share": "half"})", Settings{}},
      {R"({"live_tail": false, "live_tail_share": 9})",
       Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::default_server_choice()), true, false,
                client::kLiveTailMost}},
      {R"({"live_tail_share": 0.01})",
       Settings{1.0f, RevealSpeed::Normal, true, true, std::string(client::default_server_choice()), true, true,
                client::kLiveTailLeast}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    TempDir dir;
    ASSERT_TRUE(client::write_file_atomic(dir / client::kSettingsFile, c.json));
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken), c.expected);
    EXPECT_FALSE(broken);
  }
}

// The server is written as the panel shows it, and read back only when the link
// could use it: anything else keeps the default, and the log names no password.
Settings voice(bool on, int rate, bool background) {
  Settings s;
  s.speak_aloud = on;
  s.voice_rate = rate;
  s.voice_background = background;
  return s;
}

TEST(SettingsFile, TheVoiceSettingsAreKeptAndABadOneKeepsItsDefaultWithALogLine) {
  for (const Settings& s : {voice(true, -30, false), voice(false, 100, true), voice(true, -100, true)}) {
    TempDir dir;
    ASSERT_TRUE(client::write_settings(dir, s));
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken), s) << s.voice_rate;
  }
  const struct {
    const char* json;
    Settings expected;
    const char* logged;  // empty: nothing
  } cases[] = {
      {R"({"speak_aloud": true, "voice_rate": 20})", voice(true, 20, false), ""},
      {R"({"speak_aloud": "yes", "voice_rate": 20})", voice(false, 20, false), "\"speak_aloud\" is not true or false"},
      {R"({"speak_aloud": true, "voice_background": 1})", voice(true, 0, false),
       "\"voice_background\" is not true or false"},
      {R"({"speak_aloud": true, "voice_rate": "fast"})", voice(true, 0, false), "the voice's rate is not a number"},
      {R"({"voice_rate": 400})", voice(false, 100, false), "the voice's rate 400 is held at 100"},
      {R"({"voice_rate": -1e9})", voice(false, -100, false), "is held at -100"},
      {R"({"voice_rate": 12.6})", voice(false, 13, false), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    TempDir dir;
    ASSERT_TRUE(client::write_file_atomic(dir / client::kSettingsFile, c.json));
    vaun::test::LogCapture log;
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken), c.expected);
    if (*c.logged) {
      EXPECT_TRUE(log.saw(c.logged)) << testing::PrintToString(log.lines());
    } else {
      EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    }
  }
}

TEST(SettingsFile, TheVoiceRateIsSaidInWords) {
  EXPECT_EQ(client::voice_rate_words(0), "The voice's usual pace");
  EXPECT_EQ(client::voice_rate_words(20), "Faster: +20 of 100");
  EXPECT_EQ(client::voice_rate_words(-100), "Slower: \xE2\x88\x92" "100 of 100");
}

TEST(SettingsFile, AServerTheLinkCannotUseKeepsTheDefault) {
  EXPECT_EQ(client::settings_to_json(Settings{1.0f, RevealSpeed::Normal, true, true, "Local world"})["server"],
            "Local world");
  const std::string fallback(client::default_server_choice());
  const struct {
    const char* json;
    std::string server;
  } cases[] = {
      {R"({"server": "wss://play.example.org/ws"})", "wss://play.example.org/ws"},
      {R"({"server": "  ws://127.0.0.1:7400 "})", "ws://127.0.0.1:7400"},
      {R"({"server": "local world"})", "Local world"},
      {R"({"server": "http://play.example.org"})", fallback},
      {R"({"server": "ws://wren:hunter2@play.example.org"})", fallback},
      {R"({"server": "somewhere"})", fallback},
      {R"({"server": ""})", fallback},
      {R"({"server": 7341})", fallback},
      {R"({"server": null, "zoom": 2})", fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    vaun::test::LogCapture log;
    TempDir dir;
    ASSERT_TRUE(client::write_file_atomic(dir / client::kSettingsFile, c.json));
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken).server, c.server);
    EXPECT_FALSE(log.saw("hunter2"));
  }
}

TEST(SettingsFile, ABrokenFileReadsAsTheDefaultsAndIsRewritten) {
  for (const char* bytes : {"{\"zoom\": 1.5,", "[1, 2]", "\xff\xfe garbage", ""}) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    ASSERT_TRUE(client::write_file_atomic(dir / client::kSettingsFile, bytes));
    EXPECT_EQ(client::load_settings(dir), Settings{});
    bool broken = true;
    EXPECT_EQ(client::read_settings(dir, broken), Settings{});
    EXPECT_FALSE(broken) << "not rewritten: " << client::read_file(dir / client::kSettingsFile).value_or("");
  }
}

TEST(HistoryFile, KeepsTheLastHundredLinesInOrder) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 0; i < 130; ++i) lines.push_back("line " + std::to_string(i) + " \xE2\x80\x9Cquoted\xE2\x80\x9D");
  ASSERT_TRUE(client::write_history(dir, lines));
  const std::vector<std::string> read = client::read_history(dir);
  ASSERT_EQ(read.size(), client::kHistoryKept);
  EXPECT_EQ(read.front(), lines[30]);
  EXPECT_EQ(read.back(), lines.back());

  ASSERT_TRUE(client::write_file_atomic(dir / client::kHistoryFile, "{\"lines\": [1, \"kept\", null"));
  EXPECT_TRUE(client::read_history(dir).empty());
}

// Where the panel's control stood in the last frame drawn; empty when it was not drawn.
SDL_FRect rect_of(const client::SettingsPanel::Hit& hit) {
  const vaun::ui::NodeFrame& frame = vaun::ui::frame_nodes().last();
  const vaun::ui::Node* node = frame.find(hit.id);
  return node != nullptr ? frame.output_rect(*node) : SDL_FRect{};
}

// The middle of the panel's control whose press makes `wanted` true.
std::optional<SDL_FPoint> control_for(const App& app, const std::function<bool(const Settings&)>& wanted) {
  for (const auto& hit : app.settings_panel.hits) {
    Settings s;
    s.server = "ws://elsewhere.example";
    hit.change(s);
    const SDL_FRect r = rect_of(hit);
    if (wanted(s)) return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
  }
  return std::nullopt;
}

// Presses the middle of the panel's control whose press makes `wanted` true, and
// takes what it gives as the client's settings; false when no control does.
bool press_setting(App& app, const std::function<bool(const Settings&)>& wanted) {
  const std::optional<SDL_FPoint> at = control_for(app, wanted);
  if (!at) return false;
  const std::optional<Settings> changed = app.settings_panel.press(app.settings, at->x, at->y);
  if (!changed) return false;
  app.change_settings(*changed);
  return true;
}

// Files far larger than settings or a hundred lines can be are not read: a 99 MB
// history of "{}" once cost 3.3 GB. They read as the defaults and as no history,
// with a log line, and the start does not write over them.
TEST(SettingsFile, FilesTooLargeToBeOursAreNotRead) {
  std::string lines = R"({"lines": ["kept"], "pad": [)";
  for (int i = 0; i < 2000; ++i) lines += "{},";
  lines += "{}]}";
  const std::string zoomed = R"({"zoom": 2, "pad": ")" + std::string(100 * 1024, 'x') + "\"}";
  const std::string long_history = R"({"lines": ["kept", ")" + std::string(2 * 1024 * 1024, 'x') + "\"]}";
  const struct {
    const char* name;
    std::string_view file;
    std::string bytes;
  } cases[] = {
      {"settings of 100 KiB", client::kSettingsFile, zoomed},
      {"a history of 2 MiB", client::kHistoryFile, long_history},
      {"a history of 2,000 values", client::kHistoryFile, lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(client::write_file_atomic(dir / c.file, c.bytes));
    vaun::test::LogCapture log;
    EXPECT_EQ(client::load_settings(dir), Settings{});
    EXPECT_TRUE(client::read_history(dir).empty());
    EXPECT_TRUE(log.saw(std::string(c.file) + " not read")) << testing::PrintToString(log.lines());
    EXPECT_EQ(client::read_file(dir / c.file), c.bytes);
  }
}

TEST(SettingsInTheClient, SettingsAndHistoryComeBackAfterARestartAndTakeEffect) {
  TempDir dir;
  {
    Client first(dir);
    ASSERT_TRUE(first.ok) << SDL_GetError();
    first.app.start_settings();
    EXPECT_EQ(first.app.settings, Settings{});
    first.app.change_settings(Settings{1.21f, RevealSpeed::Instant, false, true});
    for (const char* words : {"I look around.", "I call out to Odile."}) {
      first.app.play.input.set_text(words);
      first.app.play.input.send();
    }
  }
  Client second(dir);
  ASSERT_TRUE(second.ok) << SDL_GetError();
  second.app.start_settings();
  App& app = second.app;
  EXPECT_EQ(app.settings, (Settings{1.21f, RevealSpeed::Instant, false, true}));
  EXPECT_EQ(app.play.input.history, (std::vector<std::string>{"I look around.", "I call out to Odile."}));
  EXPECT_FLOAT_EQ(vaun::ui::Theme::get().scale, 1.21f);  // --scale 1 times the zoom
  EXPECT_FALSE(app.play.story.weave_moves);

  // Instant: an entry that has just arrived is shown whole at once.
  app.session.model.screen = client::Screen::Play;
  app.send_act("I wade in.", 10.0f);
  app.session.model.apply(client::Json{{"t", "entry"}, {"entry", {{"kind", "narration"}, {"text", "The river is cold and fast."}}}},
                  10.0f);
  ASSERT_EQ(app.session.model.story.size(), 2u);
  SDL_Texture* target = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 1600, 1000);
  ASSERT_NE(target, nullptr);
  SDL_SetRenderTarget(app.renderer, target);
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 10.0f, 1.0f / 60.0f);
  ASSERT_EQ(app.play.story.layouts.size(), 2u);
  EXPECT_LT(app.play.story.reveal_progress(app.session.model.story.back(), app.play.story.layouts.back()), 0.0f);
  app.change_settings(Settings{1.21f, RevealSpeed::Normal, false, true});
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 10.0f, 1.0f / 60.0f);
  EXPECT_GE(app.play.story.reveal_progress(app.session.model.story.back(), app.play.story.layouts.back()), 0.0f);
  SDL_SetRenderTarget(app.renderer, nullptr);
  SDL_DestroyTexture(target);
}

TEST(SettingsInTheClient, CtrlCommaOpensThePanelWhosePressesChangeAndKeepTheSettings) {
  TempDir dir;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.start_settings();
  app.handle_event(vaun::test::key(SDLK_COMMA, SDL_KMOD_LCTRL));
  ASSERT_TRUE(app.settings_panel.open);
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 5.0f, 1.0f / 60.0f);

  // The control that makes reveals instant, pressed at its middle.
  ASSERT_TRUE(press_setting(app, [](const Settings& s) { return s.reveal == RevealSpeed::Instant; }));
  bool broken = true;
  EXPECT_EQ(client::read_settings(dir, broken).reveal, RevealSpeed::Instant);
  EXPECT_EQ(app.play.story.reveal_rate, 0.0f);

  // The story log's Off: kept, and the log stops.
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 5.0f, 1.0f / 60.0f);
  ASSERT_TRUE(press_setting(app, [](const Settings& s) { return !s.story_log; }));
  EXPECT_FALSE(client::read_settings(dir, broken).story_log);
  EXPECT_FALSE(app.story_log.enabled);

  // Typed words do not reach the input box behind the panel; Escape closes it.
  app.handle_event(vaun::test::typed("x"));
  EXPECT_TRUE(app.play.input.text.empty());
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_FALSE(app.settings_panel.open);
  // A press outside the card closes it too.
  app.settings_panel.open = true;
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 5.0f, 1.0f / 60.0f);
  EXPECT_FALSE(app.settings_panel.press(app.settings, 2.0f, 2.0f).has_value());
  EXPECT_FALSE(app.settings_panel.open);
}

// At the smallest window and the largest zoom the card shows about one row: Tab
// still reaches every control of the panel, each scrolled into view when reached,
// and Enter uses the one reached; the wheel scrolls the rows within their bounds.
TEST(SettingsInTheClient, EveryControlOfThePanelIsReachedByTabAndSeenAtTheSmallestWindowAndLargestZoom) {
  TempDir dir;
  // Before the client: the voice it holds writes its record when the client closes it.
  vaun::test::VoiceRecord record;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.voice = client::VoiceControl(vaun::test::fake_voice_opener(record));
  app.start_settings();
  Settings zoomed;
  zoomed.zoom = client::kZoomMost;
  app.change_settings(zoomed);
  app.settings_panel.open = true;
  const SDL_FRect small{0, 0, 900, 620};
  vaun::ui::NodeRegistry& nodes = vaun::ui::frame_nodes();
  nodes.focus = 0;
  app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  const client::SettingsPanel& panel = app.settings_panel;
  ASSERT_LT(panel.list.h, panel.rows_height / 3.0f) << "the rows do not fit: they scroll";

  std::vector<vaun::ui::NodeId> controls;
  for (const vaun::ui::Node& node : nodes.last().nodes) {
    if (node.focusable()) controls.push_back(node.id);
  }
  // The control the keyboard has: the one reached, or the server box, which takes
  // the keys as it is reached.
  const auto held = [&]() -> const vaun::ui::Node* {
    return nodes.last().find(nodes.focus != 0 || !panel.server.editing ? nodes.focus : client::server_field_id());
  };
  const auto seen = [&](const vaun::ui::Node& node) {
    const SDL_FRect r = nodes.last().output_rect(node);
    return r.y >= panel.list.y - 0.5f && r.y + r.h <= panel.list.y + panel.list.h + 0.5f;
  };
  std::vector<vaun::ui::NodeId> reached;
  for (size_t i = 0; i < controls.size() + 1; ++i) {
    app.handle_event(vaun::test::key(SDLK_TAB));
    app.draw_frame(small, 5.0f, 1.0f / 60.0f);
    const vaun::ui::Node* node = held();
    ASSERT_NE(node, nullptr) << i << " editing " << panel.server.editing << " open " << panel.open;
    EXPECT_TRUE(seen(*node)) << nodes.last().name(*node);
    if (std::find(reached.begin(), reached.end(), node->id) == reached.end()) reached.push_back(node->id);
  }
  std::sort(controls.begin(), controls.end());
  std::sort(reached.begin(), reached.end());
  EXPECT_EQ(reached, controls);

  // Backwards from the first control, round to the server box at the far end: it
  // takes the keys while still out of view, and comes into view.
  app.settings_panel.server.cancel();
  nodes.focus = 0;
  app.settings_panel.scroll = 0.0f;
  app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  app.handle_event(vaun::test::key(SDLK_TAB));
  app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  ASSERT_FALSE(panel.server.editing);
  app.handle_event(vaun::test::key(SDLK_TAB, SDL_KMOD_LSHIFT));
  app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  ASSERT_TRUE(app.settings_panel.open);
  ASSERT_TRUE(panel.server.editing);
  ASSERT_NE(held(), nullptr);
  EXPECT_TRUE(seen(*held()));
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  nodes.focus = 0;

  // The "On" of the built-in voice, reached from the top and pressed with Enter.
  const vaun::ui::NodeId voice_on = vaun::ui::node_id("On", vaun::ui::node_id("Speak the story aloud"));
  for (size_t i = 0; i < controls.size() && nodes.focus != voice_on; ++i) {
    app.handle_event(vaun::test::key(SDLK_TAB));
    app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  }
  ASSERT_EQ(nodes.focus, voice_on);
  app.handle_event(vaun::test::key(SDLK_RETURN));
  EXPECT_TRUE(app.settings.speak_aloud);
  EXPECT_EQ(vaun::test::take_calls(record), (std::vector<std::string>{"open", "rate 0"}));

  // A pointer's press where a control lies scrolled out of view is not that control's.
  app.settings_panel.scroll = 0.0f;
  app.draw_frame(small, 5.0f, 1.0f / 60.0f);
  const vaun::ui::Node* hidden_on =
      nodes.last().find(vaun::ui::node_id("On", vaun::ui::node_id("Keep speaking in the background")));
  ASSERT_NE(hidden_on, nullptr);
  ASSERT_FALSE(seen(*hidden_on));
  const SDL_FRect hidden_rect = nodes.last().output_rect(*hidden_on);
  EXPECT_FALSE(app.settings_panel
                   .press(app.settings, hidden_rect.x + hidden_rect.w / 2.0f, hidden_rect.y + hidden_rect.h / 2.0f)
                   .has_value());

  // The wheel, a long way either way, stops at the first and the last row.
  app.settings_panel.open = true;
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = -100.0f;
  app.handle_event(wheel);
  EXPECT_FLOAT_EQ(panel.scroll, panel.rows_height - panel.list.h);
  wheel.wheel.y = 100.0f;
  app.handle_event(wheel);
  EXPECT_FLOAT_EQ(panel.scroll, 0.0f);
  nodes.focus = 0;
}

// The panel's controls of the last frame that move the zoom in (+1) or out (-1).
std::optional<SDL_FRect> zoom_control(const App& app, int direction) {
  for (const auto& hit : app.settings_panel.hits) {
    Settings s;
    hit.change(s);
    if ((direction > 0 && s.zoom > 1.0f) || (direction < 0 && s.zoom < 1.0f)) return rect_of(hit);
  }
  return std::nullopt;
}

// The keys and the panel move one zoom, by the same steps within the same bounds,
// whichever of them set it last; what they set is what is kept.
TEST(SettingsInTheClient, TheZoomKeysAndThePanelStepOneZoomWithinOneRange) {
  TempDir dir;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.start_settings();
  app.settings_panel.open = true;
  const SDL_FRect frame{0, 0, 1600, 1000};
  const float starts[] = {0.5f, 0.75f, 1.0f, 1.4641f, 1.6f, 2.0f, 2.9f, 3.0f};
  for (const float start : starts) {
    for (const int direction : {1, -1}) {
      SCOPED_TRACE(std::to_string(start) + (direction > 0 ? " in" : " out"));
      // The panel's way.
      app.change_settings(Settings{start, RevealSpeed::Normal, true, true});
      app.draw_frame(frame, 5.0f, 1.0f / 60.0f);
      const std::optional<SDL_FRect> control = zoom_control(app, direction);
      ASSERT_TRUE(control.has_value());
      const std::optional<Settings> pressed =
          app.settings_panel.press(app.settings, control->x + control->w / 2.0f, control->y + control->h / 2.0f);
      ASSERT_TRUE(pressed.has_value());
      const float by_panel = pressed->zoom;
      // The keys' way, from the same zoom; the panel stays open and Ctrl+= still zooms.
      app.change_settings(Settings{start, RevealSpeed::Normal, true, true});
      app.handle_event(vaun::test::key(direction > 0 ? SDLK_EQUALS : SDLK_MINUS, SDL_KMOD_LCTRL));
      EXPECT_FLOAT_EQ(app.zoom, by_panel);
      if (direction > 0) {
        EXPECT_GE(app.zoom, start);
        EXPECT_TRUE(app.zoom > start || start == client::kZoomMost) << app.zoom;
      } else {
        EXPECT_LE(app.zoom, start);
        EXPECT_TRUE(app.zoom < start || start == client::kZoomLeast) << app.zoom;
      }
      EXPECT_GE(app.zoom, client::kZoomLeast);
      EXPECT_LE(app.zoom, client::kZoomMost);
      bool broken = true;
      EXPECT_FLOAT_EQ(client::read_settings(dir, broken).zoom, app.zoom);
    }
  }
  app.handle_event(vaun::test::key(SDLK_0, SDL_KMOD_RCTRL));
  EXPECT_FLOAT_EQ(app.zoom, 1.0f);
}

// A zoom on the command line wins over the kept one for this run and is not kept;
// a zoom the player then picks in the window is theirs and is kept.
TEST(SettingsInTheClient, TheCommandLineZoomHoldsForTheRunAndIsNotKept) {
  TempDir dir;
  ASSERT_TRUE(client::write_settings(dir, Settings{2.0f, RevealSpeed::Normal, true, true}));
  const char* argv[] = {"vaun", "--zoom", "-2"};
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  const client::Options given = client::parse_options(3, argv);
  app.options.zoom_steps = given.zoom_steps;
  app.options.zoom_given = given.zoom_given;
  app.start_settings();
  const float two_out = 1.0f / 1.21f;
  EXPECT_NEAR(app.zoom, two_out, 1e-5);
  EXPECT_NEAR(vaun::ui::Theme::get().scale, two_out, 1e-5);  // --scale 1 times the zoom
  EXPECT_FLOAT_EQ(app.settings.zoom, 2.0f);

  // Another setting changes and is kept; the kept zoom stays the player's.
  Settings instant = app.settings_in_use();
  instant.reveal = RevealSpeed::Instant;
  app.change_settings(instant);
  EXPECT_NEAR(app.zoom, two_out, 1e-5);
  bool broken = true;
  EXPECT_EQ(client::read_settings(dir, broken), (Settings{2.0f, RevealSpeed::Instant, true, true}));

  // Ctrl+= steps from the zoom in use, and that zoom is the player's from now on.
  app.handle_event(vaun::test::key(SDLK_EQUALS, SDL_KMOD_LCTRL));
  EXPECT_NEAR(app.zoom, 1.0f / 1.1f, 1e-5);
  EXPECT_NEAR(client::read_settings(dir, broken).zoom, 1.0f / 1.1f, 1e-5);
  app.change_settings(Settings{app.zoom, RevealSpeed::Fast, true, true});
  EXPECT_NEAR(app.zoom, 1.0f / 1.1f, 1e-5);
}

TEST(SettingsInTheClient, TheServerFieldKeepsOnlyAnAddressTheLinkCanUse) {
  TempDir dir;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.start_settings();
  const Settings before = app.settings;
  const SDL_FRect frame{0, 0, 1600, 1000};
  app.handle_event(vaun::test::key(SDLK_COMMA, SDL_KMOD_LCTRL));
  app.draw_frame(frame, 5.0f, 1.0f / 60.0f);
  const SDL_FRect box = app.settings_panel.server.box;
  ASSERT_GT(box.w, 100.0f);
  EXPECT_LE(box.y + box.h, app.settings_panel.card.y + app.settings_panel.card.h) << "inside the card";
  auto press_box = [&] { app.settings_panel.press(app.settings, box.x + 10.0f, box.y + box.h / 2.0f); };
  auto type = [&](const char* text) {
    app.handle_event(vaun::test::typed(text));
    app.handle_event(vaun::test::key(SDLK_RETURN));
    app.draw_frame(frame, 5.0f, 1.0f / 60.0f);
  };

  // A scheme the link does not speak is refused with the reason; nothing is kept.
  press_box();
  ASSERT_TRUE(app.settings_panel.server.editing);
  type("http://play.example.org");
  EXPECT_EQ(app.settings, before);
  EXPECT_TRUE(app.settings_panel.server.editing);
  EXPECT_FALSE(app.settings_panel.server.error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / client::kSettingsFile));
  EXPECT_TRUE(app.play.input.text.empty()) << "typing stays in the panel";

  // Escape leaves the address as it was and the panel open; the next Escape closes it.
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_FALSE(app.settings_panel.server.editing);
  EXPECT_TRUE(app.settings_panel.open);

  // A good address is kept at once, and shown in the box when editing again.
  press_box();
  EXPECT_EQ(app.settings_panel.server.draft, client::is_local_world(before.server) ? "" : before.server);
  app.settings_panel.server.draft.clear();
  type("wss://play.example.org/ws");
  EXPECT_FALSE(app.settings_panel.server.editing);
  EXPECT_EQ(app.settings.server, "wss://play.example.org/ws");
  bool broken = true;
  EXPECT_EQ(client::read_settings(dir, broken).server, "wss://play.example.org/ws");
  press_box();
  EXPECT_EQ(app.settings_panel.server.draft, "wss://play.example.org/ws");
  app.handle_event(vaun::test::key(SDLK_BACKSPACE));
  EXPECT_EQ(app.settings_panel.server.draft, "wss://play.example.org/w");

  // A press elsewhere ends the editing unkept; "Local world" is one press.
  const std::optional<SDL_FPoint> local = control_for(app, [](const Settings& s) { return client::is_local_world(s.server); });
  ASSERT_TRUE(local.has_value());
  const std::optional<Settings> changed = app.settings_panel.press(app.settings, local->x, local->y);
  EXPECT_FALSE(app.settings_panel.server.editing);
  ASSERT_TRUE(changed.has_value());
  app.change_settings(*changed);
  EXPECT_EQ(client::read_settings(dir, broken).server, client::kLocalWorld);
  app.handle_event(vaun::test::key(SDLK_ESCAPE));
  EXPECT_FALSE(app.settings_panel.open);
}

// The pane of newest words below a page read back: its panel control turns it
// off, and the size its edge is dragged to is kept like any setting.
TEST(SettingsInTheClient, ThePaneOfNewestWordsAndItsDraggedSizeAreKept) {
  TempDir dir;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.start_settings();
  EXPECT_TRUE(app.play.live.enabled);
  ASSERT_TRUE(app.play.live.on_share);
  app.play.live.on_share(0.5f);
  bool broken = true;
  EXPECT_FLOAT_EQ(client::read_settings(dir, broken).live_tail_share, 0.5f);
  EXPECT_FLOAT_EQ(app.play.live.share, 0.5f);

  app.handle_event(vaun::test::key(SDLK_COMMA, SDL_KMOD_LCTRL));
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 5.0f, 1.0f / 60.0f);
  ASSERT_TRUE(press_setting(app, [](const Settings& s) { return !s.live_tail; }));
  const Settings kept = client::read_settings(dir, broken);
  EXPECT_FALSE(kept.live_tail);
  EXPECT_FLOAT_EQ(kept.live_tail_share, 0.5f) << "the size stays for when it is turned on again";
  EXPECT_FALSE(app.play.live.enabled);
}

// While the narrator thinks, a moving weave wants every frame; a still one none.
TEST(SettingsInTheClient, AStillWeaveAsksForNoFramesWhileTheNarratorThinks) {
  TempDir dir;
  Client client(dir);
  ASSERT_TRUE(client.ok) << SDL_GetError();
  App& app = client.app;
  app.session.model.screen = client::Screen::Play;
  app.session.model.thinking = true;
  app.session.model.thinking_since = 1.0f;
  SDL_Texture* target = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 1600, 1000);
  ASSERT_NE(target, nullptr);
  SDL_SetRenderTarget(app.renderer, target);
  for (const bool moves : {true, false}) {
    SCOPED_TRACE(moves ? "moving" : "still");
    app.change_settings(Settings{1.0f, RevealSpeed::Normal, moves, true});
    app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 20.0f, 0.1f);
    vaun::ui::take_redraw_plan();
    app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 20.0f, 0.1f);
    const float due = vaun::ui::take_redraw_plan().due;
    if (moves) {
      EXPECT_LE(due, 20.0f);
    } else {
      EXPECT_GT(due, 20.0f);
    }
  }
  SDL_SetRenderTarget(app.renderer, nullptr);
  SDL_DestroyTexture(target);
}

}  // namespace
