/*
 * Checks how the server reads a typed line. read_command is expected to give an exact Intent, the
 * names the line holds (object, target, instrument, topic) and a rest kind. words_of splits text
 * into lower-case whole words, and names matches a name only on whole words. One table of lines
 * drives the main test; each line is read with "brass key" as the second argument, which the table
 * expects pronouns such as it, them and him to resolve to. The table pairs each deed with lines
 * that hold its keyword only inside other words, with misspellings, and with lines spoken by
 * another subject.
 */
#include "server/command.h"

#include <gtest/gtest.h>

#include <string>

using namespace vaun::server;

namespace {

// Turns a deed into text so that a failed comparison prints readable names on both sides.
const char* name_of(Intent i) {
  switch (i) {
    case Intent::Help: return "help";
    case Intent::Inventory: return "inventory";
    case Intent::Cast: return "cast";
    case Intent::Look: return "look";
    case Intent::Go: return "go";
    case Intent::Talk: return "talk";
    case Intent::Search: return "search";
    case Intent::Rest: return "rest";
    case Intent::Attack: return "attack";
    case Intent::Take: return "take";
    case Intent::Drop: return "drop";
    case Intent::Give: return "give";
    case Intent::Use: return "use";
    case Intent::Other: return "other";
  }
  // Reached only by a value outside the listed deeds.
  return "?";
}

// A line, the deed it must be read as, and (where given) the names it must find.
// The deed it must not be is what the line's words would wrongly suggest when read
// as parts of words; every other deed is wrong too, since the deed is exact.
struct Case {
  // The line as typed, passed to the reader unchanged.
  const char* line;
  // The exact deed expected; any other deed fails.
  Intent intent;
  // For each name field, null skips its check and "" demands that the reader found no name, as for
  // "look".
  const char* object = nullptr;
  // Who the deed is aimed at or given to, as "tinker" in "give the arrowhead to the tinker".
  const char* target = nullptr;
  // What the deed is done with, as "longsword" in "attack the wolf with my longsword".
  const char* instrument = nullptr;
  // What is asked or told about, as "wheel" in "ask maud about the wheel".
  const char* topic = nullptr;
  // Other doubles as "nothing forbidden", because the test skips the check for it; a case
  // therefore cannot forbid Other this way.
  Intent never = Intent::Other;  // spelled out for the lines that once caused it
};

// Expected names are lower case, with a leading the or my dropped and hyphens split, so "carefully
// examine the toll-house door" gives "toll house door". Pronoun lines get "brass key"; "give it to
// him" yields it as both object and target. Misspellings such as exmaine, travle and atack still
// read as their deed while hlep does not; a leading go yields to the verb after it; a line with
// another subject, such as "she searches the bank", is Other.
const Case kCases[] = {
    // Looking, and words that only contain a keyword.
    {"look", Intent::Look, ""},
    {"Look around.", Intent::Look, ""},
    {"I look around", Intent::Look, ""},
    {"I look around and take stock of where I am.", Intent::Look, ""},
    {"Who is here?", Intent::Look, ""},
    {"who’s here", Intent::Look, ""},
    {"Where am I?", Intent::Look, ""},
    {"I examine the wheel and then take the pouch", Intent::Look, "wheel"},
    {"look at the mill", Intent::Look, "mill"},
    {"I examine the silvered arrowhead", Intent::Look, "silvered arrowhead", nullptr, nullptr, nullptr, Intent::Go},
    {"I examine the forehead of the old statue", Intent::Look, "forehead of the old statue", nullptr, nullptr, nullptr,
     Intent::Go},
    {"examine the arrowhead", Intent::Look, "arrowhead", nullptr, nullptr, nullptr, Intent::Go},
    {"Inspect the ledger", Intent::Look, "ledger"},
    {"study the standing stones closely", Intent::Look, "standing stones closely"},
    {"I listen at the door", Intent::Look, "door"},
    {"read the ledger", Intent::Look, "ledger"},
    {"peer into the millrace", Intent::Look, "millrace"},
    {"watch the road", Intent::Look, "road"},
    {"I look at the sky's forecast", Intent::Look, "sky's forecast", nullptr, nullptr, nullptr, Intent::Cast},
    {"LOOK AT THE WHEEL!!!", Intent::Look, "wheel"},
    {"carefully examine the toll-house door", Intent::Look, "toll house door"},
    {"I look at it", Intent::Look, "brass key"},
    {"examine them", Intent::Look, "brass key"},
    {"exmaine the statue", Intent::Look, "statue"},
    {"inspcet the stones", Intent::Look, "stones"},
    {"survey the land", Intent::Look, "land"},
    {"I check the wheel", Intent::Look, "wheel"},
    {"observe the priest", Intent::Look, "priest"},
    {"look at the northern hills", Intent::Look, "northern hills", nullptr, nullptr, nullptr, Intent::Go},
    {"look at my forehead in the water", Intent::Look, "forehead in the water", nullptr, nullptr, nullptr, Intent::Go},
    // Going, by name or by a direction, and words that merely hold "go" or a direction.
    {"go to the crossing", Intent::Go, "crossing"},
    {"Go to the barrow", Intent::Go, "barrow"},
    {"I go on to the barrow.", Intent::Go, "barrow"},
    {"travel to Greywater Crossing", Intent::Go, "greywater crossing"},
    {"walk to hollin wood", Intent::Go, "hollin wood"},
    {"head north", Intent::Go, "north"},
    {"go north", Intent::Go, "north"},
    {"north", Intent::Go, "north"},
    {"N", Intent::Go, "north"},
    {"s", Intent::Go, "south"},
    {"go e", Intent::Go, "east"},
    {"I go west.", Intent::Go, "west"},
    {"we head back to the mill", Intent::Go, "mill"},
    {"enter the wood", Intent::Go, "wood"},
    {"leave the mill", Intent::Go, "mill"},
    {"return to ashford", Intent::Go, "ashford"},
    {"I'm going nowhere", Intent::Go, "nowhere"},
    {"go nowhere", Intent::Go, "nowhere"},
    {"travle to the barrow", Intent::Go, "barrow"},
    {"wlak to the crossing", Intent::Go, "crossing"},
    {"cross the bridge", Intent::Go, "bridge"},
    {"run south!", Intent::Go, "south"},
    {"Running north now", Intent::Go, "north"},
    {"then I go to the wood", Intent::Go, "wood"},
    {"let's go to the crossing", Intent::Go, "crossing"},
    {"I want to go east", Intent::Go, "east"},
    {"the miller is gone", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"gone fishing", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"northern lights", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"nowhere to hide", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"the northern road looks long", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"good going, friend", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"forehead", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"arrowhead", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"ahead of me is the mill", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"go and talk to the miller", Intent::Talk, "miller"},
    {"go down", Intent::Go, "down"},
    {"climb down", Intent::Go, "down"},
    {"I climb back up", Intent::Go, "up"},
    {"descend the steps", Intent::Go, "steps"},
    {"go down the stairs into the vault", Intent::Go, "down the stairs into the vault"},
    {"go to hale's lodge", Intent::Go, "hale's lodge"},
    {"downstairs", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"the climber's rope", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"go look at the wheel", Intent::Look, "wheel"},
    // Talking and asking, and the thing that attacked the player.
    {"I ask Old Hobb about the thing with claws that attacked me", Intent::Talk, "old hobb", nullptr, nullptr,
     "thing with claws that attacked me", Intent::Attack},
    {"ask hobb about the attack", Intent::Talk, "hobb", nullptr, nullptr, "attack", Intent::Attack},
    {"ask the ferryman about the wolf that attacked the miller", Intent::Talk, "ferryman", nullptr, nullptr,
     "wolf that attacked the miller", Intent::Attack},
    {"I talk to the miller", Intent::Talk, "miller"},
    {"I talk to the miller.", Intent::Talk, "miller"},
    {"talk to whoever keeps it", Intent::Talk, "whoever keeps it"},
    {"speak with sister ilse", Intent::Talk, "sister ilse"},
    {"greet the tinker", Intent::Talk, "tinker"},
    {"ask maud about the wheel", Intent::Talk, "maud", nullptr, nullptr, "wheel"},
    {"Ask Maud about the coins.", Intent::Talk, "maud", nullptr, nullptr, "coins"},
    {"ask him about the bridge", Intent::Talk, "brass key", nullptr, nullptr, "bridge"},
    {"ask about the barrow", Intent::Talk, "", nullptr, nullptr, "barrow"},
    {"hello", Intent::Talk, ""},
    {"Hello there!", Intent::Talk, ""},
    {"hi hobb", Intent::Talk, "hobb"},
    {"say hello to the priest", Intent::Talk, "priest"},
    {"tell the tinker about the wolf", Intent::Talk, "tinker", nullptr, nullptr, "wolf"},
    {"talk to the stranger", Intent::Talk, "stranger"},
    {"tlak to the miller", Intent::Talk, "miller"},
    {"question the ferryman about the ledger", Intent::Talk, "ferryman", nullptr, nullptr, "ledger"},
    {"I chat with maud", Intent::Talk, "maud"},
    {"speak to ilse regarding the spiral", Intent::Talk, "ilse", nullptr, nullptr, "spiral"},
    {"asking hobb about the road", Intent::Talk, "hobb", nullptr, nullptr, "road"},
    {"ask ilse about the toll keeper", Intent::Talk, "ilse", nullptr, nullptr, "toll keeper"},
    {"ask Wenna Hale about her hound", Intent::Talk, "wenna hale", nullptr, nullptr, "hound"},
    {"talk to the hunter", Intent::Talk, "hunter"},
    // Searching.
    {"search", Intent::Search, ""},
    {"SEARCH the room", Intent::Search, "room"},
    {"I search the yard.", Intent::Search, "yard"},
    {"I search again.", Intent::Search, ""},
    {"search under the trees", Intent::Search, "trees"},
    {"investigate the stones", Intent::Search, "stones"},
    {"dig around the mound", Intent::Search, "mound"},
    {"search the niches", Intent::Search, "niches"},
    {"serach the bank", Intent::Search, "bank"},
    {"seach the bank", Intent::Search, "bank"},
    {"rummage through the ledger", Intent::Search, "ledger"},
    {"explore the wood", Intent::Search, "wood"},
    {"searching for clues", Intent::Search, "clues"},
    {"the search is over", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Search},
    // Resting.
    {"rest", Intent::Rest},
    {"We rest here", Intent::Rest},
    {"sleep", Intent::Rest},
    {"I make camp", Intent::Other},
    {"camp here for the night", Intent::Rest},
    {"take a short rest", Intent::Rest},
    {"short rest", Intent::Rest},
    {"long rest", Intent::Rest},
    {"take a long rest", Intent::Rest},
    {"I take a rest", Intent::Rest},
    {"the rest of the bread", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Rest},
    {"forest", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Rest},
    {"interesting", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Rest},
    // Taking, dropping, giving, using.
    {"take the brass key", Intent::Take, "brass key"},
    {"pick up the coins", Intent::Take, "coins"},
    {"pick the flute up", Intent::Take, "flute"},
    {"grab it", Intent::Take, "brass key"},
    {"get the arrowhead", Intent::Take, "arrowhead", nullptr, nullptr, nullptr, Intent::Go},
    {"take the key from the parapet", Intent::Take, "key"},
    {"collect the coins", Intent::Take, "coins"},
    {"drop the bone flute", Intent::Drop, "bone flute"},
    {"put down the key", Intent::Drop, "key"},
    {"put the flute down", Intent::Drop, "flute"},
    {"discard the arrowhead", Intent::Drop, "arrowhead"},
    {"give the arrowhead to the tinker", Intent::Give, "arrowhead", "tinker"},
    {"I give the silvered arrowhead to The Tinker.", Intent::Give, "silvered arrowhead", "tinker"},
    {"hand the flute to ilse", Intent::Give, "flute", "ilse"},
    {"offer the coins to hobb", Intent::Give, "coins", "hobb"},
    {"give it to him", Intent::Give, "brass key", "brass key"},
    {"I use the brass key on the toll-house door", Intent::Use, "brass key", "toll house door"},
    {"use key on door", Intent::Use, "key", "door"},
    {"unlock the door with the brass key", Intent::Use, "brass key", "door"},
    {"open the toll house door with the key", Intent::Use, "key", "toll house door"},
    {"open the door", Intent::Use, "", "door"},
    {"unlock the strongroom", Intent::Use, "", "strongroom"},
    {"put the key in the lock", Intent::Use, "key", "lock"},
    {"turn the key in the lock", Intent::Use, "key", "lock"},
    {"play the bone flute", Intent::Use, "bone flute"},
    {"use the flute", Intent::Use, "flute"},
    {"use it on the door", Intent::Use, "brass key", "door"},
    {"blow the flute", Intent::Use, "flute"},
    {"play the bone flute at the slab", Intent::Use, "bone flute", "slab"},
    {"open the stone slab", Intent::Use, "", "stone slab"},
    // Fighting, with the weapon and target named.
    {"attack", Intent::Attack, ""},
    {"I attack it!", Intent::Attack, "brass key"},
    {"attack the wolf", Intent::Attack, "wolf"},
    {"attack the wolf with my longsword", Intent::Attack, "wolf", nullptr, "longsword"},
    {"I attack the shape in the gloom.", Intent::Attack, "shape in the gloom"},
    {"strike the rat with the dagger", Intent::Attack, "rat", nullptr, "dagger"},
    {"fight the wolf using my handaxe", Intent::Attack, "wolf", nullptr, "handaxe"},
    {"shoot at the wolf", Intent::Attack, "wolf"},
    {"stab the rat", Intent::Attack, "rat"},
    {"atack the wolf", Intent::Attack, "wolf"},
    {"attakc the wolf", Intent::Attack, "wolf"},
    {"attacked by wolves, I flee", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"the wolf attacked me", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"attacker", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"a fighter's life", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"whitehall", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"I kill the rat with fire", Intent::Attack, "rat", nullptr, "fire"},
    {"attack the ghoul with my longsword", Intent::Attack, "ghoul", nullptr, "longsword"},
    {"the ghoul attacked Edwin", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    // Spells.
    {"cast fire bolt", Intent::Cast, "fire bolt"},
    {"I cast Magic Missile at the wolf", Intent::Cast, "magic missile", "wolf"},
    {"cast fire bolt at it", Intent::Cast, "fire bolt", "brass key"},
    {"casting shield", Intent::Cast, "shield"},
    {"the broadcast ended", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Cast},
    {"forecast", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Cast},
    // Help and the pack.
    {"help", Intent::Help},
    {"Help!", Intent::Help},
    {"what can I do?", Intent::Help},
    {"?", Intent::Help},
    {"I need help", Intent::Help},
    {"I help the miller to his feet", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Help},
    {"helpful", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Help},
    {"inventory", Intent::Inventory},
    {"check my inventory", Intent::Inventory},
    {"What do I carry?", Intent::Inventory},
    {"i", Intent::Inventory},
    {"inv", Intent::Inventory},
    {"look in my pack", Intent::Inventory},
    {"what am I carrying", Intent::Inventory},
    // Lines with no deed the narrator plays.
    {"I sing", Intent::Other},
    {"", Intent::Other},
    {"...", Intent::Other},
    {"hmm", Intent::Other},
    {"I dance a jig", Intent::Other},
    {"the statue has a forehead", Intent::Other},
    {"xyzzy", Intent::Other},
    {"I wonder what the miller wants", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"sheep graze by the road", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Rest},
    {"I heard a noise", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"attach the rope to the post", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"I smile at the miller", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Attack},
    {"the center of the mill", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Go},
    {"glisten", Intent::Other, nullptr, nullptr, nullptr, nullptr, Intent::Look},
    {"shout for help", Intent::Talk},
    {"using the key on the door", Intent::Use, "key", "door"},
    {"she searches the bank", Intent::Other},
    {"searches the bank", Intent::Search, "bank"},
    {"hlep", Intent::Other},
    {"ask maud about my pack", Intent::Talk, "maud", nullptr, nullptr, "pack", Intent::Inventory},
    {"give my things to hobb", Intent::Give, "things", "hobb", nullptr, nullptr, Intent::Inventory},
    {"ask hobb what can I do", Intent::Talk, nullptr, nullptr, nullptr, nullptr, Intent::Help},
    {"attack the wolf after a short rest", Intent::Attack, nullptr, nullptr, nullptr, nullptr, Intent::Rest},
    {"search my bag", Intent::Inventory},
};

// Each case is read and compared in turn without stopping, so one run reports every failing line,
// each quoted.
TEST(Command, EveryLineIsReadByItsWordsIntoADeedAndItsNames) {
  for (const Case& c : kCases) {
    // The second argument is what pronoun lines are expected to resolve to.
    const Command got = read_command(c.line, "brass key");
    // Compared as text, so a failure prints both deed names instead of enum values.
    EXPECT_EQ(name_of(got.intent), std::string(name_of(c.intent))) << '"' << c.line << '"';
    // A forbidden deed is checked only when a case sets one; this adds a failure that names the
    // specific confusion.
    if (c.never != Intent::Other) {
      EXPECT_NE(got.intent, c.never) << '"' << c.line << '"';
    }
    // An unset field leaves that name unchecked; a set one must match in full.
    if (c.object) {
      EXPECT_EQ(got.object, c.object) << '"' << c.line << '"';
    }
    if (c.target) {
      EXPECT_EQ(got.target, c.target) << '"' << c.line << '"';
    }
    if (c.instrument) {
      EXPECT_EQ(got.instrument, c.instrument) << '"' << c.line << '"';
    }
    if (c.topic) {
      EXPECT_EQ(got.topic, c.topic) << '"' << c.line << '"';
    }
  }
}

// Only the rest kind is checked here; the other fields of these results are not.
TEST(Command, RestsSayWhichKind) {
  // The kind comes from the word beside rest, here short.
  EXPECT_EQ(read_command("take a short rest").rest, "short");
  EXPECT_EQ(read_command("I'll have a long rest").rest, "long");
  // A bare rest names no kind, so the field stays empty.
  EXPECT_EQ(read_command("rest").rest, "");
}

TEST(Command, WordsAreWholeAndNamesMatchOnlyWholeWords) {
  // Words are lower-cased; the hyphen, comma, exclamation mark and double space split words or
  // vanish; apostrophes stay inside words, and the typographic apostrophe in you're comes out as a
  // plain one.
  EXPECT_EQ(words_of("Old Hobb's toll-house, you\xE2\x80\x99re  late!"),
            (std::vector<std::string>{"old", "hobb's", "toll", "house", "you're", "late"}));
  // Matches when the name stands as a whole word in the text.
  EXPECT_TRUE(names("the old barrow stones", "barrow"));
  EXPECT_FALSE(names("the silvered arrowhead", "barrow"));
  // wheelbarrow holds barrow only as part of one word, so there is no match.
  EXPECT_FALSE(names("wheelbarrow", "barrow"));
  // Case is ignored, and a two-word name matches two whole words.
  EXPECT_TRUE(names("Old HOBB", "old hobb"));
  // An empty name matches nothing.
  EXPECT_FALSE(names("old", ""));
}

}  // namespace
