// Fights: the weapon or spell the player names against the creature here, hit
// points falling on both sides, and experience by the creature's challenge, once.
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vaun::server {

using client::Ability;
using client::Attack;
using client::Character;
using client::int_or;
using client::proficiency_bonus;
using client::SpellEntry;

namespace {


// The first dice a spell's text names: "1d10".
std::string dice_in(std::string_view text) {
  // Looks for a digit run not preceded by a letter or digit, followed by 'd' and more digits.
  // "deals 2d8 damage" gives "2d8"; any modifier is ignored.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i])) ||
        (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      continue;
    }
    size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j + 1 < text.size() && text[j] == 'd' && std::isdigit(static_cast<unsigned char>(text[j + 1]))) {
      size_t k = j + 1;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
      return std::string(text.substr(i, k - i));
    }
  }
  // Text without dice falls back to 1d6.
  return "1d6";
}

// The mark holds the creature's remaining hit points between deeds; wound erases it on defeat.
std::string hp_mark(const Creature& c) { return "hp:" + std::string(c.id); }

const char* outcome_of(int die, bool hit) { return die == 20 ? "critical" : hit ? "success" : "failure"; }

// Daylight shows a fight's end plainly; the dark lets the beaten thing slip away,
// except where there is nowhere to slip to.
std::string defeat_line(const Journey& j, const Creature& foe) {
  const std::string phase = phase_of(j.minute);
  const std::string name(foe.name);
  // A dark place always gives the lie-still line, whatever the time of day.
  if (place_by_id(j.place).dark) return "The " + name + " falls in the dark and lies still.";
  if (phase == "Morning" || phase == "Afternoon") {
    return "The " + name + " falls in the open light and does not rise.";
  }
  // Outside morning and afternoon the foe flees, into the night only when the phase is "Night".
  return "The " + name + " breaks and flees into the " + (phase == "Night" ? "night" : "half-light") +
         ", and does not come back.";
}

// A creature that drags its prey down: a Strength save against the fall.
void knock_down(Deed& d, const Creature& foe) {
  // A player already prone makes no save.
  if (has_condition(d.j, "Prone")) return;
  const Character ch = character_of(d.j);
  D20Test save{d.dice.roll(20), ch.save_bonus(Ability::Str)};
  // A natural 1 always falls and a natural 20 always stands; otherwise the total must reach the
  // foe's prone_dc.
  const bool stands = save.die != 1 && (save.die == 20 || save.total() >= foe.prone_dc);
  d.out.push_back(story_entry(wire::kind::roll, save.text(), "Strength save", outcome_of(save.die, stands)));
  if (stands) {
    tell(d, fresh_line(d.j, {"You keep your feet as the " + foe.name + " drags at you.",
                             "The " + foe.name + " hauls at you, and you stay standing.",
                             "You plant your feet, and the " + foe.name + " cannot pull you down."}));
    return;
  }
  set_condition(d.j, "Prone", true);
  tell(d, "The " + foe.name + " drags you down: you are prone.");
}

}  // namespace

Roll roll_damage(Dice& dice, std::string_view spec, int extra, bool critical) {
  int count = 0, faces = 0, modifier = extra;
  size_t i = 0;
  while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) count = std::min(count * 10 + (spec[i++] - '0'), 1000);
  if (i < spec.size() && spec[i] == 'd') ++i;
  while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) faces = std::min(faces * 10 + (spec[i++] - '0'), 1000);
  if (i < spec.size() && (spec[i] == '+' || spec[i] == '-')) {
    const int sign = spec[i++] == '-' ? -1 : 1;
    int n = 0;
    while (i < spec.size() && std::isdigit(static_cast<unsigned char>(spec[i]))) n = std::min(n * 10 + (spec[i++] - '0'), 1000);
    modifier += sign * n;
  }
  // The dice count is clamped to 1..20 and then doubled on a critical; faces to 1..100. "2d4+2"
  // with extra 3 on a critical becomes 4d4 with modifier 5.
  count = std::clamp(count, 1, 20) * (critical ? 2 : 1);
  faces = std::clamp(faces, 1, 100);
  Roll r;
  // The text shows the dice actually rolled, such as "4d4+5: [".
  r.text = std::to_string(count) + "d" + std::to_string(faces) + (modifier > 0 ? "+" : "") +
           (modifier != 0 ? std::to_string(modifier) : "") + ": [";
  for (int k = 0; k < count; ++k) {
    const int die = dice.roll(faces);
    r.total += die;
    r.text += (k ? ", " : "") + std::to_string(die);
  }
  // The total never falls below 1, even with a negative modifier.
  r.total = std::max(1, r.total + modifier);
  r.text += "] = " + std::to_string(r.total);
  return r;
}

// Against someone who cannot move, the attack has advantage and every hit is critical.
void strike_back(Deed& d, const Creature& foe) {
  const Character ch = character_of(d.j);
  // Only Paralyzed makes the player helpless here.
  const bool helpless = has_condition(d.j, "Paralyzed");
  D20Test hit{d.dice.roll(20), foe.attack_bonus};
  // Advantage: a second d20 is rolled and the higher die kept.
  if (helpless) hit.die = std::max(hit.die, d.dice.roll(20));
  const bool lands = hit.die == 20 || (hit.die != 1 && hit.total() >= ch.ac);
  d.out.push_back(story_entry(wire::kind::roll, hit.text(),
                              "The " + std::string(foe.name) + "'s " + std::string(foe.attack),
                              outcome_of(hit.die, lands)));
  if (!lands) {
    const std::string& name = foe.name;
    tell(d, fresh_line(d.j, {"The " + name + " lunges, and you turn the " + foe.attack + " aside.",
                             "The " + name + "'s " + foe.attack + " snaps shut on empty air.",
                             "You step back, and the " + name + " falls short.",
                             "The " + name + " comes at you, and your guard holds.",
                             "A quick twist, and the " + name + "'s " + foe.attack + " misses you by a hair."}));
    return;
  }
  // Every hit on a helpless player is a critical, doubling the dice.
  const Roll damage = roll_damage(d.dice, foe.damage, 0, hit.die == 20 || helpless);
  // A missing hp counts as 1, and hit points stop at 0.
  const int hp = std::max(0, int_or(d.j.character, "hp", 1) - damage.total);
  d.j.character["hp"] = hp;
  tell(d, "The " + std::string(foe.name) + "'s " + std::string(foe.attack) +
              " finds you: " + std::to_string(damage.total) + " damage (" + damage.text + ").");
  // A downed player is neither knocked prone nor afflicted.
  if (hp == 0) {
    d.out.push_back(story_entry(wire::kind::system, "You are down."));
    return;
  }
  // A positive prone_dc marks a creature that drags its prey down.
  if (foe.prone_dc > 0) knock_down(d, foe);
  afflict(d, foe);
}

namespace {

// Whoever is quicker strikes first when a fight begins; after that blows are traded
// deed for deed. True when the player is still on their feet to strike.
bool first_blow(Deed& d, const Creature& foe) {
  const std::string fighting = "fighting:" + foe.id;
  // A fight already under way skips initiative; blows are then traded deed for deed.
  if (marked(d.j, fighting)) return true;
  mark(d.j, fighting);
  const D20Test mine{d.dice.roll(20), character_of(d.j).initiative()};
  const D20Test theirs{d.dice.roll(20), foe.initiative};
  // Ties go to the player. Only the player's roll becomes an entry; the foe's shows in the
  // narration.
  const bool first = mine.total() >= theirs.total();
  d.out.push_back(story_entry(wire::kind::roll, mine.text(), "Initiative", first ? "success" : "failure"));
  if (first) return true;
  tell(d, "The " + foe.name + " is quicker (" + theirs.text() + ") and comes at you before you can strike.");
  strike_back(d, foe);
  // False when the foe's opening blow dropped the player, so the caller strikes no blow.
  return int_or(d.j.character, "hp", 1) > 0;
}

// A hit's damage on the foe; true when that beats it.
bool wound(Deed& d, const Creature& foe, int damage) {
  // A foe with no hp mark yet starts from its full hp.
  const int hp = mark_number(d.j, hp_mark(foe), foe.hp) - damage;
  if (hp > 0) {
    set_mark_number(d.j, hp_mark(foe), hp);
    const std::string& name = foe.name;
    tell(d, fresh_line(d.j,
                       {"The " + name + " staggers, hurt but still on its feet.",
                        "The " + name + " reels, and comes on again.", "The " + name + " is bleeding now, and angrier.",
                        "The " + name + " shakes off the blow.", "The " + name + " gives ground, but only a step."}));
    return false;
  }
  // Clearing both marks lets a later fight start fresh; the defeated mark keeps foe_here from
  // finding it again.
  d.j.marks.erase(hp_mark(foe));
  d.j.marks.erase("fighting:" + foe.id);
  mark(d.j, "defeated:" + std::string(foe.id));
  tell(d, defeat_line(d.j, foe));
  // Experience is granted here only, and a defeated foe cannot be fought again, so it comes once.
  d.out.push_back(gain_xp(d.j, foe.xp));
  return true;
}

const Attack* weapon_named(const Character& ch, std::string_view phrase) {
  if (phrase.empty()) return nullptr;
  for (const Attack& a : ch.attacks) {
    // names is tried both ways; the first attack in the character's list that matches wins.
    if (names(phrase, a.name) || names(a.name, phrase)) return &a;
  }
  return nullptr;
}

}  // namespace

bool attack(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  const Command& c = d.command;
  // Naming the person present is refused, and no time passes.
  if (said_of(c.object, person_at(d.j, place).called)) {
    tell(d, "**" + std::string(place.person.name) + "** has given you no cause, and the narrator will not have it.");
    return false;
  }
  const Creature* foe = foe_here(d.j);
  if (!foe) {
    tell(d, "There is nothing here to fight. " +
                std::string(by_turn(d.j, {"The wildest things are said to lair in Hollin Wood.",
                                          "Hobb at the crossing speaks of something with claws.",
                                          "Perhaps *look* around, or take the road."})));
    return false;
  }
  const Character ch = character_of(d.j);
  const Attack* weapon = weapon_named(ch, c.instrument);
  if (!weapon) weapon = weapon_named(ch, c.object);
  // A named instrument the character lacks is reported, and the fight goes on with the first
  // attack.
  if (!c.instrument.empty() && !weapon) {
    tell(d, "You have no " + c.instrument + " to hand." +
                (ch.attacks.empty() ? std::string() : " You fight with your " + ch.attacks.front().name + " instead."));
  }
  // With no attacks at all, weapon stays null and the strike is unarmed.
  if (!weapon && !ch.attacks.empty()) weapon = &ch.attacks.front();
  // The foe's opening blow dropped the player; time still passed.
  if (!first_blow(d, *foe)) return true;
  D20Test hit;
  hit.die = d.dice.roll(20);
  // Unarmed uses the Strength modifier plus the proficiency bonus.
  hit.modifier = weapon ? ch.attack_bonus(*weapon) : ch.modifier(Ability::Str) + proficiency_bonus(ch.level);
  const bool lands = hit.die == 20 || (hit.die != 1 && hit.total() >= foe->ac);
  const std::string label = weapon ? weapon->name : std::string("Unarmed strike");
  d.out.push_back(story_entry(wire::kind::roll, hit.text(), "Attack: " + label, outcome_of(hit.die, lands)));
  // The foe's first name becomes the last named for the deeds that follow.
  d.j.last_named = std::string(first_name(foe->called));
  if (lands) {
    // An unarmed hit deals 1d1 plus Strength, its die doubled on a natural 20.
    const Roll damage = roll_damage(d.dice, weapon ? weapon->damage : "1d1",
                                    weapon ? ch.modifier(weapon->ability) : ch.modifier(Ability::Str), hit.die == 20);
    tell(d, "Your " + label + " strikes the " + std::string(foe->name) + " for " + std::to_string(damage.total) +
                " damage (" + damage.text + ").");
    // A beaten foe strikes no blow back.
    if (wound(d, *foe, damage.total)) return true;
  } else {
    const std::string& name = foe->name;
    tell(d, fresh_line(d.j, {"You swing at the " + name + " and miss.", "The " + name + " slips aside from your blow.",
                             "Your " + label + " bites only air.", "The " + name + " is quicker than your stroke.",
                             "You strike, and the " + name + " is not there."}));
  }
  // Whether it missed or was only wounded, the foe answers.
  strike_back(d, *foe);
  return true;
}

namespace {

bool digit_at(std::string_view text, size_t i) {
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

size_t digits_from(std::string_view text, size_t i) {
  while (digit_at(text, i)) ++i;
  return i;
}

// The dice of the first "3d6 Fire damage" or "1d4 + 1 Force damage" in `text`, as
// "3d6" or "1d4+1"; empty when it names none.
std::string damage_dice(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A dice run must not follow a letter or digit, so "x2d6" is skipped.
    if (!digit_at(text, i) || (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))) continue;
    size_t j = digits_from(text, i);
    if (j >= text.size() || text[j] != 'd' || !digit_at(text, j + 1)) continue;
    j = digits_from(text, j + 1);
    std::string dice(text.substr(i, j - i));
    size_t k = j;
    while (k < text.size() && text[k] == ' ') ++k;
    if (k < text.size() && text[k] == '+') {
      size_t n = k + 1;
      while (n < text.size() && text[n] == ' ') ++n;
      const size_t e = digits_from(text, n);
      // A '+' with no digits after it rejects this candidate.
      if (e == n) continue;
      dice += "+" + std::string(text.substr(n, e - n));
      j = e;
    }
    // Then the kind of damage, one capitalised word, and "damage".
    if (j + 1 >= text.size() || text[j] != ' ' || !std::isupper(static_cast<unsigned char>(text[j + 1]))) continue;
    const size_t word_end = text.find(' ', j + 1);
    if (word_end != std::string_view::npos && text.substr(word_end).starts_with(" damage")) return dice;
  }
  return {};
}

}  // namespace

Harm harm_of(const SpellEntry& spell) {
  const std::string& t = spell.text;
  // "spell attack" anywhere wins, with the first dice in the whole text, 1d6 when none.
  if (t.find("spell attack") != std::string::npos) return Harm{SpellHarm::Attack, dice_in(t)};
  for (size_t start = 0; start < t.size();) {
    size_t end = t.find(". ", start);
    // Sentences end at ". ", the period kept in the sentence, or at the end of the text.
    end = end == std::string::npos ? t.size() : end + 1;
    const std::string_view sentence = std::string_view(t).substr(start, end - start);
    start = end;
    const std::string dice = damage_dice(sentence);
    if (dice.empty()) continue;
    // In one sentence "never miss" is checked before " save", so darts win when both appear.
    if (sentence.find("never miss") != std::string_view::npos) return Harm{SpellHarm::Darts, dice};
    if (sentence.find(" save") != std::string_view::npos) return Harm{SpellHarm::Save, dice};
  }
  // No sentence with damage dice gives None with empty dice.
  return Harm{};
}

namespace {

// Darts that never miss: as many as the text's first word counts, each its dice.
void spell_darts(Deed& d, const SpellEntry& spell, const std::string& dice, const Creature& foe) {
  static const std::array<std::pair<std::string_view, int>, 4> kCounts{
      {{"Two ", 2}, {"Three ", 3}, {"Four ", 4}, {"Five ", 5}}};
  int darts = 1;
  for (const auto& [word, count] : kCounts) {
    // The spell's leading word sets the dart count: "Three darts..." gives 3; any other start
    // gives 1.
    if (spell.text.starts_with(word)) darts = count;
  }
  int total = 0;
  std::string rolls;
  for (int k = 0; k < darts; ++k) {
    const Roll dart = roll_damage(d.dice, dice, 0, false);
    total += dart.total;
    rolls += (k ? "; " : "") + dart.text;
  }
  tell(d, "The " + std::to_string(darts) + (darts == 1 ? " dart strikes" : " darts strike") + " the " +
              std::string(foe.name) + " for " + std::to_string(total) + " damage (" + rolls + ").");
  // A foe that survives the darts strikes back.
  if (!wound(d, foe, total)) strike_back(d, foe);
}

// A save the creature makes against the caster: the whole damage on a failure,
// half on a success where the spell says so, else none.
void spell_save(Deed& d, const SpellEntry& spell, const std::string& dice, const Creature& foe,
                const Character& ch) {
  static const std::array<std::string_view, 6> kAbilities{"Strength", "Dexterity", "Constitution",
                                                          "Intelligence", "Wisdom", "Charisma"};
  std::string_view ability = "Dexterity";
  size_t first = std::string::npos;
  for (std::string_view a : kAbilities) {
    const size_t at = spell.text.find(std::string(a) + " save");
    // The ability whose "X save" comes earliest in the text is used; Dexterity when none appears.
    if (at < first) {
      first = at;
      ability = a;
    }
  }
  // Its quickness is all a stat block here tells of its abilities.
  const D20Test save{d.dice.roll(20), ability == "Dexterity" ? foe.initiative : 0};
  // No natural 1 or 20 rule here; a tie with the spell save dc goes to the creature.
  const bool saved = save.total() >= ch.spell_save_dc();
  d.out.push_back(story_entry(wire::kind::roll, save.text(), std::string(foe.name) + "'s " + std::string(ability) + " save",
                              saved ? "success" : "failure"));
  // "half" anywhere in the text lets a successful save take half.
  const bool half = spell.text.find("half") != std::string::npos;
  if (saved && !half) {
    tell(d, "The " + std::string(foe.name) + " shrugs off your " + spell.name + ".");
    strike_back(d, foe);
    return;
  }
  Roll damage = roll_damage(d.dice, dice, 0, false);
  // Halved damage rounds down but stays at least 1: 7 becomes 3.
  if (saved) damage.total = std::max(1, damage.total / 2);
  tell(d, "Your " + spell.name + " catches the " + std::string(foe.name) + (saved ? ", though it twists half clear," : "") +
              " for " + std::to_string(damage.total) + " damage (" + damage.text + (saved ? ", halved" : "") + ").");
  if (!wound(d, foe, damage.total)) strike_back(d, foe);
}

}  // namespace

void spell_strike(Deed& d, const SpellEntry& spell) {
  const Creature* foe = foe_here(d.j);
  // No foe here, or the foe's opening blow dropped the player: nothing more happens.
  if (!foe || !first_blow(d, *foe)) return;
  const Character ch = character_of(d.j);
  d.j.last_named = std::string(first_name(foe->called));
  const Harm harm = harm_of(spell);
  if (harm.how == SpellHarm::Darts) {
    spell_darts(d, spell, harm.dice, *foe);
    return;
  }
  if (harm.how == SpellHarm::Save) {
    spell_save(d, spell, harm.dice, *foe, ch);
    return;
  }
  D20Test hit{d.dice.roll(20), ch.spell_attack_bonus()};
  const bool lands = hit.die == 20 || (hit.die != 1 && hit.total() >= foe->ac);
  d.out.push_back(story_entry(wire::kind::roll, hit.text(), spell.name, outcome_of(hit.die, lands)));
  d.j.last_named = std::string(first_name(foe->called));
  if (!lands) {
    tell(d, fresh_line(d.j, {"The spell goes wide of the " + foe->name + ".",
                             "The " + foe->name + " twists out of the spell's path.",
                             "Your spell spends itself on the ground beside the " + foe->name + "."}));
    strike_back(d, *foe);
    return;
  }
  // A natural 20 doubles the spell's dice.
  const Roll damage = roll_damage(d.dice, harm.dice, 0, hit.die == 20);
  tell(d, "It strikes the " + std::string(foe->name) + " for " + std::to_string(damage.total) + " damage (" +
              damage.text + ").");
  if (!wound(d, *foe, damage.total)) strike_back(d, *foe);
}

}  // namespace vaun::server
