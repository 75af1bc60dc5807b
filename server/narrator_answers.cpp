/*
 * Answers the player requests that need no ability check: help, inventory, journal, casting a
 * spell, words the narrator did not follow, and the spent day. Most answers read a Character copy
 * made by character_of, but the ones that change state write straight into the Journey's JSON.
 * Those are slot spending, slot renewal and the spent-day flag. cast_spell tries its refusals in a
 * fixed order before anything is spent. Only when every check passes does it narrate, spend a slot
 * and hand harmful spells to spell_strike.
 */
#include "server/narrator_answers.h"

#include "server/command.h"
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"
#include "rules/character.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vaun::server {

using client::Character;
using client::int_or;
using client::InventoryItem;
using client::is_text;
using client::Json;
using client::member;
using client::SpellEntry;
using client::text_or;
using client::to_lower;

namespace kind = wire::kind;

namespace {

// The words, each with one space either side, for phrase searches.
std::string spaced(const std::vector<std::string>& words) {
  // The leading space, plus the space after each word, lets a search for " fire bolt " match only
  // whole words. It will not match inside a longer word.
  std::string out = " ";
  for (const std::string& w : words) out += w + " ";
  return out;
}

template <size_t N>
const char* pick(const std::array<const char*, N>& lines, int32_t turn) {
  // Uses the absolute value of the turn, taken in 64 bits so that negating the lowest int32_t
  // cannot overflow. For example, turn -7 with N = 5 gives 7 % 5 = 2, the third line.
  return lines[static_cast<size_t>(turn < 0 ? -static_cast<int64_t>(turn) : turn) % N];
}

std::string level_name(int level) {
  static const std::array<const char*, 4> ends = {"th", "st", "nd", "rd"};
  // 1 gives "1st", 22 gives "22nd" and 13 gives "13th" through the teen rule. Any last digit above
  // 3, and a last digit of 0, give "th".
  const int last = level % 10;
  const bool teen = level % 100 >= 11 && level % 100 <= 13;
  return std::to_string(level) + (teen || last > 3 ? "th" : ends[static_cast<size_t>(last)]) + "-level";
}

// The known spell whose name the words hold; the longest name wins, so
// "cast chromatic orb" is not read as some shorter spell.
const SpellEntry* named_spell(const Character& ch, std::string_view words) {
  // Names are spaced the same way, so a spell matches only when all of its words appear together
  // in the player's words.
  const std::string said = spaced(words_of(words));
  const SpellEntry* best = nullptr;
  for (const SpellEntry& s : ch.spells) {
    const std::string name = spaced(words_of(s.name));
    // The size check skips names with no words, whose spaced form is a lone space. The comparison
    // is strictly longer, so on a tie the spell listed first is kept.
    if (name.size() > 2 && said.find(name) != std::string::npos && (!best || s.name.size() > best->name.size())) {
      best = &s;
    }
  }
  return best;
}

std::string castable_list(const Character& ch) {
  std::string list;
  for (const SpellEntry& s : ch.spells) {
    // Spells of level 0 are always listed. Higher-level spells are listed only when prepared,
    // matching the check cast_spell makes.
    if (s.level > 0 && !s.prepared) continue;
    list += (list.empty() ? "*" : ", *") + s.name + "*";
  }
  return list;
}

// The lowest slot level at or above `level` with a slot left; 0 when none.
int slot_for(const Character& ch, int level) {
  // Returns the first level, in the order spell_slots iterates, that is at least the spell's level
  // and still has a use left.
  for (const auto& [slot_level, use] : ch.spell_slots) {
    if (slot_level >= level && use.current > 0) return slot_level;
  }
  return 0;
}

void spend_slot(Journey& j, int slot_level, std::vector<Json>& out) {
  // Writes into the stored JSON rather than the Character copy, so the spent slot persists. The
  // slot level is the JSON key as text, such as "2".
  Json& use = j.character["spell_slots"][std::to_string(slot_level)];
  // A missing "current" counts as 1, so it drops to 0, and the result never goes below 0. For
  // example, current 2 leaves 1 and reports "1 left", while current 1 reports "none left".
  const int left = std::max(0, int_or(use, "current", 1) - 1);
  use["current"] = left;
  out.push_back(story_entry(kind::system, "A " + level_name(slot_level) + " spell slot is spent; " +
                                              (left > 0 ? std::to_string(left) : std::string("none")) +
                                              " left until you rest."));
}

void refuse(std::vector<Json>& out, std::string text) { out.push_back(story_entry(kind::narration, std::move(text))); }

}  // namespace

Json help_answer() {
  return story_entry(
      kind::narration,
      "Say what your character does, in your own words. The narrator listens best for these:\n"
      "*look* or *examine*: take in the place around you, or *look at* something in it.\n"
      "*go to* a place, or *go north*: take one of the roads the place lists.\n"
      "*talk* to someone, or *ask* them *about* something.\n"
      "*search*: hunt for what is hidden; what you find goes into your pack or purse.\n"
      "*take*, *drop*, *give* a thing *to* someone, or *use* it *on* something.\n"
      "*attack* what threatens you, *with* the weapon you name.\n"
      "*cast* a spell you know, as in *cast fire bolt at the wolf*.\n"
      "*inventory*, or *what do I carry*: take stock of your pack.\n"
      "*journal*, or *what now?*: the quests you have taken up, and what each asks of you next.\n"
      "*short rest* for an hour's breath; *rest* to sleep until morning, mend your wounds and spin a new "
      "day's thread.\n"
      "*It* and *them* mean the last thing you named.\n"
      "Asking for help and taking stock cost nothing; every other deed spends a little of the day.");
}

Json inventory_answer(const Journey& j) {
  const Character ch = character_of(j);
  std::string carried;
  std::vector<std::pair<std::string, std::string>> inside;  // container, item
  for (const InventoryItem& item : ch.inventory) {
    std::string entry = "**" + item.name + "**";
    if (item.qty > 1) entry += " ×" + std::to_string(item.qty);
    // A note such as "in the backpack" files the item under the container "backpack", taken after
    // the 7 characters of "in the ". Such items leave the main list, and their note is not
    // repeated.
    if (item.note.rfind("in the ", 0) == 0) {
      inside.emplace_back(item.note.substr(7), std::move(entry));
      continue;
    }
    if (!item.note.empty()) entry += " (" + item.note + ")";
    carried += (carried.empty() ? "" : ", ") + entry;
  }
  std::string text = carried.empty() && inside.empty() ? "You carry nothing but the clothes you stand in."
                                                       : "You take stock of what you carry: " + carried + ".";
  std::string container;
  // Only consecutive items in the same container share a line. If a container shows up again after
  // another one, it starts a new "In the ..." line. The full stop closes the previous container's
  // line.
  for (const auto& [in, entry] : inside) {
    text +=
        in == container ? ", " + entry : (container.empty() ? "" : ".") + std::string("\nIn the ") + in + ": " + entry;
    container = in;
  }
  if (!container.empty()) text += ".";
  // For example, 5 gp and 3 sp reads "5 gold and 3 silver". A purse with neither coin adds
  // nothing.
  if (ch.gp > 0 || ch.sp > 0) {
    text += "\nYour purse holds ";
    if (ch.gp > 0) text += std::to_string(ch.gp) + " gold";
    if (ch.gp > 0 && ch.sp > 0) text += " and ";
    if (ch.sp > 0) text += std::to_string(ch.sp) + " silver";
    text += ".";
  }
  return story_entry(kind::narration, std::move(text));
}

bool asks_for_journal(const Command& command, std::string_view words) {
  static constexpr std::array<const char*, 12> kAsked = {"what now",
                                                         "now what",
                                                         "what next",
                                                         "what's next",
                                                         "whats next",
                                                         "where now",
                                                         "where next",
                                                         "where to now",
                                                         "what should i do",
                                                         "what should i do now",
                                                         "what should i do next",
                                                         "what do i do now"};
  const std::vector<std::string> w = words_of(words);
  const std::string line = joined(w);
  // The whole line must equal one of the phrases, so these match only when nothing else is said.
  if (std::any_of(kAsked.begin(), kAsked.end(), [&](const char* x) { return line == x; })) return true;
  const bool about_quests = std::any_of(
      w.begin(), w.end(), [](const std::string& x) { return x == "journal" || x == "quests" || x == "quest"; });
  // Naming the journal or a quest counts only when the command was read as looking or as nothing
  // known. This way a deed such as talking about a quest keeps its own meaning.
  return about_quests && (command.intent == Intent::Other || command.intent == Intent::Look);
}

Json journal_answer(const Journey& j) {
  std::string open, done;
  // The outer loop over the world's quests sets the order. Journal entries whose name matches no
  // world quest are never shown.
  for (const Quest& q : world_quests()) {
    for (const Json& e : j.journal) {
      if (!is_text(member(e, wire::key::name), q.name)) continue;
      // A "visited" status marks a finished quest. Every other status is open, and open quests are
      // listed before finished ones whatever their order.
      const bool finished = is_text(member(e, wire::key::status), "visited");
      (finished ? done : open) +=
          "\n*" + q.name + "*" + (finished ? " (done): " : ": ") + text_or(e, wire::key::note, "");
    }
  }
  if (open.empty() && done.empty())
    return story_entry(kind::narration,
                       "Your journal holds no quests yet. *Look* around, and *talk* to whoever is here.");
  return story_entry(kind::narration, "Your journal:" + open + done);
}

bool cast_spell(Deed& d, std::string_view words) {
  Journey& j = d.j;
  std::vector<Json>& out = d.out;
  const Character ch = character_of(j);
  // Every refusal below returns false before anything is spent. The checks run in order: no
  // spells, no spell named, not prepared, no slot, a harmful spell aimed at the person here, and a
  // harmful spell with no foe present.
  if (ch.spells.empty()) {
    refuse(out, "You know no spells. Steel, wits and a steady nerve will have to serve instead.");
    return false;
  }
  const SpellEntry* spell = named_spell(ch, words);
  if (!spell) {
    refuse(out, "No spell of that name answers you. The ones you can call on are " + castable_list(ch) + ".");
    return false;
  }
  if (spell->level > 0 && !spell->prepared) {
    refuse(out,
           "*" + spell->name + "* is in your spellbook but not in your mind today. A long rest lets you prepare it.");
    return false;
  }
  // Level-0 spells need no slot and leave slot at 0, which later skips spend_slot.
  const int slot = spell->level > 0 ? slot_for(ch, spell->level) : 0;
  if (spell->level > 0 && slot == 0) {
    refuse(out, "You reach for *" + spell->name + "*, but you have no " + level_name(spell->level) +
                    " spell slots left. A long rest renews them.");
    return false;
  }
  // A harmful spell is not thrown away on nothing, nor at the people of the world.
  const bool attack = harm_of(*spell).how != SpellHarm::None;
  const Person& person = person_at(j, place_by_id(j.place));
  // The person check comes before the foe check. That way, aiming a harmful spell at the person
  // here gets its own refusal even when a foe is also present.
  if (attack && said_of(d.command.target, person.called)) {
    refuse(out, "**" + person.name + "** has given you no cause, and the narrator will not have it.");
    return false;
  }
  if (attack && !foe_here(j)) {
    refuse(out, "You gather the words of *" + spell->name + "*, then let them go: there is nothing here to strike.");
    return false;
  }
  // The casting line goes out before the slot notice and any strike entries, which fixes their
  // order in the reply.
  out.push_back(story_entry(kind::narration, "You speak the words of *" + spell->name + "*, and the magic answers."));
  if (slot > 0) spend_slot(j, slot, out);
  if (attack) spell_strike(d, *spell);
  return true;
}

Json other_answer(const Journey& j) {
  static const std::array<const char*, 5> lines = {
      "The narrator is not sure what you mean by that, and lets it pass.",
      "The {phase} waits, but those words do not move the story.",
      "That is not something the narrator knows how to play out.",
      "Nothing happens; the narrator did not follow that.",
      "The words hang in the air at {place}, and the world does not answer them.",
  };
  const Place& place = place_by_id(j.place);
  // The turn picks the template, so repeated unknown words vary from turn to turn.
  std::string text = pick(lines, j.turn);
  auto put = [&text](std::string_view field, const std::string& value) {
    // Replaces only the first occurrence of each field, which is enough for these templates since
    // each field appears at most once.
    if (size_t at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
  };
  put("{phase}", to_lower(phase_of(j.minute)));
  put("{place}", std::string(place.name));
  const Person& person = person_at(j, place);
  // The talk hint is left out when no one is here, meaning person_at gave a person with an empty
  // name.
  text += " Here you could *look* around, " +
          (person.name.empty() ? std::string() : "*talk* to " + person.name + ", ") + "*search*, or take the road " +
          roads_from(j, place) + ". Say *help* for more.";
  return story_entry(kind::narration, std::move(text));
}

Json spent_answer(Journey& j) {
  // The notice comes once, and later calls rotate through the shorter lines by turn. The flag is
  // stored in the Journey, so it lasts until something clears it.
  if (!j.spent_told) {
    j.spent_told = true;
    return story_entry(kind::system, "The day's thread is spent. Rest, and a new day begins.");
  }
  static const std::array<const char*, 4> lines = {
      "Your limbs are heavy as wet rope. Whatever you meant to do will keep until morning.",
      "You try, and weariness wins. The day has nothing more to give.",
      "The light has gone out of the day, and most of it out of you.",
      "Your eyes close of their own accord. Sleep is the only road left open.",
  };
  return story_entry(kind::narration, pick(lines, j.turn));
}

void renew_spell_slots(Journey& j) {
  auto it = j.character.find("spell_slots");
  if (it == j.character.end() || !it->is_object()) return;
  for (auto& [level, use] : it->items()) {
    // Sets current to max. When max is missing it keeps current, and when both are missing it uses
    // 0. Entries that are not objects, or a missing spell_slots, are left alone.
    if (use.is_object()) use["current"] = int_or(use, "max", int_or(use, "current", 0));
  }
}

}  // namespace vaun::server
