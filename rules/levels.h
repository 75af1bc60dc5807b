#pragma once

// Levels 2 and up: what a class and its subclass give at each level (features,
// feature updates, effects, option choices, an ability score improvement or
// feat, an epic boon), applied level by level so that a build derived at level
// L is the full character of level L. The choices of level L carry "L" + L in
// their ids, which is how the level-up screen finds the new ones.

#include "common/json.h"

#include <string>

namespace vaun::client {

struct Derivation;

// Every level entry of the class and of its subclass from level 2 to the
// character's level. The character's subclass is named from the subclass's
// first level on.
void apply_class_levels(Derivation& derivation, const Json& class_entry);

// One level entry: features, updates, effects, choices, then the feat or boon.
void apply_level_entry(Derivation& derivation, const Json& entry, int level,
                       const std::string& source, const std::string& prefix);

// The feat choice of an ability score improvement ("class/L<level>/feat") or
// an epic boon ("class/L<level>/boon"); feats the character has are left out
// unless they are repeatable.
void offer_level_feat(Derivation& derivation, int level, const std::string& source, bool epic);

// The 21 ways to raise the scores (+2 to one ability, +1 to two), applied to
// the scores derived so far and never above 20.
void offer_ability_scores(Derivation& derivation, const std::string& id, const std::string& source);

// An "ability_increase" grant: every ability of "abilities" rises by "amount"
// (default 1), and a choice ("<prefix>/increase") offers one ability of "from"
// to raise; no score rises above "max" (default 20) this way, and abilities
// already there are not offered.
void apply_ability_increase(Derivation& derivation, const Json& increase,
                            const std::string& prefix, const std::string& source,
                            const std::string& step);

}  // namespace vaun::client
