// Class features that are spent and come back with rest: "Second Wind" (2 uses,
// one back on a short rest), "Action Surge". The character's own record keeps
// their uses, as the sheet shows them.
#include "server/deed.h"

#include "common/json_read.h"
#include "common/protocol.h"
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vaun::server {

using client::int_or;
using client::Json;
using client::text_or;
using client::to_lower;

namespace {

// The feature of the character's record that the player's words name; null when none.
Json* feature_named(Journey& j, std::string_view named) {
  // An empty phrase names no feature.
  if (named.empty()) return nullptr;
  auto features = j.character.find("features");
  if (features == j.character.end() || !features->is_array()) return nullptr;
  for (Json& f : *features) {
    // Only object entries with a "uses" object count, so features whose uses are not tracked are
    // never found.
    if (!f.is_object() || !f.contains("uses") || !f["uses"].is_object()) continue;
    const std::string name = text_or(f, "name", "");
    // Whole names compared without case: "second wind" finds "Second Wind".
    if (!name.empty() && to_lower(name) == to_lower(named)) return &f;
  }
  return nullptr;
}

// "regain 1d10 + your Fighter level in hit points": the dice, with the level added.
void heal_by_text(Deed& d, const std::string& text, const std::string& name) {
  constexpr std::string_view kRegain = "regain ";
  const size_t at = text.find(kRegain);
  if (at == std::string::npos) return;
  const size_t dice_at = at + kRegain.size();
  const size_t dice_end = text.find(" + your ", dice_at);
  // Both " + your " and " level in hit points" must follow the dice, or nothing is healed; the use
  // has already been spent by then.
  if (dice_end == std::string::npos || text.find(" level in hit points", dice_end) == std::string::npos) return;
  const std::string dice = text.substr(dice_at, dice_end - dice_at);
  // The dice must start with a digit and hold a 'd'. From "regain 1d10 + your Fighter level in hit
  // points" this takes "1d10".
  if (dice.find('d') == std::string::npos || !std::isdigit(static_cast<unsigned char>(dice.front()))) return;
  // The character's level, default 1, is added as the roll's modifier.
  const Roll healed = roll_damage(d.dice, dice, int_or(d.j.character, "level", 1), false);
  const int hp = int_or(d.j.character, "hp", 1);
  const int hp_max = int_or(d.j.character, "hp_max", 1);
  // Hit points never rise above hp_max.
  d.j.character["hp"] = std::min(hp_max, hp + healed.total);
  d.out.push_back(story_entry(wire::kind::roll, healed.text, name, "success"));
  // Tells what was actually gained: hp 8 of 12 with a roll of 7 ends at 12 and reports 4.
  tell(d, "You regain " + std::to_string(std::clamp(hp_max - hp, 0, healed.total)) + " hit points.");
}

}  // namespace

std::optional<bool> use_feature(Deed& d) {
  // The command's object is preferred, with its target as the fallback.
  const std::string named = d.command.object.empty() ? d.command.target : d.command.object;
  Json* feature = feature_named(d.j, named);
  if (!feature) return std::nullopt;
  const std::string name = text_or(*feature, "name", "");
  Json& uses = (*feature)["uses"];
  const int current = int_or(uses, "current", 0);
  // A zero or missing current count refuses the use, and the deed returns false.
  if (current <= 0) {
    tell(d, "Your " + name + " is spent. Rest gives it back.");
    return false;
  }
  uses["current"] = current - 1;
  // The max falls back to the count before spending when the record has none.
  tell(d, "You call on your " + name + " (" + std::to_string(current - 1) + " of " +
              std::to_string(int_or(uses, "max", current)) + " left).");
  heal_by_text(d, text_or(*feature, "text", ""), name);
  return true;
}

void renew_feature_uses(Journey& j, bool long_rest) {
  auto features = j.character.find("features");
  if (features == j.character.end() || !features->is_array()) return;
  for (Json& f : *features) {
    if (!f.is_object() || !f.contains("uses") || !f["uses"].is_object()) continue;
    Json& uses = f["uses"];
    const int max = int_or(uses, "max", 0);
    const std::string text = text_or(f, "text", "");
    if (long_rest) {
      uses["current"] = max;
    } else if (text.find("one comes back on a Short Rest") != std::string::npos) {
      uses["current"] = std::min(max, int_or(uses, "current", 0) + 1);
    } else if (text.find("Short Rest") != std::string::npos) {
      // Any other text that mentions a Short Rest brings every use back; features whose text says
      // neither return only on a long rest.
      uses["current"] = max;
    }
  }
}

}  // namespace vaun::server
