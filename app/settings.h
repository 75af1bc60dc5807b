#pragma once

#include "a11y/voice.h"
#include "app/server_choice.h"
#include "app/ui_scale.h"
#include "play/live_tail.h"
#include "common/json.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// How fast new story words appear.
enum class RevealSpeed { Slow, Normal, Fast, Instant };

// What the player chose in the settings panel; kept between runs.
struct Settings {
  float zoom = 1.0f;  // times the interface scale the window would get by itself
  RevealSpeed reveal = RevealSpeed::Normal;
  bool weave_pulse = true;  // the thinking weave moves; off: it stands still
  bool flash = true;        // the window flashes when narration arrives in the background
  // The game server: kLocalWorld or a ws:// or wss:// URL (read_server_choice).
  std::string server = std::string(default_server_choice());
  bool story_log = true;  // every entry is kept in the player's own log in the documents folder
  // Reading back, the newest words show in a pane below; off: only a pill says they wait.
  bool live_tail = true;
  float live_tail_share = kLiveTailShare;  // of the story's height, held within its bounds
  bool speak_own_words = false;  // the screen reader says the player's own words back too
  // The built-in voice reads out what a screen reader would be handed, at its rate
  // (kVoiceRateLeast..kVoiceRateMost, 0 the usual pace); in the background only if asked.
  bool speak_aloud = false;
  int voice_rate = 0;
  bool voice_background = false;
  bool operator==(const Settings&) const = default;
};

// Lines of typing history kept between runs, the newest last.
inline constexpr size_t kHistoryKept = 100;

inline constexpr std::string_view kSettingsFile = "settings.json";
inline constexpr std::string_view kHistoryFile = "history.json";

// The reveal speeds by name, in the panel's order.
std::string_view reveal_name(RevealSpeed speed);
// The pace of a reveal speed, times the theme's words per second; 0 for instant.
float reveal_rate(RevealSpeed speed);

// The voice's rate steps of the panel, and the rate in words ("Faster: +20 of 100").
inline constexpr int kVoiceRateStep = 10;
std::string voice_rate_words(int rate);

// Settings read key by key from a JSON object: a key that is missing or of the
// wrong shape keeps its default, a zoom and the pane of newest words are held
// within their bounds, a voice's setting of the wrong shape keeps its default and
// its rate is held within its bounds (each with a log line), and a
// server the link could not use keeps the default (with a log line).
Settings settings_from_json(const Json& j);
Json settings_to_json(const Settings& settings);

// The settings file in `folder` read key by key: a missing file gives the
// defaults; a key that is missing or of the wrong shape gives its default.
// `broken` is set when the file exists but is not a JSON object. A file far larger
// than settings can be is not read (logged): the defaults, and it is not broken.
Settings read_settings(const std::filesystem::path& folder, bool& broken);
// Written atomically; false (with a log line) when it could not be.
bool write_settings(const std::filesystem::path& folder, const Settings& settings);
// The settings at start: read, and written back when the file was broken so the
// next start finds a sound one.
Settings load_settings(const std::filesystem::path& folder);

// The kept typing history: at most the last kHistoryKept texts; nothing when the
// file is missing or broken, or far larger than the history can be (logged).
std::vector<std::string> read_history(const std::filesystem::path& folder);
// Keeps the last kHistoryKept lines; readable by the user alone, since it holds
// what they typed.
bool write_history(const std::filesystem::path& folder, std::span<const std::string> lines);

}  // namespace vaun::client
