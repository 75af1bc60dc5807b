/*
 * Turns a class's spellcasting data and grant objects into spells and choices on a Derivation.
 * class_spellcasting folds the class's level entries into one spellcasting object;
 * apply_spellcasting then sets the ability and slots, offers cantrips, and either offers a
 * spellbook with prepared spells or a plain spell choice. offer_spell_grants handles the spell
 * parts of any grants object. Every chosen or given spell goes through add_spell, which skips
 * spells already known and records problems, while spell_options builds option lists without them.
 * offer_spellbook reads the choices it has just offered back from the end of d.choices, so nothing
 * may be offered between an offer and that read.
 */
#include "rules/spellcasting.h"

#include "rules/derivation.h"
#include "rules/grants.h"
#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vaun::client {

namespace {

// Separates the parts of a spell's one-line summaries.
constexpr std::string_view kDot = " \u00B7 ";

// Matches by name only, so the same spell from two sources counts as known.
bool knows_spell(const Character& c, std::string_view name) {
  return std::any_of(c.spells.begin(), c.spells.end(),
                     [&](const SpellEntry& spell) { return spell.name == name; });
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The first of the class's primary abilities, which a class that only learns
// spells at a later level casts with.
std::string first_primary(const Json& class_entry) {
  // A primary that is neither a string nor a non-empty array falls back to "INT"; an array whose
  // first element is not a string raises the JSON library's error.
  const Json& primary = member(class_entry, "primary");
  if (primary.is_string()) return primary.get<std::string>();
  if (primary.is_array() && !primary.empty()) return primary.front().get<std::string>();
  return "INT";
}

// Casting time and range, then the concentration and ritual tags: capitalised
// on an option's line, lower-case on the character's spell line.
std::string spell_summary(const Json& spell, bool lower_case_tags) {
  // A missing casting time or range leaves an empty part, but the separator is still added.
  std::string line = spell.value("casting_time", std::string());
  line += kDot;
  line += spell.value("range", std::string());
  // E.g. "1 action", "60 feet" and concentration give "1 action · 60 feet · Concentration" on an
  // option and the same ending in "concentration" on the character's line.
  if (spell.value("concentration", false)) {
    line += kDot;
    line += lower_case_tags ? "concentration" : "Concentration";
  }
  if (spell.value("ritual", false)) {
    line += kDot;
    line += lower_case_tags ? "ritual" : "Ritual";
  }
  return line;
}

}  // namespace

Json class_spellcasting(const Json& c, int level) {
  // A copy, so the overlays below never change the rules data.
  Json sc = member(c, "spellcasting");
  const Json& levels = member(c, "levels");
  // Level entries are keyed by decimal text ("2", "3", ...); level 1 is the class's own block.
  for (int i = 2; i <= level; ++i) {
    const Json& entry = member(levels, std::to_string(i));
    if (!entry.is_object() || !entry.contains("spellcasting")) continue;
    // Built once, on the first level with a "spellcasting" key, even when that key's value is not
    // an object.
    if (!sc.is_object()) {
      sc = {{"ability", first_primary(c)}, {"list", c.value("id", std::string())}};
    }
    const Json& changes = entry["spellcasting"];
    if (!changes.is_object()) continue;
    // A shallow overlay: a key such as "slots" replaces the earlier value whole, so a level entry
    // must list every slot level it keeps.
    for (const auto& [key, value] : changes.items()) sc[key] = value;
  }
  if (sc.is_object() && sc.contains("spellbook") && level > 1) {
    // Two spells per level after the first: a book of 6 at level 5 holds 6 + 2 × 4 = 14.
    sc["spellbook"] = sc.value("spellbook", std::int64_t{6}) + 2 * level - 2;
  }
  return sc;
}

namespace {

void offer_spellbook(Derivation& d, const Json& sc, const std::string& class_name, int book,
                     int highest) {
  const std::string list = sc.value("list", std::string());
  std::vector<ChoiceOption> book_options;
  // Cantrips are never offered for the book; levels run from 1 to the highest slot level.
  for (int level = 1; level <= highest; ++level) {
    for (std::string& name : d.rules.spells_for(list, level)) {
      if (knows_spell(d.character, name)) continue;
      std::string text = text_or_throw(find(d.rules.spells, name), "text", "");
      book_options.push_back({name, name, std::move(text), {}});
    }
  }
  const std::vector<std::string> in_book = offer(d, {.id = "class/spellbook",
                                                     .step = "spells",
                                                     .label = "Spellbook",
                                                     .source = class_name,
                                                     .noun = "spell",
                                                     .count = book,
                                                     .options = std::move(book_options)});
  const int book_room = d.choices.back().count;  // the spellbook's, as many as can be written in
  std::vector<ChoiceOption> prepared_options;
  // Prepared options reuse the book options, text and summary included, but only those picked for
  // the book.
  for (const ChoiceOption& option : d.choices.back().options) {  // the spellbook's
    if (contains(in_book, option.value)) prepared_options.push_back(option);
  }
  const int wanted = sc.value("prepared", 0);
  const std::vector<std::string> prepared = offer(d, {.id = "class/prepared",
                                                      .step = "spells",
                                                      .label = "Prepared Spells",
                                                      .source = class_name,
                                                      .noun = "spell",
                                                      .count = wanted,
                                                      .options = std::move(prepared_options)});
  // Only spells in the book can be prepared: until the book is full, some of
  // the prepared picks are still to come.
  Choice& offered = d.choices.back();
  // E.g. wanted 4, book room 6 and a prepared choice whose count came back as 2 leave 2 pending;
  // wanted 4, book room 3 and a count of 3 leave none.
  offered.pending = std::max(0, std::min(wanted, book_room) - offered.count);
  for (const std::string& pick : in_book) {
    // picked is true, so a book spell the character already knows is reported; only a spell just
    // added is at the back, which is why prepared is set only then.
    if (add_spell(d, pick, "spellbook", true)) {
      // add_spell marks every spell prepared, so book spells outside the prepared picks are turned
      // off here.
      d.character.spells.back().prepared = contains(prepared, pick);
    }
  }
}

}  // namespace

void apply_spellcasting(Derivation& d, const Json& sc, const std::string& class_name) {
  Character& c = d.character;
  // An ability name that ability_index does not know leaves the current spell ability as it is.
  if (int index = ability_index(sc.value("ability", std::string("INT"))); index >= 0) {
    c.spell_ability = static_cast<Ability>(index);
  }
  // Pact slots recharge on a short rest, all others on a long rest.
  const std::string recharge = sc.value("pact", false) ? "Short Rest" : "Long Rest";
  // Starts at 1 so that a caster without slots is still offered level 1 spells.
  int highest = 1;
  if (const Json& slots = member(sc, "slots"); slots.is_object()) {
    for (const auto& [key, value] : slots.items()) {
      // Slot keys are decimal levels: with {"1": 4, "2": 3} highest becomes 2, so spell choices
      // reach level 2.
      const int level = decimal_to_int_or_throw(key);
      const int count = value.get<int>();
      c.spell_slots[level] = {count, count, recharge};
      highest = std::max(highest, level);
    }
  }
  const std::string list = sc.value("list", std::string());
  // The cantrip choice goes through apply_grants whatever its count, and comes before the
  // spellbook or spell choice.
  apply_grants(d, {{"cantrip_choice", {{"count", sc.value("cantrips", 0)}, {"list", list}}}},
               "class", class_name, "spells");
  // A class with a spellbook prepares from it and gets no separate spell choice.
  if (int book = sc.value("spellbook", 0); book > 0) {
    offer_spellbook(d, sc, class_name, book, highest);
    return;
  }
  // Without a book, "prepared" is the number of spells chosen from levels 1 to highest.
  apply_grants(d,
               {{"spell_choice",
                 {{"count", sc.value("prepared", 0)},
                  {"level", 1},
                  {"max_level", highest},
                  {"list", list}}}},
               "class", class_name, "spells");
}

namespace {

void offer_spell_ability(Derivation& d, const Json& abilities, const std::string& prefix,
                         const std::string& source, const std::string& step) {
  std::vector<ChoiceOption> options;
  for (std::string& text : texts_of(abilities)) {
    const int index = ability_index(text);
    // An ability text that ability_index does not know is kept as its own label.
    std::string label =
        index < 0 ? text : std::string(ABILITY_NAMES[static_cast<std::size_t>(index)]);
    options.push_back({std::move(text), std::move(label), {}, {}});
  }
  const std::vector<std::string> picks = offer(d, {.id = prefix + "/ability",
                                                   .step = step,
                                                   .label = "Spellcasting Ability",
                                                   .source = source,
                                                   .noun = "ability",
                                                   .count = 1,
                                                   .options = std::move(options)});
  // The option's raw text is stored, e.g. "WIS", not the displayed name.
  if (!picks.empty()) d.granted_spell_ability = picks.front();
}

void offer_spell_pick(Derivation& d, const std::vector<std::string>& names, Choice choice) {
  choice.options = spell_options(d, names);
  // Copied before choice is moved into offer.
  const std::string source = choice.source;
  // picked is true, so a pick the character already knows becomes a problem instead of a
  // duplicate.
  for (const std::string& pick : offer(d, std::move(choice))) add_spell(d, pick, source, true);
}

}  // namespace

void offer_spell_grants(Derivation& d, const Json& g, const std::string& prefix,
                        const std::string& source, const std::string& step) {
  // Anything but an object grants nothing.
  if (!g.is_object()) return;
  if (auto it = g.find("spell_ability_choice"); it != g.end()) {
    offer_spell_ability(d, *it, prefix, source, step);
  }
  // Given spells are added before the choices below are built, so spell_options already leaves
  // them out.
  for (const std::string& name : texts_of(member(g, "cantrips"))) add_spell(d, name, source, false);
  for (const std::string& name : texts_of(member(g, "spells"))) add_spell(d, name, source, false);
  if (const Json& choice = member(g, "cantrip_choice"); choice.is_object()) {
    // Level 0 of the list holds the cantrips.
    offer_spell_pick(d, d.rules.spells_for(choice.value("list", std::string()), 0),
                     {.id = prefix + "/cantrips",
                      .step = "spells",
                      .label = "Cantrips",
                      .source = source,
                      .noun = "cantrip",
                      .count = choice.value("count", 1)});
  }
  if (const Json& choice = member(g, "spell_choice"); choice.is_object()) {
    const std::string list = choice.value("list", std::string());
    const int first = choice.value("level", 1);
    // Without "max_level" only the one level is offered; a max below the first level offers
    // nothing.
    const int last = choice.value("max_level", first);
    std::vector<std::string> names;
    for (int level = first; level <= last; ++level) {
      // Names are grouped by level, each group in name order.
      for (std::string& name : d.rules.spells_for(list, level)) names.push_back(std::move(name));
    }
    offer_spell_pick(d, names,
                     {.id = prefix + "/spells",
                      .step = "spells",
                      .label = "Spells",
                      .source = source,
                      .noun = "spell",
                      .count = choice.value("count", 1)});
  }
}

bool add_spell(Derivation& d, const std::string& name, const std::string& source, bool picked) {
  if (knows_spell(d.character, name)) {
    // A spell given outright that is already known is skipped silently.
    if (picked) d.problems.push_back("You already know " + name + "; choose a different spell.");
    return false;
  }
  const Json& spell = find(d.rules.spells, name);
  // A name the rules lack is a problem whether or not the player picked it.
  if (spell.is_null()) {
    d.problems.push_back("Unknown spell: " + name + ".");
    return false;
  }
  std::string meta = spell_summary(spell, true);
  // E.g. "1 action · Self · concentration · Wizard"; an empty source adds no trailing part.
  if (!source.empty()) meta += std::string(kDot) + source;
  // Level 0 when "level" is absent; the true marks the spell prepared.
  d.character.spells.push_back(
      {name, spell.value("level", 0), spell.value("text", std::string()), true, std::move(meta)});
  return true;
}

std::vector<ChoiceOption> spell_options(const Derivation& d,
                                        const std::vector<std::string>& names) {
  std::vector<ChoiceOption> options;
  for (const std::string& name : names) {
    // Known and unknown names are dropped, so there may be fewer options than names, still in the
    // names' order.
    if (knows_spell(d.character, name)) continue;
    const Json& spell = find(d.rules.spells, name);
    if (spell.is_null()) continue;
    options.push_back(
        {name, name, spell.value("text", std::string()), spell_summary(spell, false)});
  }
  return options;
}

}  // namespace vaun::client
