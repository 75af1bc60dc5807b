#pragma once

// The story as a screen reader says it: each entry as words to be read aloud, and
// what is new since the last look, said once each and in order.

#include "play/text_tools.h"
#include "session/model.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// Words the play screen shows and a screen reader says alike.
inline constexpr float kLongTurn = 30.0f;  // seconds of weaving before it counts as long
inline constexpr std::string_view kLongTurnWords = "Still weaving. A long turn.";
inline constexpr std::string_view kLostWords =
    "The thread slipped. Rejoining\xE2\x80\xA6 your words will be sent when it holds.";

// A roll as a sentence: "Perception check: rolled 15, plus 3, 18: success".
std::string roll_sentence(const StoryEntry& entry);

// An entry's words as they are read aloud: the markup's emphasis marks left out, a
// roll as a sentence, a chronicle card with its label first.
std::string spoken_entry(const StoryEntry& entry);

// A card's words read aloud differ from its text (a roll's "1d20+3: [15] = 18");
// prose is read as written, less its emphasis marks.
inline bool spoken_as_card(const StoryEntry& entry) { return entry.kind == "roll" || entry.kind == "chronicle"; }

// Something to say, and whether it cuts off what is being said.
struct Utterance {
  std::string text;
  bool interrupt = false;
};

// Follows the model from frame to frame and says what a sighted player would
// notice: each new entry once (the player's own words only when asked), a lost or
// rejoined connection, a long turn, a level-up come within reach. A story there
// before the first look, or replayed on joining, is not read out.
class StoryFollower {
 public:
  std::vector<Utterance> follow(const Model& model, float now, bool own_words);

 private:
  void follow_entries(const Model& model, bool own_words, std::vector<Utterance>& out);
  void follow_state(const Model& model, float now, std::vector<Utterance>& out);

  bool started_ = false;
  size_t heard_ = 0;  // entries counted from the first over the model's life
  bool offline_ = false;
  bool long_turn_ = false;
  bool can_level_ = false;
};

// The character's vitals as the sheet's top shows them, in sentences:
// "Wren, Human Rogue 3. Hit points 12 of 20, plus 3 temporary. Armor class 14. ..."
std::string vitals_words(const Character& c);

// Where a step of the find box landed, read aloud: "3 of 12: " and the entry's
// words; empty when it found nothing.
std::string found_words(const FindBox& find, const Model& model);

// The `n`th newest entry's words (1: the newest); empty when the story is shorter.
std::string newest_entry_words(const Model& model, int n);

}  // namespace vaun::client
