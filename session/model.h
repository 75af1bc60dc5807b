#pragma once

#include "common/json.h"
#include "rules/character.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// What the window shows.
enum class Screen : int { Connecting = 0, SignIn = 1, Choose = 2, Create = 3, Play = 4, LevelUp = 5 };

// Appearance time of story items that were already there: no reveal animation.
inline constexpr float kLongAgo = -1000000000.0f;
// An entry that came from long ago (replayed or restored), not one arriving now.
inline bool from_long_ago(float appeared) { return appeared < -1e8f; }

struct StoryEntry {
  std::string kind = "narration";  // strings, so new kinds from the server pass through
  std::string text;                // rich-text markup
  std::string label;
  std::string outcome;
  float appeared = 0.0f;
  bool pending = false;  // the player's words wait to be sent
};

struct JournalEntry {
  std::string name;
  std::string status;
  std::string note;
};

struct Companion {
  std::string name;
  std::string role;
  std::string attitude;
};

struct Pregen {
  std::string id;
  std::string name;
  std::string summary;
};

// The client's picture of the game, filled from server messages, the player's own
// words and (in capture mode) scenario files. Main thread only.
//
// Outside data of the wrong shape never corrupts it: every field is read into a
// fresh value and applied only when its type is right; a message with such fields
// is applied in part and logged once, naming its type.
class Model {
 public:
  void apply(const Json& message, float now);
  void apply_state(const Json& state);
  void add_entry(const Json& entry, float appeared);
  void apply_scenario(const Json& scenario);

  Screen screen = Screen::Connecting;
  std::string status = "Finding the thread...";
  std::string account;
  bool has_character = false;
  Character character;
  std::string place_name;
  std::string region;
  std::string blurb;
  int32_t day = 1;
  uint32_t minute = 360;
  std::string phase;
  std::string clock;
  std::vector<JournalEntry> journal;
  std::vector<Companion> companions;
  std::vector<StoryEntry> story;
  std::vector<Pregen> pregens;
  std::string signin_url;
  bool can_create = false;
  std::array<int32_t, 6> rolled{};
  bool has_rolled = false;
  std::vector<std::string> build_problems;
  Json create;
  Json build;
  int32_t xp_floor = 0;
  uint32_t xp_next = 0;
  bool can_level_up = false;
  std::vector<std::string> level_problems;
  bool thinking = false;
  bool offline = false;
  float thinking_since = 0.0f;
  float fraction_left = 1.0f;
  int32_t story_version = 0;
  // Entries let go from the front of the story to keep it within its bound, over
  // the model's life; a replayed story leaves it as it is. With the story's length
  // it tells a view which entries it laid out are gone and which are new.
  size_t story_dropped = 0;
  // The entries the last trim let go, oldest first, until the next: a view whose
  // reader is scrolled back among them keeps them in sight. One trim's worth at most.
  std::vector<StoryEntry> story_let_go;
  // Stories replaced whole (a login's replay, a scenario) over the model's life: what
  // follows one may repeat entries already seen.
  size_t story_replays = 0;

 private:
  // Set by the readers when a present field had the wrong type.
  bool bad_field_ = false;

  void apply_need_character(const Json& message);
  void apply_error(const Json& message, float now);
  void apply_entry(const Json& message, float now);
  bool read_scores(const Json& message, std::string_view key);
  void read_place(const Json& state);
  void read_time(const Json& state);
  void read_budget(const Json& state);
  void read_character(const Json& state);
  std::vector<Pregen> read_pregens(const Json& list);
};

}  // namespace vaun::client
