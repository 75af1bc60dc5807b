/*
 * Checks how the narrator reads players' words and answers them, using journeys that start with
 * the shipped ready-made characters. intent_of sorts words into intents. narrate takes a journey,
 * the words and a seeded Dice, returns the entries to show, and changes the journey in place: its
 * minute, fraction_left, the character's slots, feature uses and hp, and marks such as defeated
 * foes. Each test seeds its own Dice and checks both the returned entries, by kind, label and
 * text, and the journey left behind. Answers that should cost nothing must leave the time and
 * thread as a default journey has them.
 */
#include "server/narrator.h"

#include "common/files.h"
#include "server/deed.h"
#include "server/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using namespace vaun::client;
using namespace vaun::server;

namespace {

// A journey with one of the shipped ready-made characters.
Journey journey_of(const std::string& id) {
  // When the data file cannot be read, the journey keeps a default character, so the tests fail at
  // their own checks rather than here.
  auto bytes = read_file(fs::path(VAUN_SOURCE_DIR) / "data" / "server" / "pregens.json");
  Journey j;
  if (!bytes) return j;
  for (const ReadyMade& r : ready_mades_from_json(parse_json(*bytes))) {
    // If ids repeat, the last match wins.
    if (r.id == id) j.character = r.character;
  }
  return j;
}

std::string text_of(const Json& entry) { return entry.value("text", ""); }

bool contains(const Json& entry, std::string_view part) { return text_of(entry).find(part) != std::string::npos; }

TEST(NarratorAnswers, HelpThePackAndSpellsAreReadByTheirOwnWords) {
  const struct {
    const char* words;
    Intent intent;
  } cases[] = {
      {"help", Intent::Help},
      {"Help!", Intent::Help},
      {"what can I do?", Intent::Help},
      {"check my inventory", Intent::Inventory},
      {"inventory", Intent::Inventory},
      {"What do I carry?", Intent::Inventory},
      {"cast fire bolt", Intent::Cast},
      {"I cast Magic Missile at the wolf", Intent::Cast},
      {"I help the miller to his feet", Intent::Other},
      {"go to the castle", Intent::Go},
      {"I look at the sky's forecast", Intent::Look},
  };
  for (const auto& c : cases) EXPECT_EQ(intent_of(c.words), c.intent) << c.words;
}

TEST(NarratorAnswers, HelpListsWhatTheNarratorUnderstandsAndCostsNothing) {
  Journey j = journey_of("fighter");
  Dice dice(5);
  const auto entries = narrate(j, "help", dice);
  ASSERT_EQ(entries.size(), 1u);
  for (const char* word : {"*look*", "*go to*", "*talk*", "*search*", "*attack*", "*cast*", "*inventory*", "*rest*"}) {
    EXPECT_TRUE(contains(entries[0], word)) << word;
  }
  // Asking for help passes no time and uses none of the thread.
  EXPECT_EQ(j.minute, Journey{}.minute);
  EXPECT_DOUBLE_EQ(j.fraction_left, 1.0);
}

TEST(NarratorAnswers, TheInventoryListsTheCharactersItemsHoweverItIsAskedFor) {
  Journey j = journey_of("wizard");
  Dice dice(5);
  const auto first = narrate(j, "check my inventory", dice);
  ASSERT_EQ(first.size(), 1u);
  for (const char* part : {"**Spellbook**", "**Quarterstaff** ×2", "**Book** (history)", "In the Scholar's Pack: ",
                           "**Oil** ×10", "13 gold"}) {
    EXPECT_TRUE(contains(first[0], part)) << part << " in " << text_of(first[0]);
  }
  for (const char* words : {"inventory", "what do I carry"}) {
    const auto again = narrate(j, words, dice);
    ASSERT_EQ(again.size(), 1u);
    // Every phrasing gives the same text, word for word.
    EXPECT_EQ(text_of(again[0]), text_of(first[0])) << words;
  }
  EXPECT_EQ(j.minute, Journey{}.minute);

  Journey empty;
  // A character without items is answered with nothing to carry.
  empty.character = {{"name", "Wren"}, {"hp", 5}};
  EXPECT_TRUE(contains(narrate(empty, "inventory", dice)[0], "nothing"));
}

// Spells that harm without an attack roll: darts that never miss, and a save
// against the caster's DC for half; neither is spent on nothing.
TEST(NarratorAnswers, SpellsWithoutAnAttackRollHarmByDartsOrBySave) {
  const struct {
    const char* spell;
    const char* words;
    bool save_card;
  } cases[] = {{"Magic Missile", "cast magic missile at it", false},
               {"Burning Hands", "I cast burning hands", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spell);
    Journey j = journey_of("wizard");
    const Creature* foe = foe_here(j);
    ASSERT_NE(foe, nullptr) << "a creature where the journey starts";
    Dice dice(11);
    const auto entries = narrate(j, c.words, dice);
    // The wizard starts with two 1st-level slots, so one is left after the cast.
    EXPECT_EQ(j.character["spell_slots"]["1"]["current"].get<int>(), 1);
    // A save card is a roll entry whose label names both a save and the foe; Magic Missile must
    // not produce one.
    const bool save_card = std::any_of(entries.begin(), entries.end(), [&](const Json& e) {
      const std::string label = e.value("label", "");
      return e["kind"] == "roll" && label.find("save") != std::string::npos &&
             label.find(foe->name) != std::string::npos;
    });
    EXPECT_EQ(save_card, c.save_card);
    // Harm shows as the foe marked defeated or its hp mark below its listed hp, the mark
    // defaulting to that hp when unset.
    const bool harmed = marked(j, "defeated:" + foe->id) || mark_number(j, "hp:" + foe->id, foe->hp) < foe->hp;
    // A save-card spell may instead be shrugged off, which also passes.
    EXPECT_TRUE(harmed || (c.save_card && std::any_of(entries.begin(), entries.end(), [](const Json& e) {
                             return contains(e, "shrugs off");
                           })));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const Json& e) { return contains(e, " damage ("); }));

    // Once it is beaten, the spell is not spent on the empty air.
    mark(j, "defeated:" + foe->id);
    // Refused with a single entry, and the slot count is still 1.
    const auto refused = narrate(j, c.words, dice);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(contains(refused[0], "nothing here to strike")) << text_of(refused[0]);
    EXPECT_EQ(j.character["spell_slots"]["1"]["current"].get<int>(), 1);
  }
}

// A feature with uses is spent by using it, plays its effect, and comes back with rest.
TEST(NarratorAnswers, AFeatureWithUsesIsSpentAndComesBackWithRest) {
  Journey j = journey_of("fighter");
  Dice dice(3);
  // Returns a reference into the character, so each check sees live counts; the static fallback
  // lets the test go on after reporting a missing feature.
  auto second_wind = [&]() -> Json& {
    for (Json& f : j.character["features"]) {
      if (f.value("name", "") == "Second Wind") return f["uses"];
    }
    ADD_FAILURE() << "no Second Wind";
    static Json none = Json::object();
    return none;
  };
  ASSERT_EQ(second_wind()["current"].get<int>(), 2);
  // Hp is set low so the healing is visible.
  j.character["hp"] = 3;
  auto entries = narrate(j, "I use my second wind", dice);
  EXPECT_EQ(second_wind()["current"].get<int>(), 1);
  EXPECT_GT(j.character["hp"].get<int>(), 3);
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                          [](const Json& e) { return e["kind"] == "roll" && e["label"] == "Second Wind"; }));
  narrate(j, "use second wind", dice);
  EXPECT_EQ(second_wind()["current"].get<int>(), 0);
  // A third use with none left is refused and leaves the count at 0.
  entries = narrate(j, "use second wind", dice);
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const Json& e) { return contains(e, "is spent"); }));
  EXPECT_EQ(second_wind()["current"].get<int>(), 0);
  // A short rest brings back one use, 0 → 1, and a long rest the rest, 1 → 2.
  narrate(j, "take a short rest", dice);
  EXPECT_EQ(second_wind()["current"].get<int>(), 1) << "one comes back on a short rest";
  narrate(j, "rest until morning", dice);
  EXPECT_EQ(second_wind()["current"].get<int>(), 2);
}

TEST(NarratorAnswers, CastingUsesASlotWhenTheSpellNeedsOneAndRefusesKindly) {
  Journey j = journey_of("wizard");
  Dice dice(5);
  auto slots = [&] { return j.character["spell_slots"]["1"]["current"].get<int>(); };
  ASSERT_EQ(slots(), 2);

  // A cantrip needs no slot; an attack spell makes its roll.
  auto entries = narrate(j, "cast fire bolt", dice);
  EXPECT_TRUE(contains(entries[0], "Fire Bolt"));
  EXPECT_EQ(slots(), 2);
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                          [](const Json& e) { return e["kind"] == "roll" && e["label"] == "Fire Bolt"; }));
  // Even a cantrip takes some of the thread.
  EXPECT_LT(j.fraction_left, 1.0);

  // Two Shield casts take the slots 2 → 1 → 0, and the second entry says how many remain.
  for (const auto& [left, said] : {std::pair{1, "1 left"}, std::pair{0, "none left"}}) {
    entries = narrate(j, "I cast shield", dice);
    EXPECT_TRUE(contains(entries[0], "Shield"));
    EXPECT_EQ(slots(), left);
    EXPECT_TRUE(contains(entries[1], said)) << text_of(entries[1]);
  }

  const struct {
    const char* words;
    const char* answer;
  } refusals[] = {
      {"cast magic missile", "no 1st-level spell slots left"},
      {"cast detect magic", "not in your mind today"},
      {"cast wish", "*Fire Bolt*"},  // the refusal names what can be cast
  };
  // Each refusal gives a single entry and costs neither time nor thread.
  for (const auto& r : refusals) {
    const int minute = j.minute;
    const double thread = j.fraction_left;
    entries = narrate(j, r.words, dice);
    ASSERT_EQ(entries.size(), 1u) << r.words;
    EXPECT_TRUE(contains(entries[0], r.answer)) << r.words << ": " << text_of(entries[0]);
    EXPECT_EQ(j.minute, minute) << r.words;
    EXPECT_DOUBLE_EQ(j.fraction_left, thread) << r.words;
  }

  // A plain rest refills the slots.
  narrate(j, "rest", dice);
  EXPECT_EQ(slots(), 2);

  Journey fighter = journey_of("fighter");
  EXPECT_TRUE(contains(narrate(fighter, "cast fire bolt", dice)[0], "know no spells"));
}

// Both journeys share one Dice yet must get the same text each turn, so the choice rests on the
// journey's turn and not on the draw; six turns must give at least four different answers.
TEST(NarratorAnswers, DeedsWithoutARuleGetVariedAnswersThatRepeatForTheSameTurn) {
  Journey a = journey_of("fighter");
  Journey b = journey_of("fighter");
  Dice dice(5);
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    const auto from_a = narrate(a, "I sing", dice);
    const auto from_b = narrate(b, "I sing", dice);
    ASSERT_EQ(from_a.size(), 1u);
    EXPECT_EQ(text_of(from_a[0]), text_of(from_b[0]));
    seen.insert(text_of(from_a[0]));
  }
  EXPECT_GE(seen.size(), 4u);
}

TEST(NarratorAnswers, ASpentThreadSaysOnceThatARestRenewsIt) {
  Journey j = journey_of("fighter");
  Dice dice(5);
  // Counts answers carrying the rest notice over `actions` looks, and expects the other answers to
  // vary.
  auto notices = [&](int actions) {
    int count = 0;
    std::set<std::string> others;
    for (int i = 0; i < actions; ++i) {
      const auto entries = narrate(j, "I look around", dice);
      EXPECT_EQ(entries.size(), 1u);
      if (contains(entries[0], "Rest, and a new day begins")) {
        ++count;
      } else {
        others.insert(text_of(entries[0]));
      }
    }
    EXPECT_GE(others.size(), 2u) << "the answers after the notice vary";
    return count;
  };
  // With the thread spent, the notice comes once in four looks.
  j.fraction_left = 0.0;
  EXPECT_EQ(notices(4), 1);
  // Kept across a restart of the server.
  j = journey_from_json(journey_to_json(j));
  // Three more looks after the JSON round trip bring no notice, so the fact that it was given
  // survives saving.
  EXPECT_EQ(notices(3), 0);

  narrate(j, "rest", dice);
  EXPECT_DOUBLE_EQ(j.fraction_left, 1.0);
  // After the rest restores the thread, spending it again brings one new notice.
  j.fraction_left = 0.0;
  EXPECT_EQ(notices(3), 1);
}

}  // namespace
