#pragma once

// The derivation entry points: turning a build into a preview character with
// its open choices and problems, the starting kits, and the auto-filler.

#include "rules/build.h"
#include "rules/character.h"

#include <optional>
#include <string_view>

namespace vaun::client {

struct Derivation;
struct Rules;

// The preview character, open choices and problems of a build, at the build's
// level (clamped to 1..20). rolled: the scores the server rolled, for a
// "rolled" build. live is given only when previewing a level-up: its hit
// points, uses, slots, gear, coins and conditions carry over, and no starting
// kit is given. Raises the JSON library's errors on wrongly typed rules
// entries, and std::invalid_argument for a hit die that is not a number;
// check.h has the forms that never throw.
DerivedBuild derive(const Rules& rules, const Build& build, const std::optional<Scores>& rolled,
                    const Character* live);

// The class kit and then the background kit chosen in the build.
void apply_kits(Derivation& derivation);

// The build with every open choice filled automatically.
Build autofill_build(const Rules& rules, Build build, const std::optional<Scores>& rolled);

// A filled build and its derivation (no live character).
struct FilledBuild {
  Build build;
  DerivedBuild derived;
};

// autofill_build, keeping the derivation of its last pass, which is that of
// the filled build, so a caller need not derive it again. live: as for derive,
// when filling the choices of a level-up.
FilledBuild autofill_and_derive(const Rules& rules, Build build,
                                const std::optional<Scores>& rolled,
                                const Character* live = nullptr);

// A build for a class at a level that passes the checks the auto-filler cannot
// answer: the first background and species of the rules, the standard array,
// +2 and +1 on the background's first two abilities, the first starting kits
// and a name. Auto-filled, it is what a content check derives. Never throws.
Build starter_build(const Rules& rules, std::string_view class_id, int level);

// The same with a chosen species and background (ids): +2 and +1 on the
// background's first two abilities.
Build starter_build(const Rules& rules, std::string_view class_id, int level,
                    std::string_view species, std::string_view background);

}  // namespace vaun::client
