// The narrator plays what the player's words say, and only that.
#include "server/narrator.h"

#include "server/deed.h"

#include "common/files.h"
#include "server/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;

namespace {

// Builds a journey at `place` whose character is copied from the shipped ready-made with this id.
// If pregens.json cannot be read or no id matches, the character is left as a default Journey has
// it; the place is set either way.
Journey pregen_at(const char* id, const char* place) {
  Journey j;
  auto bytes = read_file(fs::path(VAUN_SOURCE_DIR) / "data" / "server" / "pregens.json");
  if (bytes) {
    for (const ReadyMade& r : ready_mades_from_json(parse_json(*bytes))) {
      // The loop runs to the end, so if two ready-mades shared an id, the last one would win.
      if (r.id == id) j.character = r.character;
    }
  }
  j.place = place;
  return j;
}

Journey fighter_at(const char* place) { return pregen_at("fighter", place); }

// Joins the "text" of every entry, each followed by a newline, so one search covers the whole
// answer. An entry without "text" adds an empty line.
std::string all_text(const std::vector<Json>& entries) {
  std::string text;
  for (const Json& e : entries) text += e.value("text", "") + "\n";
  return text;
}

// rfind(label_start, 0) == 0 is a prefix test, so "Attack" matches a roll labelled "Attack:
// Greatsword". Only entries of kind "roll" count.
bool has_roll(const std::vector<Json>& entries, std::string_view label_start) {
  return std::any_of(entries.begin(), entries.end(), [&](const Json& e) {
    return e.value("kind", "") == "roll" && e.value("label", "").rfind(label_start, 0) == 0;
  });
}

// Each row gives a place and a line, then what must follow: the place the journey ends at, a
// snippet of the answer, a roll label that must not appear, and whether the clock moves.
TEST(NarratorWords, EachLineDoesWhatItSaysAndNothingElse) {
  const struct {
    const char* place;
    const char* line;
    const char* ends_at;
    const char* said;     // a part of what the narrator answers
    const char* no_roll;  // a roll that must not be made; empty: none checked
    bool takes_time;
  } cases[] = {
      {"crossing", "I ask Old Hobb about the thing with claws that attacked me", "crossing", "A grey wolf", "Attack",
       true},
      {"wood", "I examine the silvered arrowhead", "wood", "nothing of that name", "", false},
      {"barrow", "I examine the forehead of the old statue", "barrow", "spiral into her forehead", "", true},
      {"barrow", "look at the northern stones", "barrow", "hum under your palm", "", true},
      {"ashford", "I dance a jig", "ashford", "*look* around", "", false},
      {"ashford", "the miller is gone", "ashford", "*talk* to Maud Teller", "", false},
      {"crossing", "go nowhere", "crossing", "west to Ashford Mill", "", false},
      {"crossing", "go north", "barrow", "The Low Barrow", "", true},
      {"crossing", "travel to hollin wood", "wood", "Hollin Wood", "", true},
      {"barrow", "n", "barrow", "No road|no road", "", false},
      {"barrow", "go to the barrow", "barrow", "already at The Low Barrow", "", false},
      {"ashford", "attack maud", "ashford", "no cause", "Attack", false},
      {"barrow", "attack", "barrow", "nothing here to fight", "Attack", false},
      {"ashford", "I talk to Old Hobb", "ashford", "is not here", "Persuasion", false},
      {"ashford", "I use the brass key on the toll-house door", "ashford", "carry no brass key", "", false},
      {"ashford", "use", "ashford", "carry no such thing", "", false},
      {"ashford", "drop the greatsword", "ashford", "You keep your Greatsword", "", false},
      {"ashford", "use the rope on the wheel", "ashford", "You try your Rope", "", false},
      {"ashford", "give my spear to maud", "ashford", "eyes your Spear", "", false},
  };
  // Every row starts from a fresh fighter and the same dice seed, so no row's outcome leans on an
  // earlier one.
  for (const auto& c : cases) {
    Journey j = fighter_at(c.place);
    // Hobb is marked as met so the row asking him about the claws runs as a return visit.
    j.marks["met:hobb"] = true;
    Dice dice(7);
    // These values are snapshotted because narrate changes `j` in place; they are compared after
    // the call.
    const int minute = j.minute;
    const int xp = j.character.value("xp", 0);
    const auto entries = narrate(j, c.line, dice);
    const std::string text = all_text(entries);
    EXPECT_EQ(j.place, c.ends_at) << c.line;
    std::string_view said = c.said;
    // A '|' in `said` splits it into two alternatives and either one passes. For "No road|no
    // road", the text is searched for "No road", then for "no road".
    const bool found = said.find('|') == std::string_view::npos
                           ? text.find(said) != std::string::npos
                           : text.find(said.substr(0, said.find('|'))) != std::string::npos ||
                                 text.find(said.substr(said.find('|') + 1)) != std::string::npos;
    EXPECT_TRUE(found) << c.line << ": " << text;
    // An empty no_roll has '\0' as its first char, so that row's roll check is skipped.
    if (*c.no_roll) {
      EXPECT_FALSE(has_roll(entries, c.no_roll)) << c.line;
    }
    // Time is taken exactly when the minute differs. A row expecting false fails if any minute
    // passed, and a row expecting true fails if none did.
    EXPECT_EQ(j.minute != minute, c.takes_time) << c.line;
    // XP is checked only for rows that stay put. A travelling row, such as crossing to barrow, is
    // not held to an unchanged XP.
    if (std::string_view(c.ends_at) == c.place) {
      EXPECT_EQ(j.character.value("xp", 0), xp) << c.line << " earns nothing";
    }
  }
}

// At 0 hit points, words that are no deed get a single entry pointing at *search* and no death
// save, while "search" is a deed and does roll one. With hit points back and the day used up
// (fraction_left 0), such words still give one entry and leave spent_told false.
TEST(NarratorWords, WordsNotFollowedAreNoDeathSaveAndNoSpentDay) {
  Journey j = fighter_at("ashford");
  Dice dice(7);
  j.character["hp"] = 0;
  auto entries = narrate(j, "I hum a little tune", dice);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(all_text(entries).find("*search*"), std::string::npos);
  EXPECT_FALSE(has_roll(entries, "Death save"));
  EXPECT_TRUE(has_roll(narrate(j, "search", dice), "Death save")) << "a deed at 0 hit points still is one";

  j.character["hp"] = 5;
  j.fraction_left = 0.0;
  entries = narrate(j, "I hum a little tune", dice);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(j.spent_told) << "the spent day is told for a deed, not for words not followed";
}

// A wizard's Fire Bolt is rolled only when a creature is there to hit. The clock moves exactly
// when the spell is cast, so the refusals at the barrow and at Maud cost no time.
TEST(NarratorWords, AnAttackSpellNeedsACreatureToStrike) {
  const struct {
    const char* place;
    const char* line;
    bool cast;
    const char* said;
  } cases[] = {
      {"wood", "cast fire bolt at the wolf", true, "strikes the grey wolf|goes wide of the grey wolf"},
      {"barrow", "cast fire bolt", false, "nothing here to strike"},
      {"ashford", "cast fire bolt at maud", false, "no cause"},
  };
  for (const auto& c : cases) {
    Journey j = pregen_at("wizard", c.place);
    Dice dice(7);
    const int minute = j.minute;
    const auto entries = narrate(j, c.line, dice);
    const std::string text = all_text(entries);
    EXPECT_EQ(has_roll(entries, "Fire Bolt"), c.cast) << c.line;
    EXPECT_EQ(j.minute != minute, c.cast) << c.line << ": no time for a spell not cast";
    const std::string_view said = c.said;
    // With no '|', bar is npos: substr(0, npos) is the whole string and the second search is
    // skipped.
    const size_t bar = said.find('|');
    EXPECT_TRUE(text.find(said.substr(0, bar)) != std::string::npos ||
                (bar != std::string_view::npos && text.find(said.substr(bar + 1)) != std::string::npos))
        << c.line << ": " << text;
  }
}

// remember_place never lowers a status to "heard". The wood, seeded as "danger", keeps it. The
// barrow is appended as a second entry when heard of, and that same entry turns to "here" once the
// player is there.
TEST(NarratorWords, HearsayNeverUnlearnsWhatThePlayerSaw) {
  Journey j = fighter_at("crossing");
  j.journal = Json::array({journal_entry(place_by_id("wood"), "danger")});
  remember_place(j, place_by_id("wood"), "heard");
  remember_place(j, place_by_id("barrow"), "heard");
  ASSERT_EQ(j.journal.size(), 2u);
  EXPECT_EQ(j.journal[0]["status"], "danger");
  EXPECT_EQ(j.journal[1]["status"], "heard");
  remember_place(j, place_by_id("barrow"), "here");
  EXPECT_EQ(j.journal[1]["status"], "here");
}

// False when "conditions" is not an array, so a character that never had a condition counts as
// standing.
bool prone(const Journey& j) {
  const Json& list = j.character["conditions"];
  return list.is_array() && std::find(list.begin(), list.end(), Json("Prone")) != list.end();
}

// Attacks the wolf up to 80 times until the wizard is Prone, recording whether a Strength save was
// ever rolled. The next deed, "look around", must stand them up first. The ashford rat, attacked
// 20 times, must never call for a Strength save.
TEST(NarratorWords, AWolfCanDragThePlayerDownUntilTheyStandAgain) {
  Journey j = pregen_at("wizard", "wood");
  Dice dice(7);
  bool saved_against = false;
  for (int i = 0; i < 80 && !prone(j); ++i) {
    j.marks["hp:wolf"] = 11;  // the wolf stays in the fight, the wizard on their feet
    // Clearing the defeat mark, refilling hit points and restoring the day's fraction keep the
    // fight going on every pass, so only the dice decide when Prone comes.
    j.marks.erase("defeated:wolf");
    j.character["hp"] = j.character["hp_max"];
    j.fraction_left = 1.0;
    const auto entries = narrate(j, "attack the wolf", dice);
    if (has_roll(entries, "Strength save")) saved_against = true;
  }
  ASSERT_TRUE(prone(j));
  EXPECT_TRUE(saved_against);
  const auto next = narrate(j, "look around", dice);
  EXPECT_NE(all_text(next).find("You get back to your feet."), std::string::npos);
  EXPECT_FALSE(prone(j));

  // A separate journey, so the wolf fight's marks and conditions cannot leak into the rat's.
  Journey rat = pregen_at("wizard", "ashford");
  for (int i = 0; i < 20; ++i) {
    rat.marks["hp:rat"] = 7;
    rat.character["hp"] = rat.character["hp_max"];
    rat.fraction_left = 1.0;
    EXPECT_FALSE(has_roll(narrate(rat, "attack the rat", dice), "Strength save")) << "a rat bites, it does not drag";
  }
}

// For each row, every hour line of the place is checked. Only a line containing `seen` may appear
// in the answer; the place's other hours must not.
TEST(NarratorWords, TheTimeOfDayShapesWhatThePlayerSees) {
  const struct {
    const char* place;
    int minute;
    const char* line;
    const char* seen;  // empty: none of the place's hours is told
  } cases[] = {
      {"barrow", 1080, "look around", "The stones hum now"},
      {"barrow", 600, "look around", "only stones, grey"},
      {"barrow", 900, "look around", ""},
      {"crossing", 1080, "go north", "The stones hum now"},
      {"crossing", 1300, "go south", "Eyes catch your light"},
  };
  for (const auto& c : cases) {
    Journey j = fighter_at(c.place);
    j.minute = c.minute;
    Dice dice(7);
    const std::string text = all_text(narrate(j, c.line, dice));
    // The place is read after narrate, so a travelling row is checked against its destination. "go
    // north" from the crossing is judged by the barrow's hours, which is why that row expects the
    // barrow's "The stones hum now".
    for (const auto& [phase, line] : place_by_id(j.place).hours) {
      // An empty `seen` makes `wanted` false for every line, so no hour text may appear at all.
      const bool wanted = *c.seen && line.find(c.seen) != std::string::npos;
      EXPECT_EQ(text.find(line) != std::string::npos, wanted) << c.place << " at " << c.minute << ", the " << phase;
    }
  }
}

// "it" resolves to the statue just looked at, so examining it tells of the spiral. "her" resolves
// to Sister Ilse after she is talked to, so the question about the flute reaches her.
TEST(NarratorWords, ItStandsForTheLastThingNamed) {
  Journey j = fighter_at("barrow");
  Dice dice(7);
  narrate(j, "look at the old statue", dice);
  EXPECT_NE(all_text(narrate(j, "examine it", dice)).find("spiral"), std::string::npos);

  j.marks["met:ilse"] = true;
  narrate(j, "talk to sister ilse", dice);
  const auto entries = narrate(j, "ask her about the flute", dice);
  EXPECT_NE(all_text(entries).find("Bone flutes were played"), std::string::npos) << all_text(entries);
}

// A carried weapon named in the line makes the attack, and with no weapon named the Greatsword
// does. A halberd the fighter lacks also falls back to the Greatsword, and the answer says there
// is no halberd.
TEST(NarratorWords, TheNamedWeaponMakesTheAttack) {
  for (const auto& [line, label] : {std::pair{"attack the wolf with my flail", "Attack: Flail"},
                                    std::pair{"I attack the shape in the gloom with a spear", "Attack: Spear"},
                                    std::pair{"attack the wolf", "Attack: Greatsword"},
                                    std::pair{"attack the wolf with a halberd", "Attack: Greatsword"}}) {
    Journey j = fighter_at("wood");
    Dice dice(7);
    const auto entries = narrate(j, line, dice);
    EXPECT_TRUE(has_roll(entries, label)) << line << ": " << all_text(entries);
  }
  Journey j = fighter_at("wood");
  Dice dice(7);
  EXPECT_NE(all_text(narrate(j, "attack the wolf with a halberd", dice)).find("no halberd"), std::string::npos);
}

// Where in the entries a roll whose label starts so was made; -1 when none was.
long roll_at(const std::vector<Json>& entries, std::string_view label_start) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value("kind", "") == "roll" && entries[i].value("label", "").rfind(label_start, 0) == 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

// Tries seeds 1 to 39 until fights have opened both ways. A successful Initiative roll means the
// player's attack comes before the wolf's bite; otherwise the bite comes first. A second attack in
// the same fight rolls no Initiative, while one after walking north and back south rolls it again.
TEST(NarratorWords, InitiativeIsRolledOnceAFightAndTheQuickerStrikesFirst) {
  bool player_first = false, wolf_first = false;
  for (uint32_t seed = 1; seed < 40 && !(player_first && wolf_first); ++seed) {
    Journey j = fighter_at("wood");
    Dice dice(seed);
    const auto opening = narrate(j, "attack the wolf", dice);
    ASSERT_GE(roll_at(opening, "Initiative"), 0) << "seed " << seed;
    // Each position is -1 when that roll is missing. The ordering checks accept a missing second
    // striker, since the first blow may end the fight.
    const long mine = roll_at(opening, "Attack:"), theirs = roll_at(opening, "The grey wolf's bite");
    const bool first = opening[static_cast<size_t>(roll_at(opening, "Initiative"))]["outcome"] == "success";
    if (first) {
      player_first = true;
      EXPECT_TRUE(mine >= 0 && (theirs < 0 || mine < theirs)) << "seed " << seed << ": " << all_text(opening);
    } else {
      wolf_first = true;
      EXPECT_TRUE(theirs >= 0 && (mine < 0 || theirs < mine)) << "seed " << seed << ": " << all_text(opening);
    }
    // If the opening already ended the fight, either way, there is no ongoing fight to test, so
    // the rest is skipped for this seed.
    if (j.marks.contains("defeated:wolf") || j.character.value("hp", 0) <= 0) continue;
    j.fraction_left = 1.0;
    EXPECT_LT(roll_at(narrate(j, "attack the wolf", dice), "Initiative"), 0) << "once a fight";
    narrate(j, "go north", dice);
    narrate(j, "go south", dice);
    j.fraction_left = 1.0;
    j.character["hp"] = j.character["hp_max"];
    EXPECT_GE(roll_at(narrate(j, "attack the wolf", dice), "Initiative"), 0) << "a fight walked away from starts afresh";
  }
  EXPECT_TRUE(player_first && wolf_first) << "both ways a fight can open";
}

// Same test as prone, for any condition name.
bool has_condition_now(const Journey& j, const char* condition) {
  const Json& list = j.character["conditions"];
  return list.is_array() && std::find(list.begin(), list.end(), Json(condition)) != list.end();
}

// Attacks the ghoul in the vault until the fighter is Paralyzed. Each later deed is then lost to
// "You cannot move", with no Perception roll and a fresh Constitution save. The condition must be
// gone within ten deeds with its lasts: mark removed, and a night's rest must clear it even with
// nine deeds left.
TEST(NarratorWords, AGhoulsClawsParalyseForAWhileAndTheDeedsInBetweenAreLost) {
  Journey j = fighter_at("vault");
  Dice dice(7);
  for (int i = 0; i < 80 && !has_condition_now(j, "Paralyzed"); ++i) {
    j.marks["hp:ghoul"] = 22;  // the ghoul stays in the fight, the fighter on their feet
    j.character["hp"] = j.character["hp_max"];
    j.fraction_left = 1.0;
    narrate(j, "attack the ghoul", dice);
  }
  ASSERT_TRUE(has_condition_now(j, "Paralyzed"));
  int lost = 0;
  // The bound of 10 matches the most the condition may last. If it is still on after ten passes,
  // the check after the loop fails.
  for (int deed = 0; deed < 10 && has_condition_now(j, "Paralyzed"); ++deed) {
    j.character["hp"] = j.character["hp_max"];
    j.fraction_left = 1.0;
    const auto entries = narrate(j, "look around", dice);
    EXPECT_NE(all_text(entries).find("You cannot move"), std::string::npos) << all_text(entries);
    EXPECT_FALSE(has_roll(entries, "Perception")) << "the look is not taken";
    EXPECT_TRUE(has_roll(entries, "Constitution save")) << "the save is tried again after each deed";
    ++lost;
  }
  EXPECT_FALSE(has_condition_now(j, "Paralyzed")) << "it lasts ten deeds at most";
  EXPECT_FALSE(j.marks.contains("lasts:Paralyzed"));
  EXPECT_GE(lost, 1);
  EXPECT_TRUE(has_roll(narrate(j, "look around", dice), "Perception")) << "free again";

  j.character["conditions"] = Json::array({"Paralyzed"});
  j.marks["lasts:Paralyzed"] = 9;
  narrate(j, "rest", dice);
  EXPECT_FALSE(has_condition_now(j, "Paralyzed")) << "a night's sleep ends it";
  EXPECT_FALSE(j.marks.contains("lasts:Paralyzed"));
}

// The day picks the weather in a cycle: day 1 tells weather[0], day 2 tells weather[1], and day 2
// plus the list size tells weather[1] again. The vault tells none. Every other weather line must
// be absent.
TEST(NarratorWords, TheDaysWeatherShowsWhereTheSkyCanBeSeen) {
  const auto& weather = world().weather;
  // At least two entries are needed so that days 1 and 2 tell different weather.
  ASSERT_GE(weather.size(), 2u);
  const struct {
    const char* place;
    int day;
    const char* line;
    int seen;  // the weather told; -1: none
  } cases[] = {
      {"crossing", 1, "look around", 0},
      {"crossing", 2, "look around", 1},
      {"crossing", 2 + static_cast<int>(weather.size()), "look around", 1},
      {"ashford", 2, "go east", 1},
      {"vault", 2, "look around", -1},
  };
  for (const auto& c : cases) {
    Journey j = fighter_at(c.place);
    j.day = c.day;
    Dice dice(7);
    const std::string text = all_text(narrate(j, c.line, dice));
    for (size_t w = 0; w < weather.size(); ++w) {
      EXPECT_EQ(text.find(weather[w]) != std::string::npos, static_cast<int>(w) == c.seen)
          << c.place << " on day " << c.day << ": " << text;
    }
  }
}

// Only some phrasings open the journal, and its answer starts with "Your journal:". Open quests
// are listed before done ones, places such as Ashford Mill are left out, and asking costs no time.
// A fresh character has no quests yet.
TEST(NarratorWords, AskingAfterTheJournalTellsTheQuestsAndWhatIsToDoNext) {
  Journey j = fighter_at("crossing");
  j.marks["done:wheel"] = true;
  j.journal = Json::array({{{"name", "The Stilled Wheel"}, {"status", "visited"}, {"note", "The wheel turns."}},
                           {{"name", "Ashford Mill"}, {"status", "visited"}, {"note", "A mill town."}},
                           {{"name", "The Empty Toll-House"}, {"status", "danger"}, {"note", "Find a way in."}}});
  const struct {
    const char* line;
    bool journal;
  } cases[] = {
      {"journal", true},           {"What now?", true},      {"check my journal", true}, {"look at my quests", true},
      {"what should I do next?", true}, {"quest", true},     {"look at the ledger", false}, {"what can I do?", false},
      {"ask hobb about the quest", false}, {"now what", true},
  };
  for (const auto& c : cases) {
    // A copy per case, so each line is read against the same journal and clock.
    Journey played = j;
    Dice dice(7);
    const auto entries = narrate(played, c.line, dice);
    const std::string text = all_text(entries);
    EXPECT_EQ(text.rfind("Your journal:", 0) == 0, c.journal) << c.line << ": " << text;
    if (c.journal) {
      // The open toll-house quest must come before the wheel, which done:wheel marks as "(done)".
      EXPECT_LT(text.find("*The Empty Toll-House*: Find a way in."), text.find("*The Stilled Wheel* (done)")) << text;
      EXPECT_EQ(text.find("Ashford Mill"), std::string::npos) << "places are not quests";
      EXPECT_EQ(played.minute, j.minute) << c.line << ": asking costs no time";
    }
  }
  Journey fresh = fighter_at("ashford");
  Dice dice(7);
  EXPECT_NE(all_text(narrate(fresh, "journal", dice)).find("no quests yet"), std::string::npos);
}

// A stored quest step that is past the end, negative or not a number must not break a look around.
// Past the end reads as "visited"; the other two read as the quest begun afresh, with status
// "danger".
TEST(NarratorWords, AQuestsSavedStepOutOfRangeIsReadSafely) {
  const struct {
    Json step;
    const char* status;  // of The Stilled Wheel in the journal after a look around
  } cases[] = {
      {99, "visited"},  // past the end: a world that lost steps since
      {-5, "danger"},   // before the start: begun afresh, as the mill is where it begins
      {"two", "danger"},
  };
  for (const auto& c : cases) {
    Journey j = fighter_at("ashford");
    j.marks["quest:wheel"] = c.step;
    Dice dice(7);
    narrate(j, "look around", dice);
    // "(none)" stays when no Stilled Wheel entry is found, so that case fails with a clear value.
    std::string status = "(none)";
    for (const Json& e : j.journal) {
      if (e.value("name", "") == "The Stilled Wheel") status = e.value("status", "");
    }
    EXPECT_EQ(status, c.status) << c.step.dump();
  }
}

// A companion who joined and has not left can be talked to at any place. A person present at the
// place comes before the companion, so "the woman" at Ashford is Maud. The left:wenna mark makes
// Wenna absent again.
TEST(NarratorWords, ACompanionCanBeTalkedToWhereverThePlayerIs) {
  const struct {
    const char* place;
    bool along;  // Wenna Hale joined and not yet gone home
    const char* line;
    const char* said;
  } cases[] = {
      {"wood", true, "talk to wenna", "Wenna Hale**, the hunter, "},
      {"crossing", true, "ask wenna about her hound", "Best dog in the Vale"},
      {"ashford", true, "talk to the woman", "Maud Teller"},  // the one here comes first
      {"wood", false, "talk to wenna", "is not here"},
  };
  for (const auto& c : cases) {
    Journey j = fighter_at(c.place);
    j.marks["met:wenna"] = true;
    j.marks["met:maud"] = true;
    j.marks["joined:wenna"] = true;
    if (!c.along) j.marks["left:wenna"] = true;
    Dice dice(7);
    const std::string text = all_text(narrate(j, c.line, dice));
    EXPECT_NE(text.find(c.said), std::string::npos) << c.place << ", " << c.line << ": " << text;
  }
}

// Once joined:edwin and left:edwin are set, Edwin is at home in the toll-house. He then answers
// from there, and at the vault he is neither talked to, offered in hints nor looked at.
TEST(NarratorWords, SomeoneTheStoryHasTakenHomeIsNoLongerWhereTheyWere) {
  const struct {
    const char* place;
    bool home;  // Edwin Marrow brought home to the crossing
    const char* line;
    const char* said;
    const char* unsaid;
  } cases[] = {
      {"vault", false, "talk to edwin", "**Edwin Marrow**, the toll-keeper", "not here"},
      {"vault", true, "talk to edwin", "home in his toll-house", "**Edwin Marrow**, the toll-keeper"},
      {"crossing", true, "talk to edwin", "home in his toll-house", "**Edwin Marrow**, the toll-keeper"},
      {"vault", true, "talk", "no one at The Barrow Vault", "Edwin"},
      {"vault", true, "I dance a jig", "*look* around, *search*", "Edwin"},
      {"vault", true, "look at edwin", "nothing of that name", "meets your eye"},
      {"crossing", true, "talk to hobb", "**Old Hobb**", "home in his toll-house"},
  };
  for (const auto& c : cases) {
    Journey j = fighter_at(c.place);
    // The marks are replaced wholesale, so each case holds only these, plus the home marks that
    // update adds.
    j.marks = {{"met:edwin", true}, {"met:hobb", true}, {"defeated:ghoul", true}};
    if (c.home) j.marks.update({{"joined:edwin", true}, {"left:edwin", true}});
    Dice dice(7);
    const std::string text = all_text(narrate(j, c.line, dice));
    EXPECT_NE(text.find(c.said), std::string::npos) << c.place << ", " << c.line << ": " << text;
    EXPECT_EQ(text.find(c.unsaid), std::string::npos) << c.place << ", " << c.line << ": " << text;
  }
}

}  // namespace
