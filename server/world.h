#pragma once

#include "common/json.h"
#include "server/answered.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Names in the world are lists of phrases separated by "|": "old hobb|hobb|ferryman".
// True when the player's words hold one of the phrases as whole words.
bool said_of(std::string_view words, std::string_view phrases);

struct Topic {
  std::string_view words;  // phrases that raise it
  std::string_view line;
};

struct Person {
  std::string_view name;
  std::string_view role;
  std::string_view attitude;
  std::string_view line;  // what they say when spoken to
  std::string_view id;
  std::string_view called;  // the phrases that name them
  std::vector<Topic> topics;
  std::string_view wants;   // an item id they would take gladly
  std::string_view thanks;  // what they say for it
  int32_t pays = 0;         // gold they give for it
};

struct Exit {
  std::string_view direction;
  std::string_view place;
};

// Something in a place worth a close look; some are locked until their key is used.
struct Fixture {
  std::string_view called;
  std::string_view text;
  std::string_view key;     // the item id that opens it; empty: no lock
  std::string_view opened;  // what opening it reveals
  int32_t gold = 0;         // coin found inside
};

// What a search can find. Coin goes to the purse, anything else to the pack.
struct Item {
  std::string_view id;
  std::string_view name;
  std::string_view called;
  std::string_view text;
  int32_t gold = 0;             // coin: the purse, not the pack
  std::string_view use_place;   // where using it does something
  std::string_view use_text;
};

// A creature as the rules' stat blocks give it.
struct Creature {
  std::string_view id;
  std::string_view name;
  std::string_view called;
  int32_t ac = 10;
  int32_t hp = 1;
  std::string_view attack;  // its weapon's name
  int32_t attack_bonus = 0;
  std::string_view damage;  // dice, such as 2d4+2
  int32_t xp = 0;           // by its challenge
  std::string_view seen;    // how it shows itself
};

struct Place {
  std::string_view id;
  std::string_view name;
  std::string_view region;
  std::string_view blurb;
  std::string_view detail;  // what a careful look reveals
  std::string_view find;    // what a good search turns up
  Person person;
  std::string_view called;  // the phrases that name the place
  std::vector<Exit> exits;
  std::vector<Fixture> fixtures;
  std::string_view item;      // the id of what a search finds
  std::string_view creature;  // the id of what lairs here; empty: none
};

// The few places of the small world the local server narrates.
const std::vector<Place>& world_places();
const Place& place_by_id(std::string_view id);  // the first place for an unknown id
const std::vector<Item>& world_items();
const Item* item_by_id(std::string_view id);
const std::vector<Creature>& world_creatures();
const Creature* creature_by_id(std::string_view id);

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
  std::string last_named;             // what "it" or "them" stands for
  Json marks = Json::object();        // what has happened: things found, doors opened, foes beaten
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
