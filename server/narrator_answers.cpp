#include "server/narrator_answers.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"
#include "rules/character.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vaun::client {

namespace kind = wire::kind;

namespace {

constexpr int kXpSpellHit = 75;

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '\'') {
      word += static_cast<char>(std::tolower(u));
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

bool has_word(const std::vector<std::string>& words, std::string_view w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

// The words, each with one space either side, for phrase searches.
std::string spaced(const std::vector<std::string>& words) {
  std::string out = " ";
  for (const std::string& w : words) out += w + " ";
  return out;
}

Character character_of(const Journey& j) {
  std::string error;
  return read_character(j.character, error).value_or(Character{});
}

template <size_t N>
const char* pick(const std::array<const char*, N>& lines, int32_t turn) {
  return lines[static_cast<size_t>(turn < 0 ? -static_cast<int64_t>(turn) : turn) % N];
}

std::string level_name(int level) {
  static const std::array<const char*, 4> ends = {"th", "st", "nd", "rd"};
  const int last = level % 10;
  const bool teen = level % 100 >= 11 && level % 100 <= 13;
  return std::to_string(level) + (teen || last > 3 ? "th" : ends[static_cast<size_t>(last)]) + "-level";
}

// The known spell whose name the words hold; the longest name wins, so
// "cast chromatic orb" is not read as some shorter spell.
const SpellEntry* named_spell(const Character& ch, std::string_view words) {
  const std::string said = spaced(words_of(words));
  const SpellEntry* best = nullptr;
  for (const SpellEntry& s : ch.spells) {
    const std::string name = spaced(words_of(s.name));
    if (name.size() > 2 && said.find(name) != std::string::npos && (!best || s.name.size() > best->name.size())) {
      best = &s;
    }
  }
  return best;
}

std::string castable_list(const Character& ch) {
  std::string list;
  for (const SpellEntry& s : ch.spells) {
    if (s.level > 0 && !s.prepared) continue;
    list += (list.empty() ? "*" : ", *") + s.name + "*";
  }
  return list;
}

// The lowest slot level at or above `level` with a slot left; 0 when none.
int slot_for(const Character& ch, int level) {
  for (const auto& [slot_level, use] : ch.spell_slots) {
    if (slot_level >= level && use.current > 0) return slot_level;
  }
  return 0;
}

void spend_slot(Journey& j, int slot_level, std::vector<Json>& out) {
  Json& use = j.character["spell_slots"][std::to_string(slot_level)];
  const int left = std::max(0, int_or(use, "current", 1) - 1);
  use["current"] = left;
  out.push_back(story_entry(kind::system, "A " + level_name(slot_level) + " spell slot is spent; " +
                                              (left > 0 ? std::to_string(left) : std::string("none")) +
                                              " left until you rest."));
}

void refuse(std::vector<Json>& out, std::string text) { out.push_back(story_entry(kind::narration, std::move(text))); }

void spell_attack(Journey& j, const Character& ch, const SpellEntry& spell, Dice& dice, std::vector<Json>& out) {
  D20Test hit;
  hit.die = dice.roll(20);
  hit.modifier = ch.spell_attack_bonus();
  const bool success = hit.die == 20 || (hit.die != 1 && hit.total() >= 12);
  out.push_back(story_entry(kind::roll, hit.text(), spell.name, hit.die == 20 ? "critical" : success ? "success" : "failure"));
  if (!success) {
    out.push_back(story_entry(kind::narration, "The spell goes wide and spends itself on empty air."));
    return;
  }
  out.push_back(story_entry(kind::narration, "It strikes home, and the shape in the gloom breaks and flees."));
  j.character["xp"] = int_or(j.character, "xp", 0) + kXpSpellHit;
  out.push_back(story_entry(kind::reward, "+" + std::to_string(kXpSpellHit) + " experience", "Experience"));
}

}  // namespace

bool asks_for_help(std::string_view words) {
  const auto w = words_of(words);
  const std::string s = spaced(w);
  if (w.empty()) return trim(words) == "?";
  return (w.front() == "help" && w.size() <= 3) || s == " commands " || s.find(" what can i do ") != std::string::npos ||
         s.find(" what can i say ") != std::string::npos || s.find(" how do i play ") != std::string::npos;
}

bool asks_for_inventory(std::string_view words) {
  const auto w = words_of(words);
  const std::string s = spaced(w);
  if (has_word(w, "inventory") || has_word(w, "belongings")) return true;
  if (has_word(w, "what") && (has_word(w, "carry") || has_word(w, "carrying"))) return true;
  for (const char* mine : {" my pack ", " my gear ", " my items ", " my bag ", " my things "}) {
    if (s.find(mine) != std::string::npos) return true;
  }
  return false;
}

bool asks_to_cast(std::string_view words) {
  const auto w = words_of(words);
  return has_word(w, "cast") || has_word(w, "casts") || has_word(w, "casting");
}

Json help_answer() {
  return story_entry(
      kind::narration,
      "Say what your character does, in your own words. The narrator listens best for these:\n"
      "*look* or *examine*: take in the place around you.\n"
      "*go to* a place: take the road on, to the next place or one you name.\n"
      "*talk* or *ask*: speak with whoever is here.\n"
      "*search*: hunt for what is hidden.\n"
      "*attack*: fight what threatens you.\n"
      "*cast* a spell you know, as in *cast fire bolt*.\n"
      "*inventory*, or *what do I carry*: take stock of your pack.\n"
      "*rest*: sleep until morning, mend your wounds and spin a new day's thread.\n"
      "Asking for help and taking stock cost nothing; every other deed spends a little of the day.");
}

Json inventory_answer(const Journey& j) {
  const Character ch = character_of(j);
  std::string carried;
  std::vector<std::pair<std::string, std::string>> inside;  // container, item
  for (const InventoryItem& item : ch.inventory) {
    std::string entry = "**" + item.name + "**";
    if (item.qty > 1) entry += " ×" + std::to_string(item.qty);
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
  for (const auto& [in, entry] : inside) {
    text += in == container ? ", " + entry : (container.empty() ? "" : ".") + std::string("\nIn the ") + in + ": " + entry;
    container = in;
  }
  if (!container.empty()) text += ".";
  if (ch.gp > 0 || ch.sp > 0) {
    text += "\nYour purse holds ";
    if (ch.gp > 0) text += std::to_string(ch.gp) + " gold";
    if (ch.gp > 0 && ch.sp > 0) text += " and ";
    if (ch.sp > 0) text += std::to_string(ch.sp) + " silver";
    text += ".";
  }
  return story_entry(kind::narration, std::move(text));
}

bool cast_spell(Journey& j, std::string_view words, Dice& dice, std::vector<Json>& out) {
  const Character ch = character_of(j);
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
    refuse(out, "*" + spell->name + "* is in your spellbook but not in your mind today. A long rest lets you prepare it.");
    return false;
  }
  const int slot = spell->level > 0 ? slot_for(ch, spell->level) : 0;
  if (spell->level > 0 && slot == 0) {
    refuse(out, "You reach for *" + spell->name + "*, but you have no " + level_name(spell->level) +
                    " spell slots left. A long rest renews them.");
    return false;
  }
  out.push_back(story_entry(kind::narration, "You speak the words of *" + spell->name + "*, and the magic answers."));
  if (slot > 0) spend_slot(j, slot, out);
  if (spell->text.find("spell attack") != std::string::npos) spell_attack(j, ch, *spell, dice, out);
  return true;
}

Json other_answer(const Journey& j) {
  static const std::array<const char*, 6> lines = {
      "You do as you said. The {phase} goes quietly on around you.",
      "Nothing at {place} seems to mind. The {phase} keeps its own counsel.",
      "It is done, and the world lets it be. A breeze moves through {place}, and is gone.",
      "You take your time over it. No one stops you, and no one asks why.",
      "The {phase} listens, and gives nothing back. There may be more here for one who would *look*, *search* or *talk*.",
      "So be it. The day's thread runs on through your fingers.",
  };
  std::string text = pick(lines, j.turn);
  auto put = [&text](std::string_view field, const std::string& value) {
    if (size_t at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
  };
  put("{phase}", to_lower(phase_of(j.minute)));
  put("{place}", std::string(place_by_id(j.place).name));
  return story_entry(kind::narration, std::move(text));
}

Json spent_answer(Journey& j) {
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
    if (use.is_object()) use["current"] = int_or(use, "max", int_or(use, "current", 0));
  }
}

}  // namespace vaun::client
