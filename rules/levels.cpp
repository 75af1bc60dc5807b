/*
 * Applies a class's level table and the level-up choices to a Derivation. apply_class_levels walks
 * levels 2 up to the character's level, applying the class entry before the subclass entry at each
 * level. apply_level_entry hands features, updates, effects and choices to the grants code, and
 * its "asi" and "epic_boon" flags open offer_level_feat. Picking the ability score improvement
 * feat opens offer_ability_scores, whose option keys raise_scores parses. Raises from improvements
 * are capped at 20, while an "ability_increase" grant may name its own cap.
 */
#include "rules/levels.h"

#include "rules/derivation.h"
#include "rules/grants.h"
#include "rules/json_read.h"
#include "rules/rules.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vaun::client {

// The subclass name is set only when the subclass has an entry at a level no higher than the
// character's level, so below that level the character's subclass is left unchanged.
void apply_class_levels(Derivation& d, const Json& c) {
  const std::string class_name = c.value("name", std::string());
  const Json& levels = member(c, "levels");
  const Json& subclass = member(c, "subclass");
  const Json& subclass_levels = member(subclass, "levels");
  for (int level = 2; level <= d.character.level; ++level) {
    const std::string key = std::to_string(level);
    if (const Json& entry = member(levels, key); !entry.is_null()) {
      apply_level_entry(d, entry, level, class_name, "class/L" + key);
    }
    if (const Json& entry = member(subclass_levels, key); !entry.is_null()) {
      d.character.subclass = subclass.value("name", std::string());
      apply_level_entry(d, entry, level, d.character.subclass, "subclass/L" + key);
    }
  }
}

// Steps run in order: features (each with its own effects under prefix + "/" + its name), updates,
// the entry's effects, its choices, then the feat and the boon. Every choice uses the "level"
// step.
void apply_level_entry(Derivation& d, const Json& e, int level, const std::string& source,
                       const std::string& prefix) {
  for (const Json& feature : member(e, "features")) {
    std::string name = feature.value("name", std::string());
    add_feature(d, name, feature.value("text", std::string()), member(feature, "uses"));
    apply_grants(d, member(feature, "effects"), prefix + "/" + name, source, "level");
  }
  for (const Json& update : member(e, "updates")) update_feature(d, update);
  apply_grants(d, member(e, "effects"), prefix, source, "level");
  for (const Json& choice : member(e, "choices")) {
    offer_feature_choice(d, choice, prefix + "/" + choice.value("id", std::string()), source,
                         "level");
  }
  if (e.value("asi", false)) offer_level_feat(d, level, source, false);
  if (e.value("epic_boon", false)) offer_level_feat(d, level, source, true);
}

namespace {

// Picking this feat id raises scores directly instead of going through apply_feat.
constexpr std::string_view kImprovementFeat = "ability_score_improvement";

// No score rises above this by an ability score improvement, nor by a feat
// that names no other limit.
constexpr int kImprovementCap = 20;

}  // namespace

// Only a feat whose "repeatable" is exactly true may be picked again. Prerequisites are checked at
// the given level, and the choice id is "class/L<level>/feat" or "class/L<level>/boon".
void offer_level_feat(Derivation& d, int level, const std::string& source, bool epic) {
  const std::vector<std::string_view> categories =
      epic ? std::vector<std::string_view>{"epic_boon"}
           : std::vector<std::string_view>{"general", "origin"};
  std::vector<ChoiceOption> options;
  std::vector<Refusal> refused;
  for (std::string_view category : categories) {
    for (const std::string& id : d.rules.feats_in_category(category)) {
      const Json& feat = find(d.rules.feats, id);
      std::string name = feat.value("name", id);
      if (has_feature(d.character, name) && member(feat, "repeatable") != true) {
        refused.push_back({id, source + ": you already have " + name + "; choose another feat."});
        continue;
      }
      if (std::string why = unmet_prerequisite(d, feat, id, level); !why.empty()) {
        refused.push_back({id, source + ": " + why + "; choose another feat."});
        continue;
      }
      options.push_back({id, std::move(name), feat.value("text", std::string()), {}});
    }
  }
  const std::string id = "class/L" + std::to_string(level) + (epic ? "/boon" : "/feat");
  for (const std::string& pick : offer(d,
                                       {.id = id,
                                        .step = "level",
                                        .label = epic ? "Epic Boon" : "Feat",
                                        .source = source,
                                        .noun = "feat",
                                        .count = 1,
                                        .options = std::move(options)},
                                       refused)) {
    if (pick != kImprovementFeat) {
      apply_feat(d, pick, id, "level");
      continue;
    }
    // The feature is named after the level, so improvements taken at levels 4 and 8 are recorded
    // as two separate features.
    add_feature(d, "Ability Score Improvement (level " + std::to_string(level) + ")",
                text_or_throw(find(d.rules.feats, kImprovementFeat), "text", ""), null_json());
    // At level 4 this opens the choice "class/L4/feat/scores".
    offer_ability_scores(d, id + "/scores", source);
  }
}

namespace {

// Builds one "+2" option per ability, then one "+1,+1" option per unordered pair in table order,
// for n + n(n−1)/2 options with n abilities.
std::vector<ChoiceOption> ability_score_options() {
  std::vector<ChoiceOption> options;
  for (Ability a : ALL_ABILITIES) {
    options.push_back(
        {std::string(ability_key(a)) + "+2", "+2 " + std::string(ability_name(a)), {}, {}});
  }
  for (std::size_t i = 0; i < ALL_ABILITIES.size(); ++i) {
    for (std::size_t j = i + 1; j < ALL_ABILITIES.size(); ++j) {
      const Ability a = ALL_ABILITIES[i];
      const Ability b = ALL_ABILITIES[j];
      options.push_back(
          {std::string(ability_key(a)) + "+1," + std::string(ability_key(b)) + "+1",
           "+1 " + std::string(ability_name(a)) + ", +1 " + std::string(ability_name(b)),
           {},
           {}});
    }
  }
  return options;
}

// Raises a score by amount, to at most cap, and never lowers one already above
// the cap.
void raise_score(Character& c, Ability ability, int amount, int cap) {
  // A score of 19 raised by 2 with cap 20 becomes 20, and a score of 21 raised by 1 stays 21.
  std::int32_t& score = c.score(ability);
  score = std::max(score, std::min(cap, score + amount));
}

// "STR+2" or "STR+1,DEX+1": each part names an ability and ends in its amount.
void raise_scores(Character& c, std::string_view pick) {
  // The ability comes from the part's first three characters and the amount from its last
  // character read as a digit, so only one-digit amounts work. A part with an unknown ability is
  // skipped.
  while (!pick.empty()) {
    const std::size_t comma = pick.find(',');
    const std::string_view part = pick.substr(0, comma);
    pick = comma == std::string_view::npos ? std::string_view() : pick.substr(comma + 1);
    const int index = ability_index(part.substr(0, 3));
    if (index < 0 || part.empty()) continue;
    raise_score(c, static_cast<Ability>(index), part.back() - '0', kImprovementCap);
  }
}

}  // namespace

// Every pick is raised with the fixed cap of 20.
void offer_ability_scores(Derivation& d, const std::string& id, const std::string& source) {
  for (const std::string& pick : offer(d, {.id = id,
                                          .step = "level",
                                          .label = "Ability Score Improvement",
                                          .source = source,
                                          .noun = "option",
                                          .count = 1,
                                          .options = ability_score_options()})) {
    raise_scores(d.character, pick);
  }
}


// "amount" defaults to 1 and "max" to 20. The listed "abilities" are raised outright, and a "from"
// array also opens a single pick; a grant may do both. An ability already at the cap is refused,
// as in "Sage: your Strength is already 20; choose another ability.".
void apply_ability_increase(Derivation& d, const Json& increase, const std::string& prefix,
                            const std::string& source, const std::string& step) {
  const int amount = increase.value("amount", 1);
  const int cap = increase.value("max", kImprovementCap);
  for (const std::string& key : texts_of(member(increase, "abilities"))) {
    if (const int index = ability_index(key); index >= 0) {
      raise_score(d.character, static_cast<Ability>(index), amount, cap);
    }
  }
  const Json& from = member(increase, "from");
  if (!from.is_array()) return;
  std::vector<ChoiceOption> options;
  std::vector<Refusal> refused;
  for (const std::string& key : texts_of(from)) {
    const int index = ability_index(key);
    if (index < 0) continue;
    const Ability ability = static_cast<Ability>(index);
    const std::string name(ability_name(ability));
    if (d.character.score(ability) >= cap) {
      refused.push_back({key, source + ": your " + name + " is already " +
                                  std::to_string(d.character.score(ability)) +
                                  "; choose another ability."});
      continue;
    }
    options.push_back({key, "+" + std::to_string(amount) + " " + name, {}, {}});
  }
  for (const std::string& pick : offer(d,
                                       {.id = prefix + "/increase",
                                        .step = step,
                                        .label = "Ability Score Increase",
                                        .source = source,
                                        .noun = "ability",
                                        .count = 1,
                                        .options = std::move(options)},
                                       refused)) {
    // A pick can only be a key that ability_index recognised above, so the cast is given a
    // non-negative index.
    raise_score(d.character, static_cast<Ability>(ability_index(pick)), amount, cap);
  }
}

}  // namespace vaun::client
