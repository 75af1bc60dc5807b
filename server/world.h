#pragma once

#include "common/json.h"
#include "server/answered.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::server {

using client::Json;

// The phrases a player may use for a thing: "old hobb", "hobb", "ferryman".
using Names = std::vector<std::string>;

// True when the player's words hold one of the phrases as whole words.
bool said_of(std::string_view words, const Names& phrases);
// The first phrase, or nothing.
std::string first_name(const Names& phrases);

struct Topic {
  Names words;  // phrases that raise it
  std::string line;
  std::string place;  // a place it tells of, which the journal then has as heard of
};

struct Person {
  std::string id;
  std::string name;
  Names called;
  std::string role;
  std::string attitude;
  std::string line;  // what they say when first met
  std::vector<Topic> topics;
  std::string wants;   // an item id they would take gladly
  std::string thanks;  // what they say for it
  int32_t pays = 0;    // gold they give for it
  // Someone the story makes a companion: with the player from when `joins` holds
  // until `leaves` holds (conditions as a quest's steps take them).
  std::string joins;
  std::string leaves;
  std::string joins_text;
  std::string leaves_text;
  // Once `away` holds they are no longer at their place; `away_text` says where they went.
  std::string away;
  std::string away_text;
};

struct Exit {
  std::string direction;
  std::string place;
};

// Something in a place worth a close look; some are locked until their key is used.
struct Fixture {
  Names called;
  std::string text;
  std::string key;     // the item id that opens it; empty: no lock
  std::string opened;  // what opening it reveals
  int32_t gold = 0;    // coin found inside
  std::string leads;   // a place that can be reached only once this lock is open
};

// What a search can find. Coin goes to the purse, anything else to the pack.
struct Item {
  std::string id;
  std::string name;
  Names called;
  std::string text;
  int32_t gold = 0;       // coin: the purse, not the pack
  std::string use_place;  // where using it does something
  std::string use_text;
  std::string used_text;  // when it is used there again
};

// A condition a creature's hit can leave, unless the target makes the save: it
// lasts so many deeds, and the save may be tried again at the end of each.
struct Affliction {
  std::string condition;  // as the sheet lists it: "Paralyzed"
  std::string save;       // the ability: "CON"
  int32_t dc = 0;
  int32_t turns = 0;
};

// A creature as the rules' stat blocks give it.
struct Creature {
  std::string id;
  std::string name;
  Names called;
  int32_t ac = 10;
  int32_t hp = 1;
  std::string attack;  // its weapon's name
  int32_t attack_bonus = 0;
  std::string damage;  // dice, such as 2d4+2
  int32_t xp = 0;      // by its challenge
  std::string seen;    // how it shows itself
  int32_t prone_dc = 0;  // a hit knocks the target prone unless it makes this Strength save; 0: never
  int32_t initiative = 0;  // its Dexterity modifier
  Affliction afflicts;     // none when its condition is empty
};

// How a place looks once something has happened there (a condition as a quest's
// steps take them); it stands in for the place's first look and its hours.
struct Change {
  std::string when;
  std::string blurb;
};

struct Place {
  std::string id;
  std::string name;
  Names called;
  std::string region;
  std::string blurb;
  std::string detail;  // what a careful look reveals
  std::vector<Exit> exits;
  std::vector<Fixture> fixtures;
  std::string item;  // the id of what a search finds
  std::string find;  // how the narrator tells of finding it
  std::string creature;  // the id of what lairs here; empty: none
  Person person;
  std::map<std::string, std::string> hours;  // by the day's phase ("Dusk"), how the place looks then
  std::vector<Change> changes;                // the last that holds is how it looks now
  bool dark = false;                          // no daylight reaches it
};

// One stage of a quest. `when` is a condition: a mark of what has happened
// ("defeated:rat", "opened:crossing:brass_key", "done:tollhouse", "left:edwin") or
// "at:PLACE" for being there. `note` is what the journal says while it is to do.
struct QuestStep {
  std::string when;
  std::string note;
};

// A quest the journal follows: it begins when `begins` holds and moves on, step by
// step in order, as each step's condition holds.
struct Quest {
  std::string id;
  std::string name;
  std::string begins;
  std::vector<QuestStep> steps;
  std::string done;      // the journal's note once it is finished
  std::string ending;    // what the narrator tells then
  int32_t xp = 0;
  int32_t gold = 0;
};

// The local world, as the data folder's world/world.json describes it.
struct World {
  std::vector<Place> places;
  std::vector<Item> items;
  std::vector<Creature> creatures;
  std::vector<Quest> quests;
  std::vector<std::string> weather;  // one day's sky each, in the order the days come
};

// Reads a world file key by key; what is missing or of the wrong shape is left
// out and named in `problems`.
World world_from_json(const Json& file, std::vector<std::string>& problems);
// What makes a world unplayable: roads to nowhere, places no road reaches, ids
// named but not described, found things with no use, quests that cannot be
// finished. Empty when all is well.
std::vector<std::string> check_world(const World& world);
// Plays the world through in outline, everything that can be done done: the quests
// that can never be finished, each with the step where it sticks.
std::vector<std::string> unfinishable_quests(const World& world);

// Reads and checks a world file: the world, and in `problems` what is wrong with it
// (the file missing or unreadable included).
World load_world(const std::filesystem::path& file, std::vector<std::string>& problems);

// The world the narrator plays; empty (one placeholder place) until one is used.
const World& world();
void use_world(World world);

const std::vector<Place>& world_places();
const Place& place_by_id(std::string_view id);  // the first place for an unknown id
const std::vector<Item>& world_items();
const Item* item_by_id(std::string_view id);
const std::vector<Creature>& world_creatures();
const Creature* creature_by_id(std::string_view id);
const std::vector<Quest>& world_quests();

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
// Leaves out of a journey what the world no longer knows (a place, marks naming
// people, things, creatures or quests it has dropped, companions it does not have);
// says what went, for the log. Someone an older account lists as a companion only
// because they were met is kept as met instead.
std::vector<std::string> forget_unknown(Journey& journey);
Json journey_to_json(const Journey& journey);

// A story entry; an empty label or outcome is left out.
Json story_entry(std::string_view kind, std::string text, std::string label = {}, std::string outcome = {});

// A journal entry for a place.
Json journal_entry(const Place& place, std::string_view status);

// The "state" message for a journey: character, build, place, time, journal,
// companions and the day's thread.
Json state_message(const Journey& journey);

// How the place looks now, after what has happened there.
const std::string& blurb_of(const Journey& journey, const Place& place);
// How the place looks at this hour, when the world says and nothing has changed it; else nothing.
std::string hour_of(const Journey& journey, const Place& place);
// The day's weather where the sky can be seen, with a space before it; else nothing.
std::string weather_at(const Journey& journey, const Place& place);

// "Morning", "Dusk", ... and "07:30" for a minute of the day.
std::string phase_of(int32_t minute);
std::string clock_of(int32_t minute);

}  // namespace vaun::server
