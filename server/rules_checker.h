#pragma once

#include "server/game.h"

namespace vaun::server {

using client::Rules;

// Checks builds and level-ups with the game's rules. The build kept is what the
// rules accepted: picks for choices the rules do not offer it, or options they did
// not take, are dropped, since derivation passes over them and they would otherwise
// be stored and sent back with every "state". `rules` must outlive the checker.
BuildChecker rules_checker(const Rules& rules);

}  // namespace vaun::server
