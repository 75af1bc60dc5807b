#pragma once

// Spellcasting: the class's spellcasting at the character's level (ability,
// slots, cantrips, known or prepared spells, a spellbook), the spell grants any
// grants object may carry, adding a spell to the character and describing
// spell options. Cantrip and spell choices are always shown on the "spells"
// step, whatever step their grants were applied with.

#include "common/json.h"
#include "rules/build.h"

#include <string>
#include <vector>

namespace vaun::client {

struct Derivation;

// The class's effective spellcasting at that level: its own "spellcasting"
// with the keys of every level entry's "spellcasting" up to the level laid
// over it (a class without its own starts from its first primary ability and
// its own spell list), and the spellbook grown by two spells a level. Not an
// object when the class casts no spells at that level.
Json class_spellcasting(const Json& class_entry, int level);

// Ability, slots, the cantrip choice, and either the spellbook with its
// prepared spells or the spell choice.
void apply_spellcasting(Derivation& derivation, const Json& spellcasting,
                        const std::string& class_name);

// The spell grants of a grants object: the spellcasting ability choice, spells
// and cantrips given outright, the cantrip choice and the spell choice.
void offer_spell_grants(Derivation& derivation, const Json& grants, const std::string& prefix,
                        const std::string& source, const std::string& step);

// Adds a spell the rules know to the character, prepared, its meta line ending
// in the source. A spell the character knows is not added again (a problem
// when the player picked it); an unknown spell is a problem. True when added.
bool add_spell(Derivation& derivation, const std::string& name, const std::string& source,
               bool picked);

// Options for the named spells the rules know and the character does not, each
// with the spell's text and a one-line summary of casting time, range and tags.
std::vector<ChoiceOption> spell_options(const Derivation& derivation,
                                        const std::vector<std::string>& names);

}  // namespace vaun::client
