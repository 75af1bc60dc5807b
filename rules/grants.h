#pragma once

// Grants: the small vocabulary of JSON keys with which every rules entry (a
// species trait, a background, a class and its features, a level entry, a feat,
// a picked option) gives a character something. Applying one writes fixed
// effects into the working state and offers the choices it opens; the choice
// ids are built from an id prefix, the source is shown with each choice and in
// its problems, and the step is the screen step that shows it.
//
// Besides the proficiencies, choices, feats and spells, a grants object may
// carry:
//   "speed_bonus": {"amount", "unless": any of "armor", "heavy", "shield"},
//     feet added to the speed while the character wears none of those;
//   "ranged_attack_bonus": added to attack rolls with ranged weapons;
//   "martial_arts": the Martial Arts die ("1d6"), the latest grant's;
//   "ability_increase": {"abilities" raised outright, or a choice "from",
//     "amount" (1), "max" (20)};
//   "expertise_choice": {"count", "from": the skills it may go to}.
// An option of a "choices" element may give more at later levels through
// "levels": {"3": grants, ...}, and a feat may ask for "requires": {"level",
// "ability": {"STR": 13, ...} (any one of them), "spellcasting", "feature"}.
//
// Wrongly typed rules entries raise the JSON library's errors, except that a
// grants value that is not an object is ignored and non-text elements of text
// arrays are skipped.

#include "common/json.h"

#include <string>

namespace vaun::client {

struct Derivation;

// Applies one grants object: effects, skills and tools, spell grants, the
// language choice, a feat and a feat choice, in that order. A feat choice
// leaves out the feats a later step of the build gives outright, unless they
// are repeatable; feats the character already has are still offered.
void apply_grants(Derivation& derivation, const Json& grants, const std::string& prefix,
                  const std::string& source, const std::string& step);

// Gives the feat with that id and applies its grants under prefix + "/" + id.
// An unknown id, or a feat the character already has that is not repeatable,
// is a problem instead.
void apply_feat(Derivation& derivation, const std::string& id, const std::string& prefix,
                const std::string& step);

// Why the character cannot take the feat at that level, as "<name> needs ...",
// or empty when it meets the feat's "requires": a "level", a minimum of any one
// of the "ability" scores, the Spellcasting "spellcasting" feature (not Pact
// Magic), a named "feature".
std::string unmet_prerequisite(const Derivation& derivation, const Json& feat,
                               const std::string& id, int level);

// Offers one "choices" element of a class, species or level entry and applies
// the picked options, with an option's "levels" grants up to the character's
// level. Options above the character's level, options already taken at an
// earlier level, and feats whose prerequisites the character does not meet are
// left out.
void offer_feature_choice(Derivation& derivation, const Json& choice, const std::string& id,
                          const std::string& source, const std::string& step);

// Offers the expertise choices remembered while applying grants, now that every
// skill is known: among the skills the character is proficient in (and those
// the grant's "from" names), without those it has expertise in already.
void resolve_expertise(Derivation& derivation);

// Offers "class/mastery" when effects granted weapon masteries: the weapons the
// character is trained with, in name order.
void offer_weapon_mastery(Derivation& derivation);

}  // namespace vaun::client
