/*
 * Turns story entries and the character's state into sentences for a screen reader, and follows
 * the model across frames to say what is new. The first follow call only records the entry count
 * and the state flags and says nothing. Later calls report state changes first, then new entries
 * in order. Entries are counted over the model's life as story_dropped plus story.size(), so a
 * total that goes down is taken to mean the old story was replaced.
 */
#include "play/spoken.h"

#include "play/cards.h"
#include "ui/rich_text.h"

#include <algorithm>

namespace vaun::client {
namespace {

constexpr const char* kRejoinedWords = "The thread holds again.";
constexpr const char* kLevelWords = "You can level up: LEVEL UP is on the sheet.";

// Parses the markup and keeps only each run's text, so emphasis marks drop out; paragraphs are
// joined with single newlines.
std::string without_marks(std::string_view text) {
  std::string out;
  for (const ui::Paragraph& paragraph : ui::parse_markup(ui::smart_punctuation(text))) {
    if (!out.empty()) out += "\n";
    for (const ui::TextRun& run : paragraph) out += run.text;
  }
  return out;
}

// "+3" as "plus 3", "-1" as "minus 1"; the expression's last modifier.
std::string modifier_words(const std::string& expression) {
  // The last sign in the expression decides: "1d20+3" gives "plus 3". A trailing sign gives an
  // empty result, and so does "2d6+1d4", because "1d4" holds a 'd'.
  const size_t at = expression.find_last_of("+-");
  if (at == std::string::npos || at + 1 >= expression.size()) return {};
  const std::string amount = expression.substr(at + 1);
  if (amount.find('d') != std::string::npos) return {};  // a second die, not a modifier
  return (expression[at] == '+' ? "plus " : "minus ") + amount;
}

// Each comma in the dice list becomes " and"; every other character is copied as it is.
std::string dice_words(const std::string& dice) {
  std::string out;
  for (char c : dice) {
    if (c == ',') {
      out += " and";
    } else {
      out += c;
    }
  }
  return out;
}

// Entries marked from long ago are never read out.
bool live(const StoryEntry& entry) { return !from_long_ago(entry.appeared); }

}  // namespace

// For "1d20+3: [15] = 18" with label "Perception check" and outcome "success", this gives
// "Perception check: rolled 15, plus 3, 18: success". Without dice, only the label and the total
// are said.
std::string roll_sentence(const StoryEntry& entry) {
  const RollFacts facts = read_roll(entry);
  std::string out = (entry.label.empty() ? std::string("Roll") : entry.label) + ": ";
  if (!facts.text.dice.empty()) {
    out += "rolled " + dice_words(facts.text.dice);
    const std::string modifier = modifier_words(facts.text.expression);
    if (!modifier.empty()) out += ", " + modifier;
    out += ", ";
  }
  out += facts.text.total;
  if (facts.critical) {
    out += ": critical";
  } else if (!entry.outcome.empty()) {
    out += ": " + entry.outcome;
  }
  return out;
}

std::string spoken_entry(const StoryEntry& entry) {
  if (entry.kind == "roll") return roll_sentence(entry);
  const std::string words = without_marks(entry.text);
  if (entry.kind == "chronicle" && !entry.label.empty()) return entry.label + ". " + words;
  return words;
}

namespace {

// Zero is said as "plus 0".
std::string said_number(int n) { return n < 0 ? "minus " + std::to_string(-n) : "plus " + std::to_string(n); }

std::string identity_words(const Character& c) {
  std::string who = c.name.empty() ? std::string("Your character") : c.name;
  std::string what = c.species;
  if (!c.class_.empty()) what += (what.empty() ? "" : " ") + c.class_;
  // Species "Human", class "Rogue", level 3 gives "Human Rogue 3". With neither species nor class,
  // it gives "Level 3".
  what += (what.empty() ? "Level " : " ") + std::to_string(c.level);
  return who + ", " + what + ".";
}

std::string life_words(const Character& c) {
  std::string out = " Hit points " + std::to_string(c.hp) + " of " + std::to_string(c.hp_max);
  if (c.hp_temp >= 1) out += ", plus " + std::to_string(c.hp_temp) + " temporary";
  out += ".";
  // Death saves are added only at zero hit points or below.
  if (c.hp <= 0) {
    out += " Dying: death saves " + std::to_string(c.death_successes) + " saved, " +
           std::to_string(c.death_failures) + " failed, of 3.";
  }
  return out;
}

std::string state_words(const Character& c) {
  std::string out;
  if (!c.conditions.empty()) {
    out += " Conditions:";
    for (size_t i = 0; i < c.conditions.size(); ++i) out += (i == 0 ? " " : ", ") + c.conditions[i];
    out += ".";
  }
  if (c.exhaustion >= 1) out += " Exhaustion " + std::to_string(c.exhaustion) + ".";
  out += c.inspiration ? " Inspired." : "";
  return out;
}

}  // namespace

std::string vitals_words(const Character& c) {
  return identity_words(c) + life_words(c) + " Armor class " + std::to_string(c.ac) + ". Initiative " +
         said_number(c.initiative()) + ". Speed " + std::to_string(c.speed) + ". Proficiency " +
         said_number(proficiency_bonus(c.level)) + ". Hit dice " + std::to_string(c.hit_dice_left) + " " +
         c.hit_die + " left." + state_words(c);
}

std::string found_words(const FindBox& find, const Model& model) {
  // A current step of -1, or any step past the end of the results, says nothing.
  if (find.current < 0 || static_cast<size_t>(find.current) >= find.found.size()) return {};
  const size_t entry = find.found[static_cast<size_t>(find.current)].from.entry;
  if (entry >= model.story.size()) return {};
  return find_count_text(find) + ": " + spoken_entry(model.story[entry]);
}

std::string newest_entry_words(const Model& model, int n) {
  // n = 1 is the last entry in the story; n = 0 or anything longer than the story gives an empty
  // string.
  if (n < 1 || static_cast<size_t>(n) > model.story.size()) return {};
  return spoken_entry(model.story[model.story.size() - static_cast<size_t>(n)]);
}

std::vector<Utterance> StoryFollower::follow(const Model& model, float now, bool own_words) {
  std::vector<Utterance> out;
  // The first look takes everything already there as heard, so a story replayed on joining is not
  // read.
  if (!started_) {
    started_ = true;
    heard_ = model.story_dropped + model.story.size();
    offline_ = model.offline;
    can_level_ = model.can_level_up;
    return out;
  }
  follow_state(model, now, out);
  follow_entries(model, own_words, out);
  return out;
}

void StoryFollower::follow_entries(const Model& model, bool own_words, std::vector<Utterance>& out) {
  const size_t total = model.story_dropped + model.story.size();
  // Entries let go before they were heard (a flood) are not read late.
  size_t from = std::max(heard_, model.story_dropped);
  if (total < heard_) from = model.story_dropped;  // a new story replaced the old one
  for (size_t n = from; n < total; ++n) {
    const StoryEntry& entry = model.story[n - model.story_dropped];
    // The player's own words are skipped unless `own_words` is set, but they still count as heard.
    if (!live(entry) || (entry.kind == "player" && !own_words)) continue;
    std::string words = spoken_entry(entry);
    if (!words.empty()) out.push_back({std::move(words), false});
  }
  heard_ = total;
}

void StoryFollower::follow_state(const Model& model, float now, std::vector<Utterance>& out) {
  // Connection changes are said once, when the state flips.
  if (model.offline != offline_) {
    offline_ = model.offline;
    out.push_back({std::string(offline_ ? kLostWords : kRejoinedWords), false});
  }
  const bool long_turn = model.thinking && now - model.thinking_since >= kLongTurn;
  // The long-turn notice is said only as the turn crosses kLongTurn seconds; it can sound again
  // after the thinking stops and a later turn runs long.
  if (long_turn && !long_turn_) out.push_back({std::string(kLongTurnWords), false});
  long_turn_ = long_turn;
  if (model.can_level_up && !can_level_) out.push_back({kLevelWords, false});
  can_level_ = model.can_level_up;
}

}  // namespace vaun::client
