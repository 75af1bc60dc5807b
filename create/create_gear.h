#pragma once

// The equipment step of the creation screen: the class's and the background's
// starting kits side by side as cards, one of which is always their worth in
// gold, then the gear choices a kit opens. What a kit puts into the character
// is derivation's business; the step only stores the chosen kit's id.

#include "common/json.h"
#include "create/create_ui.h"
#include "rules/build.h"

#include <string>
#include <string_view>

namespace vaun::client {

struct Rules;

// The whole step: title, the class's kits with the armour class each gives,
// the background's kits, then the step's choices.
void create_gear_step(CreateCtx& ctx);

// One row of kit cards for a rules entry (null or not an object: nothing). A
// click stores the card's id in the build member and re-derives.
void kit_cards(CreateCtx& ctx, const Json* entry, std::string Build::*member, std::string_view title,
               bool show_ac);

// One line for a kit's contents: its items in order, then its gold, for
// example "Chain Mail, 8 Javelins; and 4 GP", or "75 GP" for gold alone.
std::string kit_text(const Rules& rules, const Json& kit);

// A card's label: "OPTION " and the id, and with show_ac the armour class the
// build would have with that kit ("OPTION A  ·  AC 16").
std::string kit_label(const CreateState& state, std::string Build::*member, std::string_view id, bool show_ac);

}  // namespace vaun::client
