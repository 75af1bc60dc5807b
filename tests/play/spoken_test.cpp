/*
 * Tests of how the client turns the story and the character sheet into words to be spoken. Rolls
 * and chronicle cards become sentences, and a StoryFollower, called once per frame with the model
 * and the time, gives back only what has changed since its last call. It says each new entry once,
 * and it says a change in the connection, a long turn or a level up once. Vitals, a step of the
 * find and the newest entries are read as plain words from the model or the character.
 */
#include "play/spoken.h"

#include "common/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {


// The default appearance time of 1.0 counts as a recent arrival, unlike kLongAgo, which stands for
// a replayed entry.
void add(Model& model, const std::string& kind, const std::string& text, float appeared = 1.0f) {
  model.add_entry(Json{{"kind", kind}, {"text", text}}, appeared);
}

// Keeps only the words of each utterance, so a whole list can be compared at once.
std::vector<std::string> texts(const std::vector<Utterance>& said) {
  std::vector<std::string> out;
  for (const Utterance& u : said) out.push_back(u.text);
  return out;
}

TEST(Spoken, ARollIsReadAsASentence) {
  struct Case {
    std::string text, label, outcome, said;
  };
  // For example, "1d20+3: [15] = 18" reads the face, the modifier, the total and the outcome. A 20
  // on a d20 with no outcome is said as critical, an empty label becomes "Roll", and a bare number
  // is only its total.
  const Case cases[] = {
      {"1d20+3: [15] = 18", "Perception check", "success", "Perception check: rolled 15, plus 3, 18: success"},
      {"1d20-1: [17, 4] = 16", "Stealth", "failure", "Stealth: rolled 17 and 4, minus 1, 16: failure"},
      {"1d20: [20] = 20", "Attack", "", "Attack: rolled 20, 20: critical"},
      {"2d6+1d4: [3, 5, 2] = 10", "", "", "Roll: rolled 3 and 5 and 2, 10"},
      {"7", "Damage", "", "Damage: 7"},
  };
  for (const Case& c : cases) {
    StoryEntry entry;
    entry.kind = "roll";
    entry.text = c.text;
    entry.label = c.label;
    entry.outcome = c.outcome;
    EXPECT_EQ(spoken_entry(entry), c.said) << c.text;
  }
  // A card's label and text are joined by a period, with the emphasis marks dropped.
  StoryEntry card;
  card.kind = "chronicle";
  card.label = "Chapter";
  card.text = "The river *remembers*.";
  EXPECT_EQ(spoken_entry(card), "Chapter. The river remembers.");
}

TEST(Spoken, NewEntriesAreSaidOnceEachAndInOrderButNotTheStoryAlreadyThere) {
  Model model;
  add(model, "narration", "Before the reader came.");
  StoryFollower follower;
  // The first call takes the story already there as said, so it returns nothing.
  EXPECT_TRUE(follower.follow(model, 1.0f, false).empty());

  add(model, "player", "I listen.");
  add(model, "narration", "A *bell* rings.");
  add(model, "system", "Odile joins you.");
  add(model, "narration", "Replayed on joining.", kLongAgo);
  // The kLongAgo entry is not said, and with the last argument false the player's own words are
  // left out too.
  EXPECT_EQ(texts(follower.follow(model, 2.0f, false)),
            (std::vector<std::string>{"A bell rings.", "Odile joins you."}));
  EXPECT_TRUE(follower.follow(model, 3.0f, false).empty());

  add(model, "player", "I answer.");
  // With the last argument true, the player's own words are said.
  EXPECT_EQ(texts(follower.follow(model, 4.0f, true)), std::vector<std::string>{"I answer."});
}

TEST(Spoken, TheConnectionALongTurnAndALevelUpAreSaidWhenTheyChange) {
  Model model;
  StoryFollower follower;
  follower.follow(model, 0.0f, false);
  // Going offline is said once. Coming back gives one utterance.
  model.offline = true;
  EXPECT_EQ(texts(follower.follow(model, 1.0f, false)), std::vector<std::string>{std::string(kLostWords)});
  EXPECT_TRUE(follower.follow(model, 2.0f, false).empty());
  model.offline = false;
  EXPECT_EQ(follower.follow(model, 3.0f, false).size(), 1u);

  model.thinking = true;
  model.thinking_since = 10.0f;
  // Thinking began at 10, so the long-turn words come only at 10 + kLongTurn, and they are not
  // said again after that.
  EXPECT_TRUE(follower.follow(model, 10.0f + kLongTurn - 1.0f, false).empty());
  EXPECT_EQ(texts(follower.follow(model, 10.0f + kLongTurn, false)),
            std::vector<std::string>{std::string(kLongTurnWords)});
  EXPECT_TRUE(follower.follow(model, 10.0f + kLongTurn + 5.0f, false).empty());

  model.can_level_up = true;
  EXPECT_EQ(follower.follow(model, 50.0f, false).size(), 1u);
  EXPECT_TRUE(follower.follow(model, 51.0f, false).empty());
}

TEST(Spoken, TheVitalsAreReadAsTheSheetShowsThem) {
  Character c;
  c.name = "Wren";
  c.species = "Human";
  c.class_ = "Rogue";
  c.level = 3;
  c.hp = 12;
  c.hp_max = 20;
  c.ac = 14;
  c.score(Ability::Dex) = 16;
  c.hit_die = "d8";
  c.hit_dice_left = 2;
  // Dex 16 gives initiative plus 3 and level 3 gives proficiency plus 2. Speed 30 is said although
  // the test never sets it.
  EXPECT_EQ(vitals_words(c),
            "Wren, Human Rogue 3. Hit points 12 of 20. Armor class 14. Initiative plus 3. Speed 30. "
            "Proficiency plus 2. Hit dice 2 d8 left.");

  // Down, hurt by more than words can hide, and what the sheet marks beside the numbers.
  c.hp = 0;
  c.hp_temp = 4;
  c.death_successes = 1;
  c.death_failures = 2;
  c.score(Ability::Dex) = 8;
  c.conditions = {"poisoned", "prone"};
  c.exhaustion = 1;
  c.inspiration = true;
  // At 0 hit points the death saves are read, and Dex 8 turns the initiative into minus 1.
  EXPECT_EQ(vitals_words(c),
            "Wren, Human Rogue 3. Hit points 0 of 20, plus 4 temporary. Dying: death saves 1 saved, 2 failed, "
            "of 3. Armor class 14. Initiative minus 1. Speed 30. Proficiency plus 2. Hit dice 2 d8 left. "
            "Conditions: poisoned, prone. Exhaustion 1. Inspired.");
}

TEST(Spoken, AFindStepIsReadWithItsPlaceAndEntry) {
  Model model;
  add(model, "narration", "A *heron* stands.");
  add(model, "narration", "The heron flies.");
  FindBox find;
  find.query.text = "heron";
  EXPECT_EQ(found_words(find, model), "") << "nothing found yet";
  // The ranges point into entries 0 and 1. The current index counts from zero but is spoken from
  // one.
  find.found = {TextRange{TextPos{0, 0, 0}, TextPos{0, 0, 5}}, TextRange{TextPos{1, 0, 4}, TextPos{1, 0, 9}}};
  find.current = 0;
  EXPECT_EQ(found_words(find, model), "1 of 2: A heron stands.");
  find.current = 1;
  find.in_log = 3;
  EXPECT_EQ(found_words(find, model), "2 of 2, 3 in the log: The heron flies.");
  // A place in an entry the model does not hold gives no words at all.
  find.found[1].from.entry = 7;  // a place the kept story let go of
  EXPECT_EQ(found_words(find, model), "");
}

TEST(Spoken, TheNewestEntriesCountBackFromTheEnd) {
  Model model;
  add(model, "narration", "First.");
  add(model, "narration", "Second.");
  // A count of 1 is the newest entry. A count past the oldest entry gives an empty string.
  EXPECT_EQ(newest_entry_words(model, 1), "Second.");
  EXPECT_EQ(newest_entry_words(model, 2), "First.");
  EXPECT_EQ(newest_entry_words(model, 3), "");
}

}  // namespace
}  // namespace vaun::client
