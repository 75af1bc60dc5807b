/*
 * Turns the player's settings and typing history to and from JSON files in the player's folder.
 * settings_from_json reads each key on its own, so one bad key keeps its default without spoiling
 * the rest, and settings_to_json writes every field back. read_settings and write_settings wrap
 * these with size-bounded reading and atomic writing, and load_settings rewrites a broken file
 * from the settings it produced. The kReveal table ties each reveal speed to its stored name and
 * pace, and lookups and parsing both go through it.
 */
#include "app/settings.h"

#include "common/files.h"
#include "common/json.h"
#include "common/json_file.h"
#include "common/json_read.h"
#include "common/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// One row of the reveal table: the speed, the name stored in the file, and its pace.
struct RevealChoice {
  RevealSpeed speed;
  std::string_view name;
  float rate;
};

// Normal sits at index 1, which is the row choice falls back to.
constexpr std::array<RevealChoice, 4> kReveal{{
    {RevealSpeed::Slow, "slow", 0.6f},
    {RevealSpeed::Normal, "normal", 1.0f},
    {RevealSpeed::Fast, "fast", 2.0f},
    {RevealSpeed::Instant, "instant", 0.0f},
}};

// Far beyond what the client writes (a few hundred bytes of settings; a hundred lines
// of at most 600 bytes, which JSON's escapes can make six times longer), far below
// what would cost the player a wait.
constexpr JsonFileBounds kSettingsBounds{64 * 1024, 1000};
// Worked: a hundred lines of 600 bytes, six times longer when escaped, come to about 360,000
// bytes, well under this 1 MiB bound.
constexpr JsonFileBounds kHistoryBounds{1024 * 1024, 1000};

// A speed matching no row, such as an out-of-range enum value, gets Normal's row.
const RevealChoice& choice(RevealSpeed speed) {
  for (const RevealChoice& c : kReveal) {
    if (c.speed == speed) return c;
  }
  return kReveal[1];
}

// A value of the wrong shape is dropped silently here, unlike voice_bool, which logs it.
bool bool_or(const Json& obj, std::string_view key, bool fallback) {
  bool bad = false;
  return read_bool(obj, key, bad).value_or(fallback);
}

// The server setting when the link could use it. The text itself stays out of the
// log: a mistyped address may carry a password.
std::string server_or(const Json& obj, const std::string& fallback) {
  const auto server = obj.find("server");
  if (server == obj.end()) return fallback;
  std::string why = "not text";
  if (server->is_string()) {
    // The text read_server_choice returns is kept, not the raw string. The reason logged is
    // whatever it leaves in `why`, or "not text" when the value is no string.
    if (std::optional<std::string> choice = read_server_choice(server->get<std::string>(), &why)) return *choice;
  }
  log_line("settings: the server is not one the client can use (%s); the default is used instead", why.c_str());
  return fallback;
}

// The voice's settings, each kept as it was when the file's is of the wrong shape:
// the player is told in the log, since a voice that stays silent is otherwise a puzzle.
bool voice_bool(const Json& obj, std::string_view key, bool fallback) {
  bool bad = false;
  const std::optional<bool> value = read_bool(obj, key, bad);
  if (bad) {
    log_line("settings: \"%.*s\" is not true or false; %s is used", static_cast<int>(key.size()), key.data(),
             fallback ? "on" : "off");
  }
  return value.value_or(fallback);
}

int voice_rate_or(const Json& obj, int fallback) {
  bool bad = false;
  const std::optional<double> rate = read_number(obj, "voice_rate", bad);
  if (bad) log_line("settings: the voice's rate is not a number; %d is used", fallback);
  if (!rate) return fallback;
  // The value is clamped before rounding, so 12.6 within bounds becomes 13, and a value past
  // kVoiceRateMost is logged and becomes the most.
  const double held = std::clamp(*rate, double{kVoiceRateLeast}, double{kVoiceRateMost});
  if (held != *rate) log_line("settings: the voice's rate %g is held at %g", *rate, held);
  return static_cast<int>(std::lround(held));
}

}  // namespace

std::string_view reveal_name(RevealSpeed speed) { return choice(speed).name; }

float reveal_rate(RevealSpeed speed) { return choice(speed).rate; }

std::string voice_rate_words(int rate) {
  // Otherwise the sign comes from the branch and the number from std::abs, so -30 and +30 show the
  // same "30 of" text.
  if (rate == 0) return "The voice's usual pace";
  const std::string of = std::to_string(std::abs(rate)) + " of " + std::to_string(kVoiceRateMost);
  return rate > 0 ? "Faster: +" + of : "Slower: \xE2\x88\x92" + of;
}

Settings settings_from_json(const Json& j) {
  Settings s;
  bool bad = false;
  // Zero, negative or non-finite zooms are skipped before clamping, so they keep the default 1.0
  // rather than being raised to kZoomLeast. `bad` is shared by these reads and never checked.
  if (const std::optional<double> zoom = read_number(j, "zoom", bad); zoom && std::isfinite(*zoom) && *zoom > 0.0) {
    s.zoom = std::clamp(static_cast<float>(*zoom), kZoomLeast, kZoomMost);
  }
  const std::string reveal = text_or(j, "reveal", "");
  // An unknown or missing name matches no row and leaves the default Normal.
  for (const RevealChoice& c : kReveal) {
    if (reveal == c.name) s.reveal = c.speed;
  }
  s.weave_pulse = bool_or(j, "weave_pulse", s.weave_pulse);
  s.flash = bool_or(j, "flash", s.flash);
  s.story_log = bool_or(j, "story_log", s.story_log);
  s.live_tail = bool_or(j, "live_tail", s.live_tail);
  s.speak_own_words = bool_or(j, "speak_own_words", s.speak_own_words);
  s.speak_aloud = voice_bool(j, "speak_aloud", s.speak_aloud);
  s.voice_rate = voice_rate_or(j, s.voice_rate);
  s.voice_background = voice_bool(j, "voice_background", s.voice_background);
  if (const std::optional<double> share = read_number(j, "live_tail_share", bad)) {
    s.live_tail_share = live_tail_share(static_cast<float>(*share));
  }
  s.server = server_or(j, s.server);
  return s;
}

Json settings_to_json(const Settings& s) {
  return Json{{"zoom", s.zoom},
              {"reveal", reveal_name(s.reveal)},
              {"weave_pulse", s.weave_pulse},
              {"flash", s.flash},
              {"story_log", s.story_log},
              {"live_tail", s.live_tail},
              {"speak_own_words", s.speak_own_words},
              {"live_tail_share", s.live_tail_share},
              {"server", s.server},
              {"speak_aloud", s.speak_aloud},
              {"voice_rate", s.voice_rate},
              {"voice_background", s.voice_background}};
}

Settings read_settings(const fs::path& folder, bool& broken) {
  const JsonFile file = read_json_file(folder / kSettingsFile, kSettingsBounds);
  // Only a file that was read but is not an object, or is malformed, counts as broken. A missing
  // or oversized file gives the defaults without being rewritten.
  broken = file.state == JsonFileState::malformed || (file.state == JsonFileState::read && !file.value.is_object());
  return settings_from_json(file.value);
}

bool write_settings(const fs::path& folder, const Settings& s) {
  // Indented by two with a trailing newline, so the file stays readable by hand.
  if (write_file_atomic(folder / kSettingsFile, dump_json(settings_to_json(s), 2) + "\n")) return true;
  log_line("settings not saved to %s", path_utf8(folder / kSettingsFile).c_str());
  return false;
}

Settings load_settings(const fs::path& folder) {
  bool broken = false;
  Settings s = read_settings(folder, broken);
  if (broken) {
    log_line("%s is not a settings file; starting again from the defaults", path_utf8(folder / kSettingsFile).c_str());
    // The rewrite's failure is only logged; the settings read are used either way.
    write_settings(folder, s);
  }
  return s;
}

std::vector<std::string> read_history(const fs::path& folder) {
  const JsonFile file = read_json_file(folder / kHistoryFile, kHistoryBounds);
  std::vector<std::string> lines = texts_of(member(file.value, "lines"));
  // Worked: 130 stored lines keep only the last 100.
  if (lines.size() > kHistoryKept) lines.erase(lines.begin(), lines.end() - static_cast<ptrdiff_t>(kHistoryKept));
  return lines;
}

bool write_history(const fs::path& folder, std::span<const std::string> lines) {
  const size_t first = lines.size() > kHistoryKept ? lines.size() - kHistoryKept : 0;
  const Json j{{"lines", std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(first), lines.end())}};
  if (write_file_atomic(folder / kHistoryFile, dump_json(j, 1) + "\n", true)) return true;
  log_line("typing history not saved to %s", path_utf8(folder / kHistoryFile).c_str());
  return false;
}

}  // namespace vaun::client
