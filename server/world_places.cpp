/*
 * Holds the game's fixed world as three function-local static tables of creatures, items and
 * places, each built on its first call and returned by const reference, so pointers into them stay
 * valid for the rest of the program. Places refer to items, creatures, keys and other places by
 * string id. item_by_id and creature_by_id resolve those ids by linear search. said_of tests a
 * player's words against the '|'-separated alias lists that the entries carry.
 */
#include "server/world.h"

#include "server/command.h"

#include <algorithm>

namespace vaun::client {

// The creatures' numbers follow the reference rules' stat blocks (System Reference
// Document 5.2, CC-BY-4.0, Wizards of the Coast); the words are our own.
const std::vector<Creature>& world_creatures() {
  // Each creature starts with the id that creature_by_id looks up and that a place's last field
  // names ("rat" for Ashford Mill, "wolf" for Hollin Wood), then its display name and its aliases
  // for said_of. The language guarantees the static is initialized only once, even if first calls
  // race.
  static const std::vector<Creature> creatures = {
      {"rat", "giant rat", "giant rat|rat|rats|vermin|thing in the millrace|millrace", 12, 7, "bite", 4, "1d4+2", 25,
       "A giant rat, big as a dog, slides out of the millrace with its teeth bared."},
      {"wolf", "grey wolf", "grey wolf|gray wolf|wolf|wolves|beast|shape|thing with claws|creature", 13, 11, "bite", 4,
       "2d4+2", 50, "A grey wolf, thin and hungry, watches you from between the holly."},
  };
  // Returned by reference, so callers share the single table and the Creature pointers from
  // creature_by_id stay valid.
  return creatures;
}

const std::vector<Item>& world_items() {
  // Each item starts with the id that places, fixture keys and a person's wanted item refer to.
  // The bone flute alone fills its last two fields: the place id "barrow" and the text shown for
  // using it there. The other items leave both empty.
  static const std::vector<Item> items = {
      {"coins", "old coins", "old coins|coins|coin|pouch|pouch of old coins",
       "Coins stamped with a crown nobody remembers; silver is silver all the same.", 5, "", ""},
      {"brass_key", "Brass key", "brass key|key",
       "A heavy brass key, green at the bow, its teeth worn by years in one lock.", 0, "", ""},
      {"bone_flute", "Bone flute", "bone flute|flute",
       "A flute carved from a long bone, with five holes and a spiral scratched near the mouthpiece.", 0, "barrow",
       "You play a slow tune on the bone flute. The humming of the stones falters, then falls silent, and the "
       "air over the barrow feels lighter, as if something long held has been let go."},
      {"arrowhead", "Silvered arrowhead", "silvered arrowhead|arrowhead|silver arrowhead",
       "A broad arrowhead washed with silver, the kind hunters carry for things that are not quite wolves.", 0, "", ""},
  };
  // Returned by reference for the same reason as the creatures: item_by_id hands out pointers into
  // this table.
  return items;
}

const std::vector<Place>& world_places() {
  // Every exit here is listed from both ends; for example, ashford's east leads to crossing and
  // crossing's west leads back. The crossing's toll-house door takes "brass_key", the crossing's
  // own item, and the Tinker in the wood wants "arrowhead", the wood's item. Item and creature ids
  // must match world_items and world_creatures exactly, or the lookups below return nullptr.
  static const std::vector<Place> places = {
      {"ashford", "Ashford Mill", "The Vale of Wend",
       "A mill town where the river runs slow and the bread runs short.",
       "Flour dust hangs in the light. Someone has chalked a warding sign on the mill door, "
       "and chalked it again where the rain washed it off.",
       "a pouch of *old coins* stamped with a crown nobody remembers",
       {"Maud Teller", "miller", "wary",
        "\"The wheel stopped three nights running. Nobody touched it. Nobody I'd admit to.\"", "maud",
        "maud teller|maud|teller|miller|woman|mistress",
        {{"wheel|mill|stopped|millrace|race",
          "\"Something gnaws at the paddles at night. Rats, I tell myself. Rats the size of hounds, I don't say.\""},
         {"coins|crown|money|pouch", "\"Old crown money. My grandmother buried it for bad years. This is one.\""},
         {"claws|thing|beast|creature|wolf|attacked|wood", "\"Wolves in Hollin Wood, Hobb says. Hobb says a lot.\""},
         {"sign|warding|chalk|door", "\"My mother's sign. It kept the mill safe forty years. I keep it fresh.\""}},
        "",
        "",
        0},
       "ashford mill|ashford|mill|mill town|town",
       {{"east", "crossing"}},
       {{"mill door|door|warding sign|sign|chalk", "The warding sign is a circle crossed three times, drawn by a "
                                                   "careful hand. The chalk is fresh.", "", "", 0},
        {"mill wheel|wheel|paddles|millrace", "The great wheel stands still in the slow water. Its lowest paddles "
                                              "are scored with teeth marks.", "", "", 0}},
       "coins",
       "rat"},
      {"crossing", "Greywater Crossing", "The Vale of Wend",
       "An old stone bridge with a toll-house nobody keeps any more.",
       "The toll-house stands empty, its door shut fast. Through the window a ledger lies on the table, its last "
       "page written in a hand that grows shakier line by line.",
       "a *brass key* wedged between two stones of the parapet",
       {"Old Hobb", "ferryman", "friendly",
        "\"Bridge or boat, friend? The bridge is free, but the boat doesn't talk back.\"", "hobb",
        "old hobb|hobb|ferryman|old man|boatman",
        {{"claws|thing|beast|creature|wolf|attacked|monster",
          "\"A grey wolf, gone bold with hunger. It hunts the edge of Hollin Wood, south of here. Mind its bite.\""},
         {"bridge|toll|toll house|keeper|ledger|door|key",
          "\"The toll-keeper locked his strongroom and walked off one night. He kept the key about him, I thought.\""},
         {"barrow|stones|dead|north",
          "\"North is the Low Barrow. Sister Ilse sits with the stones. Better her than me.\""},
         {"boat|river|ferry|water", "\"Greywater's deep and slow and honest. More than I can say for most folk.\""}},
        "",
        "",
        0},
       "greywater crossing|greywater|crossing|bridge|old bridge",
       {{"west", "ashford"}, {"north", "barrow"}, {"south", "wood"}},
       {{"toll house door|toll house|door|strongroom|strong room|lock",
         "The toll-house door is oak, bound in brass, and locked.", "brass_key",
         "The brass key turns with a groan. Inside, under the ledger's table, the toll-keeper's strongbox holds the "
         "last of the tolls.",
         8},
        {"ledger|book|page", "The last entries read: *the river is too loud at night*, and then, *gone to the stones*.",
         "", "", 0},
        {"parapet|bridge|stones of the parapet", "The parapet stones are old and loose, mortar picked out by weather.",
         "", "", 0}},
       "brass_key",
       ""},
      {"barrow", "The Low Barrow", "Wendmoor",
       "A grassy mound ringed with standing stones that hum faintly at dusk.",
       "The stones lean inward, as if listening. One bears fresh scratches: a spiral, and "
       "beside it a single word in an old script, *wait*.",
       "a *bone flute* tucked into a gap at the foot of the tallest stone",
       {"Sister Ilse", "wandering priest", "curious",
        "\"The dead here are restless, not angry. There is a difference, and it matters.\"", "ilse",
        "sister ilse|ilse|sister|priest|priestess|woman",
        {{"dead|restless|barrow|ghosts|spirits",
          "\"They want to be sung to sleep, I think. The old people here buried them with music.\""},
         {"spiral|wait|scratches|script|word", "\"The spiral means a song. *Wait* means someone meant to come back.\""},
         {"flute|music|song|tune", "\"Bone flutes were played at the burying. If one were found, I'd know its use.\""},
         {"keeper|toll|toll keeper", "\"A man came here in the night a month past, crying. I did not see him go.\""}},
        "",
        "",
        0},
       "low barrow|barrow|mound|wendmoor",
       {{"south", "crossing"}},
       {{"standing stones|stones|tallest stone|stone|spiral", "The stones hum under your palm like a held note.", "",
         "", 0},
        {"old statue|statue|forehead|face", "A worn statue of a woman stands at the barrow's foot. Someone has cut the "
                                            "same spiral into her forehead.", "", "", 0}},
       "bone_flute",
       ""},
      {"wood", "Hollin Wood", "Wendmoor",
       "Holly and ash crowd a path that seems to change when you are not looking.",
       "Ribbons hang from the lower branches, faded red, every one tied with the same knot.",
       "a *silvered arrowhead* caught in the bark of an old ash",
       {"The Tinker", "peddler", "sly", "\"Everything's for sale, dearie. Even directions. Especially directions.\"",
        "tinker", "the tinker|tinker|peddler|pedlar|stranger|trader|merchant",
        {{"directions|road|way|path|map", "\"North to the crossing, and that's the only way out that stays put.\""},
         {"wolf|claws|thing|beast|creature|attacked", "\"Silver would settle it. Or a sharp blade and a steady hand.\""},
         {"ribbons|knot|branches", "\"Hunters' knots. Each one a wolf they didn't come back from. Cheerful, eh?\""},
         {"arrowhead|silver|silvered", "\"A silvered head? Bring me one and I'll pay you fair. Fairer than fair.\""}},
        "arrowhead",
        "\"Now that's a pretty thing.\" The Tinker bites the silver, grins, and counts coins into your hand.",
        6},
       "hollin wood|hollin|wood|woods|forest|trees",
       {{"north", "crossing"}},
       {{"ribbons|ribbon|branches|knot", "Each ribbon is tied with a hunter's knot, and each is older than the last.",
         "", "", 0}},
       "arrowhead",
       "wolf"},
  };
  // Built once and shared like the other tables, so references and pointers into it stay valid.
  return places;
}

// Tries each phrase left to right and stops at the first one that names() accepts. For example,
// with "grey wolf|wolf" it tries "grey wolf" and then "wolf". An empty phrase list returns false
// without calling names, and a trailing bar adds no empty phrase, because the loop ends once the
// rest is empty.
bool said_of(std::string_view words, std::string_view phrases) {
  while (!phrases.empty()) {
    // For the last phrase there is no bar, so find gives npos and substr(0, npos) takes the whole
    // remainder.
    const size_t bar = phrases.find('|');
    if (names(words, phrases.substr(0, bar))) return true;
    // Without this break, npos + 1 would wrap to zero, remove_prefix would remove nothing, and the
    // same last phrase would be tested forever.
    if (bar == std::string_view::npos) break;
    // Drops the phrase just tested together with its bar.
    phrases.remove_prefix(bar + 1);
  }
  return false;
}

// Matches the id exactly and case-sensitively against world_items' ids, returning the first match.
const Item* item_by_id(std::string_view id) {
  const auto& items = world_items();
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  // nullptr for an unknown or empty id; otherwise a pointer into the static table that never needs
  // freeing.
  return it == items.end() ? nullptr : &*it;
}

// Same linear, exact-id search over world_creatures; an id such as "rat" yields that entry.
const Creature* creature_by_id(std::string_view id) {
  const auto& all = world_creatures();
  auto it = std::find_if(all.begin(), all.end(), [&](const Creature& c) { return c.id == id; });
  // nullptr when no creature has the id, as with a place whose creature field is empty.
  return it == all.end() ? nullptr : &*it;
}

}  // namespace vaun::client
