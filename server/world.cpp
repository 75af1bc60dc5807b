/*
 * Reads and writes a saved journey as JSON, and works out what the player sees of a place and the
 * time of day. journey_from_json keeps each Journey default wherever a key is missing or has the
 * wrong shape, and journey_to_json writes every field back under the keys the reader takes. The
 * phase and clock come from the minute of the day, and the weather comes from the day. blurb_of
 * and hour_of both rest on change_now, so once a change of a place holds, its hourly looks are
 * silenced. state_message puts these together for the installed world.
 */
#include "server/world.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "server/story.h"

#include <algorithm>
#include <cstdio>

namespace vaun::server {

using client::array_or_empty;
using client::int_or;
using client::Json;
using client::member;
using client::read_number;
using client::text_or;

namespace key = wire::key;

// A record that is not an object gives a fresh journey. "build" is taken in any JSON form, but
// "character" and "marks" only as objects and "spent_told" only as a boolean.
Journey journey_from_json(const Json& record) {
  Journey j;
  if (!record.is_object()) return j;
  if (auto it = record.find("build"); it != record.end()) j.build = *it;
  if (auto it = record.find("character"); it != record.end() && it->is_object()) j.character = *it;
  j.place = text_or(record, "place", j.place);
  j.day = int_or(record, "day", j.day);
  j.minute = int_or(record, "minute", j.minute);
  j.journal = array_or_empty(record, "journal");
  j.companions = array_or_empty(record, "companions");
  bool bad = false;
  j.fraction_left = read_number(record, "fraction_left", bad).value_or(j.fraction_left);
  j.story = array_or_empty(record, "story");
  // The field is stored under "answered_actions", the same key journey_to_json writes, so the
  // resent-action guard survives a reconnect.
  j.answered = answered_from_json(member(record, "answered_actions"));
  j.turn = int_or(record, "turn", j.turn);
  if (auto it = record.find("spent_told"); it != record.end() && it->is_boolean()) j.spent_told = it->get<bool>();
  j.last_named = text_or(record, "last_named", "");
  if (auto it = record.find("marks"); it != record.end() && it->is_object()) j.marks = *it;
  return j;
}

Json journey_to_json(const Journey& j) {
  return Json{{"build", j.build},     {"character", j.character},   {"place", j.place},
              {"day", j.day},         {"minute", j.minute},         {"journal", j.journal},
              {"companions", j.companions}, {"fraction_left", j.fraction_left},
              {"story", j.story},     {"answered_actions", answered_to_json(j.answered)},
              {"turn", j.turn},       {"spent_told", j.spent_told}, {"last_named", j.last_named},
              {"marks", j.marks}};
}

// The bounds are 0–299 Night, 300–419 Dawn, 420–719 Morning, 720–1019 Afternoon, 1020–1199 Dusk,
// and 1200 on Night again. The default minute 480 is Morning.
std::string phase_of(int32_t minute) {
  if (minute < 300) return "Night";
  if (minute < 420) return "Dawn";
  if (minute < 720) return "Morning";
  if (minute < 1020) return "Afternoon";
  if (minute < 1200) return "Dusk";
  return "Night";
}

std::string clock_of(int32_t minute) {
  char text[8];
  // Hours wrap modulo 24, so minute 480 gives "08:00" and minute 1500 gives "01:00". Eight bytes
  // hold "HH:MM" and its terminator.
  std::snprintf(text, sizeof text, "%02d:%02d", (minute / 60) % 24, minute % 60);
  return text;
}

Json story_entry(std::string_view kind, std::string text, std::string label, std::string outcome) {
  Json e = {{key::kind, kind}, {key::text, std::move(text)}};
  if (!label.empty()) e[key::label] = std::move(label);
  if (!outcome.empty()) e[key::outcome] = std::move(outcome);
  return e;
}

Json journal_entry(const Place& place, std::string_view status) {
  return {{key::name, place.name}, {key::status, status}, {key::note, place.blurb}};
}

namespace {

// Scans every change and keeps the last whose condition holds, so a later entry in the world file
// overrides an earlier one. The result is null when none holds.
const Change* change_now(const Journey& j, const Place& place) {
  const Change* now = nullptr;
  for (const Change& c : place.changes) {
    if (holds(j, c.when)) now = &c;
  }
  return now;
}

}  // namespace

const std::string& blurb_of(const Journey& j, const Place& place) {
  const Change* now = change_now(j, place);
  return now ? now->blurb : place.blurb;
}

std::string hour_of(const Journey& j, const Place& place) {
  // A changed place has one look for all hours. The hourly text carries a leading space so it can
  // be appended straight after the blurb.
  if (change_now(j, place)) return {};
  auto it = place.hours.find(phase_of(j.minute));
  return it == place.hours.end() ? std::string() : " " + it->second;
}

std::string weather_at(const Journey& j, const Place& place) {
  const auto& weather = world().weather;
  if (place.dark || weather.empty()) return {};
  // Day 1 takes weather[0], and days below 1 are clamped to it. Days cycle through the list, so
  // with three entries day 4 takes weather[0] again.
  return " " + weather[static_cast<size_t>(std::max(j.day, 1) - 1) % weather.size()];
}

Json state_message(const Journey& j) {
  // place_by_id falls back to the first place, or to a placeholder, so the message always names a
  // place.
  const Place& place = place_by_id(j.place);
  Json state = {
      {key::t, wire::msg::state},
      {key::place, {{key::name, place.name}, {key::region, place.region}, {key::blurb, blurb_of(j, place)}}},
      {key::time,
       {{key::day, j.day},
        {key::minute, j.minute},
        {key::phase, phase_of(j.minute)},
        {key::clock, clock_of(j.minute)}}},
      {key::journal, j.journal},
      {key::companions, j.companions},
      {key::budget, {{key::fraction_left, j.fraction_left}}},
  };
  // A journey without a character object, or with an empty one, sends no character, and a null
  // build is left out in the same way.
  if (j.has_character()) state[key::character] = j.character;
  if (!j.build.is_null()) state[key::build] = j.build;
  return state;
}

}  // namespace vaun::server
