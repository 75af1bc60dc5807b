/*
 * Applies the JSON grants of rules entries to a Derivation. Fixed effects are written straight
 * into the character and its working fields. Skill, tool, language, feat and option choices go
 * through offer, and the accepted picks it returns are written back. apply_feat and
 * offer_feature_choice call back into apply_grants for a feat's or an option's effects,
 * lengthening the id prefix at each step so that nested choice ids stay distinct. Expertise
 * choices are only queued here, and resolve_expertise must run after every grant so that it sees
 * the final skills; offer_weapon_mastery likewise reads the training and mastery count that the
 * effects summed.
 */
#include "rules/grants.h"

#include "common/text.h"
#include "rules/derivation.h"
#include "rules/json_read.h"
#include "rules/levels.h"
#include "rules/rules.h"
#include "rules/spellcasting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vaun::client {

namespace {

// Moves each element of more onto the end of to, in order, without removing duplicates, so a
// language or resistance granted twice appears twice.
void append(std::vector<std::string>& to, std::vector<std::string> more) {
  for (std::string& text : more) to.push_back(std::move(text));
}

// Texts that ability_index does not recognise are dropped silently, so ["STR", "xyz"] gives one
// ability.
std::vector<Ability> abilities_of(const Json& value) {
  std::vector<Ability> abilities;
  for (const std::string& text : texts_of(value)) {
    if (int index = ability_index(text); index >= 0)
      abilities.push_back(static_cast<Ability>(index));
  }
  return abilities;
}

// Each key combines differently across grants: sets are unioned, lists appended, counters summed,
// darkvision kept at its largest, and speed, unarmored_shield and the Martial Arts die taken from
// the latest grant that sets them.
void apply_effects(Derivation& d, const Json& g) {
  Character& c = d.character;
  for (Ability ability : abilities_of(member(g, "saves"))) c.saves.insert(ability);
  for (const std::string& armor : texts_of(member(g, "armor"))) {
    // Armor names are stored lowercased; weapon names keep their case, and offer_weapon_mastery
    // matches them exactly against item names and categories.
    d.armor_training.insert(to_lower(armor));
  }
  for (std::string& weapon : texts_of(member(g, "weapons"))) {
    d.weapon_training.insert(std::move(weapon));
  }
  append(d.granted_languages, texts_of(member(g, "languages")));
  append(d.resistances, texts_of(member(g, "resistance")));
  // A positive speed replaces the current one even when it is smaller; a zero, negative or absent
  // speed leaves it alone.
  if (int speed = g.value("speed", 0); speed > 0) c.speed = speed;
  // Grants of 60 and then 120 give 120, and grants of 120 and then 60 still give 120.
  d.darkvision = std::max(d.darkvision, g.value("darkvision", 0));
  // Summed over all grants, as are the armored AC bonus, the mastery count and the ranged attack
  // bonus below.
  d.hp_per_level += g.value("hp_per_level", 0);
  d.ac_armored_bonus += g.value("ac_armored_bonus", 0);
  d.weapon_mastery += g.value("weapon_mastery", 0);
  // Only ever switches the flag on; a later false does not clear it.
  if (g.value("initiative_pb", false)) c.initiative_pb = true;
  // A present key overwrites the flag either way, so a later false clears it; a non-boolean raises
  // the JSON library's error.
  if (auto it = g.find("unarmored_shield"); it != g.end()) d.unarmored_shield = it->get<bool>();
  for (Ability ability : abilities_of(member(g, "unarmored_defense"))) {
    d.unarmored_defense.push_back(ability);
  }
  // The record holds the amount and then whether "armor", "heavy" and "shield" each appear in
  // "unless"; for example {"amount": 10, "unless": ["armor", "shield"]} gives {10, true, false,
  // true}.
  if (const Json& bonus = member(g, "speed_bonus"); bonus.is_object()) {
    const std::vector<std::string> unless = texts_of(member(bonus, "unless"));
    auto lost_in = [&](std::string_view what) {
      return std::find(unless.begin(), unless.end(), what) != unless.end();
    };
    d.speed_bonuses.push_back(
        {bonus.value("amount", 0), lost_in("armor"), lost_in("heavy"), lost_in("shield")});
  }
  d.ranged_attack_bonus += g.value("ranged_attack_bonus", 0);
  // A die that is not a string is ignored; otherwise the latest grant's die wins.
  if (const Json& die = member(g, "martial_arts"); die.is_string()) {
    d.martial_arts_die = die.get<std::string>();
  }
}

// Offers the texts as the choice's options, leaving out those the character
// already holds; a pick of one of those is refused with "<lead> <text>; choose
// another <what>.". Returns the accepted picks.
std::vector<std::string> offer_unheld(Derivation& d, Choice choice, std::vector<std::string> texts,
                                      const auto& held, const std::string& lead,
                                      std::string_view what) {
  // The choice arrives by value, and its options grow only with unheld texts. With lead "Sage: you
  // already have", text "History" and what "skill", the refusal reads "Sage: you already have
  // History; choose another skill.".
  std::vector<Refusal> refused;
  for (std::string& text : texts) {
    if (held(text)) {
      refused.push_back({text, lead + " " + text + "; choose another " + std::string(what) + "."});
    } else {
      choice.options.push_back(plain_option(std::move(text)));
    }
  }
  return offer(d, std::move(choice), refused);
}

// Lists every entry of SKILLS in table order; it serves as the option list when a skill choice has
// no "from" array.
std::vector<std::string> all_skills() {
  std::vector<std::string> names;
  for (const Skill& skill : SKILLS) names.emplace_back(skill.name);
  return names;
}

// Also counts reserved_skills, so a skill listed there is refused in every skill choice here.
bool has_skill(const Derivation& d, std::string_view skill) {
  return d.character.skills.contains(skill) || d.reserved_skills.contains(skill);
}

// Uses an exact, case-sensitive match over the tools list.
bool has_tool(const Derivation& d, std::string_view tool) {
  return std::find(d.tools.begin(), d.tools.end(), tool) != d.tools.end();
}

// When "from" is not an array (absent, or a single text), every skill is offered; "count" defaults
// to 1.
void offer_skill_choice(Derivation& d, const Json& choice, const std::string& prefix,
                        const std::string& source, const std::string& step) {
  const Json& from = member(choice, "from");
  auto held = [&](const std::string& skill) { return has_skill(d, skill); };
  for (std::string& pick : offer_unheld(d,
                                        {.id = prefix + "/skills",
                                         .step = step,
                                         .label = "Skill Proficiencies",
                                         .source = source,
                                         .noun = "skill",
                                         .count = choice.value("count", 1)},
                                        from.is_array() ? texts_of(from) : all_skills(),
                                        held, source + ": you already have", "skill")) {
    d.character.skills.insert(std::move(pick));
  }
}

// An entry in "from" is kept when it names an item and is also expanded through items_of_kind, so
// one entry can stand for a single tool, a whole kind, or both; duplicates are not removed.
void offer_tool_choice(Derivation& d, const Json& choice, const std::string& prefix,
                       const std::string& source, const std::string& step) {
  const Json& from = member(choice, "from");
  std::vector<std::string> entries =
      from.is_string() ? std::vector<std::string>{from.get<std::string>()} : texts_of(from);
  std::vector<std::string> tools;
  for (const std::string& entry : entries) {
    if (!d.rules.find_item(entry).is_null()) tools.push_back(entry);
    append(tools, d.rules.items_of_kind(entry));
  }
  append(d.tools, offer_unheld(d,
                               {.id = prefix + "/tools",
                                .step = step,
                                .label = "Tool Proficiency",
                                .source = source,
                                .noun = "tool",
                                .count = choice.value("count", 1)},
                               std::move(tools),
                               [&](const std::string& tool) { return has_tool(d, tool); },
                               source + ": you already have", "tool"));
}

// Offers every skill followed by every item of kind "tools", then files each pick by whether it
// names an item.
void offer_skill_or_tool_choice(Derivation& d, const Json& choice, const std::string& prefix,
                                const std::string& source, const std::string& step) {
  std::vector<std::string> either = all_skills();
  append(either, d.rules.items_of_kind("tools"));
  auto held = [&](const std::string& name) { return has_skill(d, name) || has_tool(d, name); };
  for (std::string& pick :
       offer_unheld(d,
                    {.id = prefix + "/skills_tools",
                     .step = step,
                     .label = "Skills or Tools",
                     .source = source,
                     .noun = "skill",
                     .count = choice.value("count", 1)},
                    std::move(either), held, source + ": you already have", "skill or tool")) {
    // A pick that find_item does not know is treated as a skill, so the split relies on no skill
    // name also naming an item.
    if (d.rules.find_item(pick).is_null()) {
      d.character.skills.insert(std::move(pick));
    } else {
      d.tools.push_back(std::move(pick));
    }
  }
}

// Fixed skills and tools are added before their choices in the same grant, so that those choices
// refuse what the grant has just given.
void apply_skills_and_tools(Derivation& d, const Json& g, const std::string& prefix,
                            const std::string& source, const std::string& step) {
  for (std::string& skill : texts_of(member(g, "skills"))) {
    d.character.skills.insert(std::move(skill));
  }
  if (const Json& choice = member(g, "skill_choice"); !choice.is_null()) {
    offer_skill_choice(d, choice, prefix, source, step);
  }
  append(d.tools, texts_of(member(g, "tools")));
  if (const Json& choice = member(g, "tool_choice"); !choice.is_null()) {
    offer_tool_choice(d, choice, prefix, source, step);
  }
  if (const Json& choice = member(g, "skill_or_tool_choice"); !choice.is_null()) {
    offer_skill_or_tool_choice(d, choice, prefix, source, step);
  }
  if (auto it = g.find("expertise_choice"); it != g.end()) {
    // Only queued, because later grants may still add the skills the expertise must go to;
    // resolve_expertise offers it.
    d.pending_expertise.push_back({*it, prefix + "/expertise", source, step});
  }
}

// The standard languages but Common, which every character already speaks.
// Without a languages file there is nothing to choose, and so no problem.
void offer_language_choice(Derivation& d, const Json& choice, const std::string& prefix,
                           const std::string& step) {
  // Standard entries whose name is not a text are skipped as well.
  std::vector<std::string> languages;
  for (const Json& language : member(d.rules.languages, "standard")) {
    const Json& name = member(language, "name");
    if (name.is_string() && !is_text(name, "Common")) languages.push_back(name.get<std::string>());
  }
  // known is read by the held test while offer runs; the new picks are appended only after
  // offer_unheld has returned, so they do not refuse themselves.
  const auto& known = d.granted_languages;
  append(d.granted_languages,
         offer_unheld(d,
                      {.id = prefix + "/languages",
                       .step = step,
                       .label = "Languages",
                       .source = "you already know Common",
                       .noun = "language",
                       .count = choice.value("count", 1)},
                      std::move(languages),
                      [&](const std::string& language) {
                        return std::find(known.begin(), known.end(), language) != known.end() ||
                               d.reserved_languages.contains(language);
                      },
                      "You already know", "language"));
}

// Falls back to the id when the feat has no "name".
std::string feat_name(const Json& feat, const std::string& id) { return feat.value("name", id); }

// Counts true, and any other present value that is neither null nor false, as repeatable.
bool is_repeatable(const Json& feat) {
  const Json& repeatable = member(feat, "repeatable");
  return !repeatable.is_null() && repeatable != false;
}

// "category" defaults to "origin", although the label always reads "Origin Feat". Feats are tested
// against the character's current level, and the single pick is applied with prefix + "/feat" as
// its prefix.
void offer_feat_choice(Derivation& d, const Json& choice, const std::string& prefix,
                       const std::string& source, const std::string& step) {
  std::vector<ChoiceOption> options;
  std::vector<Refusal> refused;
  for (const std::string& id : d.rules.feats_in_category(choice.value("category", "origin"))) {
    const Json& feat = find(d.rules.feats, id);
    // reserved_feats maps a feat id to a text naming what gives it, so the refusal reads
    // "<source>: <giver> already gives <feat>; choose another feat.".
    if (auto later = d.reserved_feats.find(id); later != d.reserved_feats.end() && !is_repeatable(feat)) {
      refused.push_back(
          {id, source + ": " + later->second + " already gives " + feat_name(feat, id) + "; choose another feat."});
      continue;
    }
    // An empty reason means the feat's requirements are met.
    if (std::string why = unmet_prerequisite(d, feat, id, d.character.level); !why.empty()) {
      refused.push_back({id, source + ": " + why + "; choose another feat."});
      continue;
    }
    options.push_back({id, feat_name(feat, id), feat.value("text", std::string()), {}});
  }
  const std::string id = prefix + "/feat";
  for (const std::string& pick : offer(d,
                                       {.id = id,
                                        .step = step,
                                        .label = "Origin Feat",
                                        .source = source,
                                        .noun = "feat",
                                        .count = 1,
                                        .options = std::move(options)},
                                       refused)) {
    // apply_feat can still record a problem here when the character already has a non-repeatable
    // pick.
    apply_feat(d, pick, id, step);
  }
}

}  // namespace

// A non-object grants value, such as a missing "effects" member, does nothing, so callers pass
// member results without checking them. The steps run in a fixed order: effects first, then the
// ability increase, skills and tools, spells and the language choice, and finally the fixed feat
// before the feat choice.
void apply_grants(Derivation& d, const Json& g, const std::string& prefix,
                  const std::string& source, const std::string& step) {
  if (!g.is_object()) return;
  apply_effects(d, g);
  if (const Json& increase = member(g, "ability_increase"); increase.is_object()) {
    apply_ability_increase(d, increase, prefix, source, step);
  }
  apply_skills_and_tools(d, g, prefix, source, step);
  offer_spell_grants(d, g, prefix, source, step);
  if (const Json& choice = member(g, "language_choice"); !choice.is_null()) {
    offer_language_choice(d, choice, prefix, step);
  }
  // "feat" must hold a text, or the JSON library raises; the feat's grants land under prefix + "/"
  // + id.
  if (auto it = g.find("feat"); it != g.end()) apply_feat(d, it->get<std::string>(), prefix, step);
  if (const Json& choice = member(g, "feat_choice"); !choice.is_null()) {
    offer_feat_choice(d, choice, prefix, source, step);
  }
}

// The feat's effects are applied with the feat's name as their source. With prefix "background"
// and id "tough", its choices get ids under "background/tough/". A feat whose effects grant
// further feats recurses through apply_grants.
void apply_feat(Derivation& d, const std::string& id, const std::string& prefix,
                const std::string& step) {
  const Json& feat = find(d.rules.feats, id);
  if (feat.is_null()) {
    d.problems.push_back("Unknown feat: " + id + ".");
    return;
  }
  const std::string name = feat_name(feat, id);
  // A repeat is detected by feature name rather than by id, so two feats with the same name count
  // as one.
  if (!is_repeatable(feat) && has_feature(d.character, name)) {
    d.problems.push_back("You already have the " + name + " feat; choose another.");
    return;
  }
  add_feature(d, name, feat.value("text", std::string()), member(feat, "uses"));
  apply_grants(d, member(feat, "effects"), prefix + "/" + id, name, step);
}

namespace {

// "Strength 13 or Dexterity 13" for {"STR": 13, "DEX": 13}.
std::string scores_text(const Json& minimums) {
  // Keys that ability_index does not know are shown as written; a minimum that is not an integer
  // raises the JSON library's error.
  std::string text;
  for (const auto& [key, minimum] : minimums.items()) {
    const int index = ability_index(key);
    if (!text.empty()) text += " or ";
    text += index < 0 ? key : std::string(ABILITY_NAMES[static_cast<std::size_t>(index)]);
    text += " " + std::to_string(minimum.get<int>());
  }
  return text;
}

// Any one recognised ability at or above its minimum is enough: with STR 10 and DEX 14, {"STR":
// 13, "DEX": 13} is met. Unrecognised keys never satisfy, and only an empty object passes without
// a match.
bool meets_any_score(const Character& c, const Json& minimums) {
  for (const auto& [key, minimum] : minimums.items()) {
    const int index = ability_index(key);
    if (index >= 0 && c.score(static_cast<Ability>(index)) >= minimum.get<int>()) return true;
  }
  return minimums.empty();
}

// True when the class casts spells by its Spellcasting feature at the level;
// Pact Magic is a feature of its own.
bool has_spellcasting_feature(const Derivation& d, int level) {
  // Reads the build's class, not the character's class text. A class with no spellcasting object
  // at the level, or one marked "pact", fails.
  const Json sc = class_spellcasting(find(d.rules.classes, d.build.class_), level);
  return sc.is_object() && !sc.value("pact", false);
}

}  // namespace

// The checks run in order (level, ability, spellcasting, feature), and the first failure is the
// reason returned. Ability scores come from the current character; level is used only for the
// level and spellcasting checks.
std::string unmet_prerequisite(const Derivation& d, const Json& feat, const std::string& id,
                               int level) {
  const Json& needs = member(feat, "requires");
  if (!needs.is_object()) return {};
  const std::string name = feat_name(feat, id);
  // A missing "level" counts as 0 and is always met. Requiring level 4 at level 3 gives "<name>
  // needs level 4".
  if (const int needed = needs.value("level", 0); level < needed) {
    return name + " needs level " + std::to_string(needed);
  }
  if (const Json& scores = member(needs, "ability");
      scores.is_object() && !meets_any_score(d.character, scores)) {
    return name + " needs " + scores_text(scores);
  }
  if (needs.value("spellcasting", false) && !has_spellcasting_feature(d, level)) {
    return name + " needs the Spellcasting feature";
  }
  if (const std::string feature = needs.value("feature", std::string());
      !feature.empty() && !has_feature(d.character, feature)) {
    return name + " needs the " + feature + " feature";
  }
  return {};
}

namespace {

// One option of a "choices" element with the names it goes by.
struct FeatureOption {
  std::string key;        // "id", else its "feat"
  std::string name;       // "name", else the linked feat's name, else the key
  std::string full_name;  // the choice's name, ": ", the option's name
  // Never a null pointer, since it is the address of a reference; an option without a feat points
  // at null_json().
  const Json* feat;       // the linked feat, or null_json()
};

// For choice "Fighting Style" and option {"feat": "archery"}, where that feat is named "Archery",
// this gives key "archery", name "Archery" and full name "Fighting Style: Archery". An option with
// neither "id" nor "feat" gets an empty key.
FeatureOption describe_option(const Derivation& d, const Json& option,
                              const std::string& choice_name) {
  const std::string feat_id = option.value("feat", std::string());
  const Json& feat = feat_id.empty() ? null_json() : find(d.rules.feats, feat_id);
  std::string key = option.value("id", feat_id);
  std::string name = option.value("name", feat.is_null() ? key : feat_name(feat, feat_id));
  std::string full_name = choice_name + ": " + name;
  return {std::move(key), std::move(name), std::move(full_name), &feat};
}

// The grants an option gives at later levels ("levels": {"3": {...}}), those
// up to the character's level, lowest level first.
void apply_option_levels(Derivation& d, const Json& levels, const std::string& option_id,
                         const std::string& source, const std::string& step) {
  // Only keys "1" up to the character's level are read, in ascending order. At level 5, {"3": ...,
  // "7": ...} applies "3" under option_id + "/L3" and ignores "7".
  if (!levels.is_object()) return;
  for (int level = 1; level <= d.character.level; ++level) {
    const std::string key = std::to_string(level);
    if (const Json& grants = member(levels, key); !grants.is_null()) {
      apply_grants(d, grants, option_id + "/L" + key, source, step);
    }
  }
}

}  // namespace

// Works in two passes over the options. The first builds the offered list and the refusals; the
// second re-derives each option's key and applies those whose key offer returned, in list order
// rather than pick order. The choice is named by "name", else by "id", else by an empty text.
void offer_feature_choice(Derivation& d, const Json& c, const std::string& id,
                          const std::string& source, const std::string& step) {
  const std::string choice_name = c.value("name", c.value("id", std::string()));
  const Json& option_list = member(c, "options");
  std::vector<ChoiceOption> options;
  std::vector<Refusal> refused;
  for (const Json& option : option_list) {
    // "min_level" defaults to 1, so an option without it is always eligible.
    if (option.value("min_level", 1) > d.character.level) continue;
    FeatureOption described = describe_option(d, option, choice_name);
    // A feat option is recorded under the feat's own name, not this full name, so this skip does
    // not catch it; apply_feat refuses a non-repeatable repeat instead.
    if (has_feature(d.character, described.full_name)) continue;  // taken at an earlier level
    // An option without a linked feat has no "requires" object, so it always passes.
    if (std::string why = unmet_prerequisite(d, *described.feat,
                                             option.value("feat", std::string()),
                                             d.character.level);
        !why.empty()) {
      refused.push_back({described.key, source + ": " + why + "; choose another option."});
      continue;
    }
    // The fallback is computed even when the option has its own "text", so a linked feat whose
    // "text" is not a string raises here either way.
    std::string detail = option.value("text", text_or_throw(*described.feat, "text", ""));
    options.push_back({std::move(described.key), std::move(described.name), std::move(detail), {}});
  }
  const std::vector<std::string> picks = offer(d,
                                               {.id = id,
                                                .step = step,
                                                .label = choice_name,
                                                .source = source,
                                                .noun = "option",
                                                .count = c.value("count", 1),
                                                .options = std::move(options)},
                                               refused);
  for (const Json& option : option_list) {
    FeatureOption described = describe_option(d, option, choice_name);
    if (std::find(picks.begin(), picks.end(), described.key) == picks.end()) continue;
    const std::string option_id = id + "/" + described.key;
    // Feat options take their feature name, text and effects from the feat. Other options add a
    // feature under the full name and apply their own effects and level grants with the choice's
    // source.
    if (option.contains("feat")) {
      apply_feat(d, option["feat"].get<std::string>(), option_id, step);
    } else {
      add_feature(d, described.full_name, option.value("text", std::string()),
                  member(option, "uses"));
      apply_grants(d, member(option, "effects"), option_id, source, step);
      apply_option_levels(d, member(option, "levels"), option_id, source, step);
    }
  }
}

// Pending entries are offered in the order they were queued. Each entry's picks are inserted
// before the next one is built, so a later entry refuses skills an earlier one took.
void resolve_expertise(Derivation& d) {
  for (const PendingExpertise& pending : d.pending_expertise) {
    // Expertise needs proficiency; some grants name the skills it may go to.
    const Json& from = member(pending.grant, "from");
    const std::vector<std::string> allowed = texts_of(from);
    std::vector<std::string> skills;
    for (const std::string& skill : d.character.skills) {
      // Without a "from" array, every proficient skill is a candidate; a skill named in "from" but
      // not held is never offered.
      if (!from.is_array() || std::find(allowed.begin(), allowed.end(), skill) != allowed.end()) {
        skills.push_back(skill);
      }
    }
    auto held = [&](const std::string& skill) { return d.character.expertise.contains(skill); };
    for (std::string& pick : offer_unheld(d,
                                          {.id = pending.id,
                                           .step = pending.step,
                                           .label = "Expertise",
                                           .source = pending.source,
                                           .noun = "expertise",
                                           .count = pending.grant.value("count", 1)},
                                          std::move(skills), held,
                                          pending.source + ": you already have expertise in",
                                          "skill")) {
      d.character.expertise.insert(std::move(pick));
    }
  }
}

// Nothing is offered unless effects summed a positive mastery count. The picks replace
// mastery_picks.
void offer_weapon_mastery(Derivation& d) {
  if (d.weapon_mastery <= 0) return;
  std::vector<ChoiceOption> options;
  for (std::string& name : d.rules.items_of_kind("weapons")) {
    const Json& item = find(d.rules.items, name);
    const std::string category = item.value("category", std::string());
    // A weapon qualifies when the training set holds its category or its exact name; each option's
    // detail is the weapon's "mastery" text.
    if (!d.weapon_training.contains(category) && !d.weapon_training.contains(name)) continue;
    std::string mastery = item.value("mastery", std::string());
    options.push_back({name, name, std::move(mastery), {}});
  }
  d.mastery_picks = offer(d, {.id = "class/mastery",
                              .step = "class",
                              .label = "Weapon Mastery",
                              .source = d.character.class_,
                              .noun = "weapon",
                              .count = d.weapon_mastery,
                              .options = std::move(options)});
}

}  // namespace vaun::client
