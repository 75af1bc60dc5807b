#pragma once

#include "common/json.h"
#include "server/answered.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

struct Person {
  std::string_view name;
  std::string_view role;
  std::string_view attitude;
  std::string_view line;  // what they say when spoken to
};

struct Place {
  std::string_view id;
  std::string_view name;
  std::string_view region;
  std::string_view blurb;
  std::string_view detail;  // what a careful look reveals
  std::string_view find;    // what a good search turns up
  Person person;
};

// The few places of the small world the local server narrates.
const std::vector<Place>& world_places();
const Place& place_by_id(std::string_view id);  // the first place for an unknown id

// One account's game as the server keeps it between sessions.
struct Journey {
  Json build;                         // what the character was made from
  Json character = Json::object();    // the live character, in the wire form
  std::string place = "ashford";
  int32_t day = 1;
  int32_t minute = 480;
  Json journal = Json::array();
  Json companions = Json::array();
  double fraction_left = 1.0;
  Json story = Json::array();         // the latest entries, replayed on reconnect
  AnsweredActions answered;           // so a resent action is not played twice
  int32_t turn = 0;                   // actions answered, so answers can vary yet repeat in tests
  bool spent_told = false;            // the spent day's thread has been mentioned
  bool has_character() const { return character.is_object() && !character.empty(); }
};

Journey journey_from_json(const Json& record);
Json journey_to_json(const Journey& journey);

// A story entry; an empty label or outcome is left out.
Json story_entry(std::string_view kind, std::string text, std::string label = {}, std::string outcome = {});

// A journal entry for a place.
Json journal_entry(const Place& place, std::string_view status);

// The "state" message for a journey: character, build, place, time, journal,
// companions and the day's thread.
Json state_message(const Journey& journey);

// "Morning", "Dusk", ... and "07:30" for a minute of the day.
std::string phase_of(int32_t minute);
std::string clock_of(int32_t minute);

}  // namespace vaun::client
