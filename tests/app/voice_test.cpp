// The built-in voice in a hidden client: the settings open and close it, it hears
// what the screen reader hears, the reading keys reach it, and the window's focus
// quiets it unless the player asked otherwise. Heard through a voice that records.

#include "tests/app/hidden_client.h"
#include "tests/support/fake_voice.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

#include "app/settings.h"
#include "common/files.h"
#include "ui/node_describe.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using Calls = std::vector<std::string>;
using test::take_calls;

SDL_Event window_event(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

Settings speaking(int rate = 0, bool background = false) {
  Settings s;
  s.speak_aloud = true;
  s.voice_rate = rate;
  s.voice_background = background;
  return s;
}

void add_narration(App& app, const std::string& text, float now) {
  app.session.model.add_entry(Json{{"kind", "narration"}, {"text", text}}, now);
  app.follow_story(now);
}

struct VoiceClient {
  explicit VoiceClient(const std::filesystem::path& folder) : client(folder) {
    app.voice = VoiceControl(test::fake_voice_opener(record));
  }
  test::VoiceRecord record;
  test::HiddenClient client;
  App& app = client.app;
};

TEST(VoiceInTheClient, TheSettingOpensAndClosesTheVoiceAndIsKeptForTheNextStart) {
  test::TempDir dir;
  {
    VoiceClient c(dir.path());
    ASSERT_TRUE(c.client.ok);
    // A run that keeps no settings (a capture's scenario) never speaks.
    c.app.settings = speaking();
    c.app.apply_settings();
    EXPECT_TRUE(c.record.calls.empty());
    c.app.settings = Settings{};
    c.app.start_settings();
    EXPECT_TRUE(c.record.calls.empty()) << "off by default";
    c.app.change_settings(speaking(-20, true));
    c.app.change_settings(speaking(30, true));
    EXPECT_EQ(take_calls(c.record), (Calls{"open", "rate -20", "rate 30"}));
  }
  VoiceClient next(dir.path());
  ASSERT_TRUE(next.client.ok);
  next.app.start_settings();
  EXPECT_EQ(next.app.settings, speaking(30, true));
  EXPECT_EQ(take_calls(next.record), (Calls{"open", "rate 30"}));
  next.app.change_settings(Settings{});
  EXPECT_EQ(take_calls(next.record), (Calls{"close"}));
}

// With neither a screen reader nor a speech log, the voice alone hears the story and
// takes the reading keys.
TEST(VoiceInTheClient, TheVoiceHearsTheStoryAndTheReadingKeys) {
  test::TempDir dir;
  VoiceClient c(dir.path());
  ASSERT_TRUE(c.client.ok);
  App& app = c.app;
  app.start_settings();
  app.session.model.screen = Screen::Play;
  app.change_settings(speaking());
  app.follow_story(0.5f);  // the story before the first look is not read out
  take_calls(c.record);
  add_narration(app, "The *door* creaks.", 1.0f);
  add_narration(app, "A draught follows.", 1.1f);
  app.handle_event(test::key(SDLK_PERIOD, SDL_KMOD_LALT));
  app.handle_event(test::key(SDLK_2, SDL_KMOD_LALT));
  app.handle_event(test::key(SDLK_0, SDL_KMOD_LALT));
  EXPECT_EQ(take_calls(c.record), (Calls{"say: The door creaks.", "say: A draught follows.", "stop",
                                         "interrupt: The door creaks.", "interrupt: The door creaks."}));
  // Off, the keys are the screen reader's again: with none, they are not taken.
  app.change_settings(Settings{});
  take_calls(c.record);
  app.handle_event(test::key(SDLK_1, SDL_KMOD_LALT));
  EXPECT_TRUE(c.record.calls.empty());
}

TEST(VoiceInTheClient, InTheBackgroundTheVoiceStopsUnlessAskedToGoOnAndTheSpeechLogDoesNot) {
  struct Case {
    bool background;
    Calls heard;
  };
  for (const Case& k :
       {Case{false, {"stop", "say: Back again."}}, Case{true, {"say: While away.", "say: Back again."}}}) {
    SCOPED_TRACE(k.background ? "speaking in the background" : "quiet in the background");
    test::TempDir dir;
    VoiceClient c(dir.path());
    ASSERT_TRUE(c.client.ok);
    App& app = c.app;
    const auto log = dir.path() / "speech.jsonl";
    app.options.speech_log = log.string();
    app.start_settings();
    app.session.model.screen = Screen::Play;
    app.change_settings(speaking(0, k.background));
    app.follow_story(0.5f);
    take_calls(c.record);
    app.handle_event(window_event(SDL_EVENT_WINDOW_FOCUS_LOST));
    add_narration(app, "While away.", 1.0f);
    app.handle_event(window_event(SDL_EVENT_WINDOW_FOCUS_GAINED));
    add_narration(app, "Back again.", 10.0f);
    EXPECT_EQ(take_calls(c.record), k.heard);
    // The speech log, like the screen reader, hears both whatever the voice does.
    const std::string logged = read_file(log).value_or("");
    EXPECT_NE(logged.find("While away."), std::string::npos);
    EXPECT_NE(logged.find("Back again."), std::string::npos);
  }
}

TEST(VoiceInTheClient, AVoiceThatCannotStartIsToldOnceAndTheSettingStays) {
  test::TempDir dir;
  VoiceClient c(dir.path());
  ASSERT_TRUE(c.client.ok);
  App& app = c.app;
  c.record.refuse = "no speech service";
  const auto log = dir.path() / "speech.jsonl";
  app.options.speech_log = log.string();
  app.start_settings();
  app.change_settings(speaking());
  app.change_settings(speaking(40));
  app.follow_story(1.0f);
  app.follow_story(20.0f);
  std::istringstream lines(read_file(log).value_or(""));
  std::vector<std::string> said;
  for (std::string line; std::getline(lines, line);) said.push_back(parse_json(line).value("text", ""));
  EXPECT_EQ(said, (Calls{"The built-in voice could not start."}));
  bool broken = true;
  EXPECT_EQ(read_settings(dir.path(), broken), speaking(40));

  // The panel's row says so.
  app.settings_panel.open = true;
  app.draw_frame(SDL_FRect{0, 0, 1600, 1000}, 20.0f, 1.0f / 60.0f);
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  const ui::Node* row = frame.find(ui::node_id("Speak the story aloud"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(frame.value(*row), "Could not start on this computer; the log says why");
}

// The panel's rate row: its buttons step the rate to the voice, its value says it,
// and the rows explain themselves in their tooltips.
TEST(VoiceInTheClient, ThePanelStepsTheRateAndItsRowsSayTheirState) {
  test::TempDir dir;
  VoiceClient c(dir.path());
  ASSERT_TRUE(c.client.ok);
  App& app = c.app;
  app.start_settings();
  app.change_settings(speaking());
  take_calls(c.record);
  app.settings_panel.open = true;
  const SDL_FRect frame_rect{0, 0, 1600, 1000};
  const ui::NodeId rate_row = ui::node_id("Voice rate");
  const auto press = [&](std::string_view name) {
    app.draw_frame(frame_rect, 5.0f, 1.0f / 60.0f);
    const ui::NodeFrame& frame = ui::frame_nodes().last();
    const ui::Node* button = frame.find(ui::node_id(name, rate_row));
    ASSERT_NE(button, nullptr) << name;
    const SDL_FRect r = frame.output_rect(*button);
    const std::optional<Settings> changed = app.settings_panel.press(app.settings, r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    ASSERT_TRUE(changed.has_value()) << name;
    app.change_settings(*changed);
  };
  press("Faster");
  press("Faster");
  press("Slower");
  EXPECT_EQ(take_calls(c.record), (Calls{"rate 10", "rate 20", "rate 10"}));
  app.draw_frame(frame_rect, 5.0f, 1.0f / 60.0f);
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  const ui::Node* row = frame.find(rate_row);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(frame.value(*row), "Faster: +10 of 100");
  for (const char* name : {"Speak the story aloud", "Voice rate", "Keep speaking in the background"}) {
    const ui::Node* explained = frame.find(ui::node_id(name));
    ASSERT_NE(explained, nullptr) << name;
    EXPECT_FALSE(frame.description(*explained).empty()) << name;
  }
  const ui::Node* on = frame.find(ui::node_id("On", ui::node_id("Speak the story aloud")));
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(on->has(ui::kSelected));
}

}  // namespace
}  // namespace vaun::client
