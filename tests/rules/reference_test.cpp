// The sheet against the reference: characters derived with the game's rules
// folder, every class with three species at every level, compared field by
// field with what the reference tables in reference/ say the rules give. The
// expectations are worked out from those tables alone (and the few feature
// numbers below that the tables name without quantifying), never from the
// game's rules files.
#include "rules/derive.h"

#include "rules/character.h"
#include "rules/rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::string>;

const fs::path kReference = fs::path(VAUN_TEST_DIR) / "reference";

// Reads the whole file as bytes and parses it; a file that cannot be opened leaves the stream
// empty, so the parser is handed empty text.
Json reference(std::string_view file) {
  std::ifstream in(kReference / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// Reads the five tables once, on first use, into a function-local static map, so every later call
// returns a reference that stays valid for the whole run; the name must be one of the five file
// names listed here.
const Json& table(std::string_view name) {
  // std::less<> lets find take the string_view directly, with no std::string built for each
  // lookup.
  static const std::map<std::string, Json, std::less<>> tables = [] {
    std::map<std::string, Json, std::less<>> all;
    for (const char* file :
         {"classes.json", "species.json", "feats.json", "backgrounds.json", "equipment.json"}) {
      all[file] = reference(file);
    }
    return all;
  }();
  return tables.find(name)->second;
}

// Loads the game's rules folder once for all builds; a load failure is recorded as a non-fatal
// test failure and an empty Rules is returned, so the sweep still runs and reports what it
// derives.
const Rules& game_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(fs::path(VAUN_SOURCE_DIR) / "data" / "rules", error);
    if (!loaded) ADD_FAILURE() << "game rules: " << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

// "High Elf" -> "high_elf", "Boon of Truesight" -> "boon_of_truesight".
std::string slug(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // The cast to unsigned char keeps isalnum and tolower defined for bytes above 127; each other
    // byte becomes its own underscore, so runs of them are not merged.
    out += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  }
  return out;
}

// Matches the full name exactly as ability_name gives it; an unknown name fails the test but still
// returns Str so the caller can go on.
Ability ability_called(std::string_view full_name) {
  for (Ability a : ALL_ABILITIES) {
    if (ability_name(a) == full_name) return a;
  }
  ADD_FAILURE() << "no ability " << full_name;
  return Ability::Str;
}

int average_times_two(std::string_view dice) {  // "2d6" -> 14, "1" -> 2
  // NdM averages N*(M+1)/2; doubling keeps it whole: "1d8" gives 1*9 = 9 and "1d6" gives 7, so
  // martial arts and weapon dice compare as integers.
  const auto d = dice.find('d');
  if (d == std::string_view::npos) return 2 * std::stoi(std::string(dice));
  return std::stoi(std::string(dice.substr(0, d))) *
         (std::stoi(std::string(dice.substr(d + 1))) + 1);
}

std::string signed_text(int value) {
  // Zero gives empty text, so a damage line reads "1d8" rather than "1d8+0"; a negative value
  // keeps its own minus from to_string: 3 gives "+3" and -1 gives "-1".
  return value == 0 ? "" : (value > 0 ? "+" : "") + std::to_string(value);
}

std::string lower(std::string text) {
  // Lowercases the table's damage type to match the sheet, so "Slashing" becomes "slashing".
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// What a feature gives where the tables name it without its numbers; read from
// the reference document's feature text.
struct Gift {
  std::string_view feature;
  int skills = 0;        // skill proficiencies chosen
  int expertise = 0;     // expertise chosen
  int hp_per_level = 0;  // hit points for every level once the feature is had
  int speed = 0;         // feet, while not wearing heavy armor
  // Full ability names, both raised by the same amount when the feature is gained.
  std::array<std::string_view, 2> raised{};
  // Amount added to each raised ability; zero means the feature raises no scores.
  int raise = 0;
  // Highest score this raise can reach; raise() never lowers a score that is already above it.
  int cap = 0;
};

// Looked up by exact feature name; gift_sum counts a gift once for every time its feature appears
// in features_until, so a feature listed at two levels adds its numbers twice.
constexpr Gift kGifts[] = {
    {.feature = "Primal Knowledge", .skills = 1},
    {.feature = "Bonus Proficiencies", .skills = 3},
    {.feature = "Expertise", .expertise = 2},
    {.feature = "Deft Explorer", .expertise = 1},
    {.feature = "Scholar", .expertise = 1},
    {.feature = "Draconic Resilience", .hp_per_level = 1},
    {.feature = "Fast Movement", .speed = 10},
    {.feature = "Roving", .speed = 10},
    {.feature = "Primal Champion", .raised = {"Strength", "Constitution"}, .raise = 4, .cap = 25},
    {.feature = "Body and Mind", .raised = {"Dexterity", "Wisdom"}, .raise = 4, .cap = 25},
};

// The increases of ability score improvements: one +2 or two +1, to at most 20.
constexpr int kImprovementCap = 20;

// One species as the sweep builds it: a lineage or legacy option, if any.
struct Variant {
  const Json* species;
  const Json* option;  // an option of its lineage or legacy trait, or null
};

// Expands each species into the variants the sweep cycles through, one per option of its lineage
// or legacy trait, or a single variant with a null option when it has none.
std::vector<Variant> variants() {
  std::vector<Variant> out;
  for (const Json& species : table("species.json").at("species")) {
    const Json* lineage = nullptr;
    for (const Json& trait : species.at("traits")) {
      // A trait that has both "options" and "spellcasting_ability_choice" is taken as the lineage;
      // if several traits match, the last one is used.
      if (trait.contains("options") && trait.contains("spellcasting_ability_choice")) {
        lineage = &trait;
      }
    }
    if (!lineage) {
      out.push_back({&species, nullptr});
      continue;
    }
    // The pointers point into the static table, so they stay valid for the whole test.
    for (const Json& option : (*lineage).at("options")) out.push_back({&species, &option});
  }
  return out;
}

// The class's features up to a level, class table first, then subclass.
Texts features_until(const Json& cls, int level) {
  // A feature listed at several levels appears once per listing; subclass features must carry a
  // "level" and are included from that level onward.
  Texts names;
  for (const Json& row : cls.at("levels")) {
    if (row.at("level").get<int>() > level) continue;
    for (const Json& name : row.at("features")) names.push_back(name.get<std::string>());
  }
  for (const Json& feature : cls.at("subclass").at("features")) {
    if (feature.at("level").get<int>() <= level)
      names.push_back(feature.at("name").get<std::string>());
  }
  return names;
}

// Looks only at the class table row for exactly this level, never at subclass features, so only
// class-table features can raise scores in scores(); a level with no row gives an empty list.
Texts features_at(const Json& cls, int level) {
  for (const Json& row : cls.at("levels")) {
    if (row.at("level").get<int>() == level) return row.at("features").get<Texts>();
  }
  return {};
}

// Falls back to the last row when no row has this level, so lookups above the table read its final
// row.
const Json& level_row(const Json& cls, int level) {
  for (const Json& row : cls.at("levels")) {
    if (row.at("level").get<int>() == level) return row;
  }
  return cls.at("levels").back();
}

// Starting equipment names an item alone ("Shield"), with a count and its
// plural ("4 Handaxes"), or inside a focus ("Druidic Focus (Quarterstaff)").
bool names_item(std::string_view item, std::string_view name) {
  // A name in parentheses matches anywhere, so "Druidic Focus (Quarterstaff)" names Quarterstaff.
  if (item.find("(" + std::string(name) + ")") != std::string_view::npos) return true;
  size_t digits = 0;
  while (digits < item.size() && item[digits] >= '0' && item[digits] <= '9') ++digits;
  // Strips a leading count and its space, so "4 Handaxes" is then checked as "Handaxes".
  if (digits > 0 && digits < item.size() && item[digits] == ' ') item.remove_prefix(digits + 1);
  if (!item.starts_with(name)) return false;
  const std::string_view rest = item.substr(name.size());
  // Only an exact name or a plural suffix is accepted: "Handaxes" matches "Handaxe", but "Light
  // Crossbow" does not match "Light".
  return rest.empty() || rest == "s" || rest == "es";
}

bool kit_names(const Json& items, std::string_view name) {
  return std::any_of(items.begin(), items.end(), [&](const Json& item) {
    // Entries that are not strings are skipped, so only plain item names are matched.
    return item.is_string() && names_item(item.get_ref<const std::string&>(), name);
  });
}

// The item list of the first option for that key.
const Json& option_a(const Json& entry, const char* key) { return entry.at(key).at(0).at("items"); }

std::string first_pick(const Build& build, const std::string& id) {
  auto it = build.picks.find(id);
  // An absent choice and a choice with no picks both give empty text.
  return it == build.picks.end() || it->second.empty() ? "" : it->second.front();
}

const Json* feat_for_pick(const std::string& pick) {
  for (const Json& feat : table("feats.json").at("feats")) {
    const std::string id = slug(feat.at("name").get<std::string>());
    // A pick matches its feat's slug exactly or with a suffix after an underscore; the first feat
    // in table order that matches wins.
    if (pick == id || pick.starts_with(id + "_")) return &feat;  // magic_initiate_cleric
  }
  ADD_FAILURE() << "no reference feat for " << pick;
  return nullptr;
}

// An attack line as the sheet shows it.
struct ExpectedAttack {
  std::string name;
  int bonus = 0;       // the whole attack bonus
  std::string damage;  // "1d8+3 slashing"
};

// Everything one build should show, from the tables.
struct Expected {
  Scores scores{};
  int hp_max = 0;
  int speed = 0;
  std::size_t skills = 0;
  std::size_t expertise = 0;
  Texts species_spells;  // known at this level
  Texts later_spells;    // species spells of higher levels, not known from the species yet
  std::vector<ExpectedAttack> attacks;
};

// Computes, from the tables alone, everything one build should show at one level; it holds
// references to the class, background and build, so they must outlive it.
class Sheet {
 public:
  Sheet(const Json& cls, const Variant& variant, const Json& background, const Build& build,
        int level)
      : cls_(cls), variant_(variant), background_(background), build_(build), level_(level) {}

  // Scores must come first and be stored in scores_, because mod(), the armor Strength check in
  // speed() and the attack lines all read scores_.
  Expected expected() {
    Expected e;
    e.scores = scores();
    scores_ = e.scores;
    e.hp_max = hit_points();
    e.speed = speed();
    e.skills = skills();
    e.expertise = gift_sum(&Gift::expertise);
    species_spells(e);
    attacks(e);
    return e;
  }

 private:
  int mod(Ability a) const { return ability_mod(scores_[slot(a)]); }
  int pb() const { return level_row(cls_, level_).at("proficiency_bonus").get<int>(); }
  bool has(std::string_view feature) const {
    const Texts had = features_until(cls_, level_);
    return std::find(had.begin(), had.end(), feature) != had.end();
  }
  // Adds the chosen field of every gift whose feature the class has by this level: with Expertise
  // had once, the expertise sum is 2; listed at two levels, it is 4.
  int gift_sum(int Gift::*field) const {
    int sum = 0;
    for (const std::string& feature : features_until(cls_, level_)) {
      for (const Gift& gift : kGifts) {
        if (gift.feature == feature) sum += gift.*field;
      }
    }
    return sum;
  }

  static void raise(Scores& s, Ability a, int amount, int cap) {
    std::int32_t& score = s[slot(a)];
    // Never lowers a score: 19 raised by 2 with a cap of 20 gives 20, and 21 raised by 1 with a
    // cap of 20 stays 21.
    score = std::max(score, std::min(cap, score + amount));
  }

  // A feat's own increase, to the ability the build picked for it.
  void feat_increase(Scores& s, const std::string& choice_id) const {
    const std::string pick = first_pick(build_, choice_id);
    const Json* feat = feat_for_pick(pick);
    // A feat without a null ability_score_increase (such as one with no increase) changes nothing.
    if (!feat || (*feat).at("ability_score_increase").is_null()) return;
    const Json& increase = (*feat).at("ability_score_increase");
    // The ability chosen for the feat's increase sits under its own id, the choice id, then the
    // pick, then "increase".
    const std::string ability = first_pick(build_, choice_id + "/" + pick + "/increase");
    EXPECT_FALSE(ability.empty()) << (*feat).at("name") << " raised nothing";
    if (ability.empty()) return;
    raise(s, static_cast<Ability>(ability_index(ability)), increase.at("amount").get<int>(),
          increase.at("max").get<int>());
  }

  Scores scores() const {
    Scores s{};
    // Starts from the standard array plus the background bonuses.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = build_.base[i] + build_.bonus[i];
    // Levels are replayed in order because each raise is capped against the running score.
    for (int level = 2; level <= level_; ++level) {
      const std::string prefix = "class/L" + std::to_string(level);
      for (const std::string& feature : features_at(cls_, level)) {
        if (feature == "Ability Score Improvement") {
          // A feat other than the ability score improvement taken at this level raises only
          // through its own increase.
          if (first_pick(build_, prefix + "/feat") != "ability_score_improvement") {
            feat_increase(s, prefix + "/feat");
            continue;
          }
          std::stringstream parts(first_pick(build_, prefix + "/feat/scores"));  // STR+1,DEX+1
          for (std::string part; std::getline(parts, part, ',');) {
            // Each part's first three letters name the ability and its last character is the
            // amount: "DEX+1" adds 1 to Dexterity, "STR+2" adds 2 to Strength, capped at 20.
            raise(s, static_cast<Ability>(ability_index(part.substr(0, 3))), part.back() - '0',
                  kImprovementCap);
          }
        } else if (feature == "Epic Boon") {
          feat_increase(s, prefix + "/boon");
        }
        // Gift raises ignore the improvement cap: Primal Champion takes Strength 20 to 24 under
        // its cap of 25.
        for (const Gift& gift : kGifts) {
          if (gift.feature != feature || gift.raise == 0) continue;
          for (std::string_view name : gift.raised)
            raise(s, ability_called(name), gift.raise, gift.cap);
        }
      }
    }
    return s;
  }

  int hit_points() const {
    // The hit die is stored like "d10"; dropping the first character gives 10.
    const int die = std::stoi(cls_.at("hit_die").get<std::string>().substr(1));
    int extra = gift_sum(&Gift::hp_per_level);
    for (const Json& trait : (*variant_.species).at("traits")) {
      // Species bonuses from every trait add to the class gifts; both apply from level 1.
      extra += trait.value("hp_max_bonus_per_level", 0);
    }
    const int con = mod(Ability::Con);
    int hp = std::max(1, die + con + extra);
    // Level 1 gives the full die and each later level the fixed average, each level at least 1:
    // d10 with Constitution +2 at level 3 gives 12 + 8 + 8 = 28.
    for (int level = 2; level <= level_; ++level) hp += std::max(1, die / 2 + 1 + con + extra);
    return hp;
  }

  // The class's option A armor and shield; backgrounds start with none.
  const Json* body_armor() const {
    for (const Json& armor : table("equipment.json").at("armor")) {
      if (armor.at("category") != "Shield" &&
          kit_names(option_a(cls_, "starting_equipment"), armor.at("name").get<std::string>())) {
        return &armor;
      }
    }
    return nullptr;
  }
  bool shield() const { return kit_names(option_a(cls_, "starting_equipment"), "Shield"); }

  int speed() const {
    int speed = (*variant_.species).at("speed").get<int>();
    if (variant_.option) {
      // A lineage option's level_1 speed replaces the species speed; without one, the species
      // speed stands.
      speed = variant_.option->value("level_1", Json::object()).value("speed", speed);
    }
    const Json* armor = body_armor();
    const bool heavy = armor && (*armor).at("category") == "Heavy";
    // Speed gifts apply only when the armor is not heavy.
    if (!heavy) speed += gift_sum(&Gift::speed);
    const Json& movement = level_row(cls_, level_)
                               .value("columns", Json::object())
                               .value("Unarmored Movement", Json());
    // Unarmored Movement needs neither armor nor shield from option A.
    if (movement.is_string() && !armor && !shield())
      speed += std::stoi(movement.get<std::string>());
    // Armor whose Strength requirement exceeds the Strength score costs 10 feet: a requirement of
    // 15 with Strength 14 takes 30 feet down to 20.
    if (armor && (*armor).at("strength_requirement").is_number() &&
        scores_[slot(Ability::Str)] < (*armor).at("strength_requirement").get<int>()) {
      speed -= 10;
    }
    return speed;
  }

  std::size_t skills() const {
    // The class's skill count plus each skill the background grants, plus species choices and
    // skill gifts; the total must equal the number of skills on the sheet.
    std::size_t count = cls_.at("skill_choices").at("count").get<std::size_t>() +
                        background_.at("skill_proficiencies").size();
    for (const Json& trait : (*variant_.species).at("traits")) {
      if (trait.contains("skill_choice"))
        count += trait.at("skill_choice").at("choose").get<std::size_t>();
    }
    count += static_cast<std::size_t>(gift_sum(&Gift::skills));
    // Skilled gives three skills or tools: the skills among the build's picks.
    for (const auto& [id, picks] : build_.picks) {
      if (!id.ends_with("/skilled/skills_tools")) continue;
      // Only picks equal to a skill name count; tool picks add nothing.
      for (const std::string& pick : picks) {
        if (std::any_of(SKILLS.begin(), SKILLS.end(),
                        [&](const Skill& s) { return s.name == pick; })) {
          ++count;
        }
      }
    }
    return count;
  }

  void species_spells(Expected& e) const {
    auto learn = [&](const Json& spell, int from_level) {
      // Keys that are absent come in as null and add nothing.
      if (!spell.is_string()) return;
      (from_level <= level_ ? e.species_spells : e.later_spells)
          .push_back(spell.get<std::string>());
    };
    for (const Json& trait : (*variant_.species).at("traits")) {
      for (const Json& cantrip : trait.value("cantrips", Json::array())) learn(cantrip, 1);
    }
    if (const Json* option = variant_.option) {
      learn(option->value("level_1", Json::object()).value("cantrip", Json()), 1);
      for (const Json& cantrip : option->value("cantrips", Json::array())) learn(cantrip, 1);
      for (const Json& spell : option->value("always_prepared", Json::array())) learn(spell, 1);
      // Spells from levels 3 and 5 go to later_spells until the level reaches them: at level 4,
      // the level 3 spell is known and the level 5 spell is still later.
      learn(option->value("level_3_spell", Json()), 3);
      learn(option->value("level_5_spell", Json()), 5);
    }
  }

  bool archery() const {
    // Any choice whose id contains "fighting_style" counts when "archery" is among its picks.
    for (const auto& [id, picks] : build_.picks) {
      if (id.find("fighting_style") != std::string::npos &&
          std::find(picks.begin(), picks.end(), "archery") != picks.end()) {
        return true;
      }
    }
    return false;
  }

  bool proficient(const Json& weapon) const {
    const std::string category = weapon.at("category").get<std::string>();
    const Texts props = weapon.at("properties").get<Texts>();
    auto has_prop = [&](const char* p) {
      return std::find(props.begin(), props.end(), p) != props.end();
    };
    for (const std::string& allowed :
         cls_.at("weapon_proficiencies").at("categories").get<Texts>()) {
      // Proficiency comes from an exact category match, or from a restricted entry that starts
      // with the category and " (" and names a property the weapon has, Finesse or Light.
      if (allowed == category) return true;
      if (!allowed.starts_with(category + " (")) continue;
      if (allowed.find("Finesse") != std::string::npos && has_prop("Finesse")) return true;
      if (allowed.find("Light") != std::string::npos && has_prop("Light")) return true;
    }
    return false;
  }

  // Martial Arts (a monk without armor or shield) and its die at this level.
  std::string martial_arts_die() const {
    const Json& die =
        level_row(cls_, level_).value("columns", Json::object()).value("Martial Arts", Json());
    // Empty when the level has no Martial Arts column or option A gives armor or a shield.
    return die.is_string() && !body_armor() && !shield() ? die.get<std::string>() : "";
  }

  ExpectedAttack attack(const Json& weapon) const {
    const Texts props = weapon.at("properties").get<Texts>();
    auto has_prop = [&](const char* p) {
      return std::find(props.begin(), props.end(), p) != props.end();
    };
    const bool ranged = weapon.at("type") == "Ranged";
    const std::string martial_arts = martial_arts_die();
    // A monk weapon is a melee weapon that is Simple or has the Light property, and only while
    // martial_arts_die() gives a die.
    const bool monk_weapon = !martial_arts.empty() && !ranged &&
                             (weapon.at("category") == "Simple" || has_prop("Light"));
    // Ranged weapons always use Dexterity; a Finesse weapon or a monk weapon uses it only when it
    // is strictly higher, so a tie keeps Strength.
    const bool dex =
        ranged || ((has_prop("Finesse") || monk_weapon) && mod(Ability::Dex) > mod(Ability::Str));
    const Ability ability = dex ? Ability::Dex : Ability::Str;
    std::string die = weapon.at("damage").get<std::string>();
    // The martial arts die replaces a smaller weapon die: "1d6" (7) beats "1d4" (5).
    if (monk_weapon && average_times_two(martial_arts) > average_times_two(die)) die = martial_arts;
    // The bonus adds proficiency only for a proficient weapon, and 2 for a ranged weapon when
    // Archery is picked.
    const int bonus =
        mod(ability) + (proficient(weapon) ? pb() : 0) + (ranged && archery() ? 2 : 0);
    return {
        weapon.at("name").get<std::string>(), bonus,
        die + signed_text(mod(ability)) + " " + lower(weapon.at("damage_type").get<std::string>())};
  }

  void attacks(Expected& e) const {
    // Weapons are checked in equipment table order and kept when the class's option A or the
    // background's first equipment option names them.
    for (const Json& weapon : table("equipment.json").at("weapons")) {
      const std::string name = weapon.at("name").get<std::string>();
      if (kit_names(option_a(cls_, "starting_equipment"), name) ||
          kit_names(background_.at("equipment_options").at(0).at("items"), name)) {
        e.attacks.push_back(attack(weapon));
      }
    }
    const std::string martial_arts = martial_arts_die();
    // Unarmed strikes use Dexterity only with a martial arts die and a higher Dexterity score.
    const Ability ability = !martial_arts.empty() && mod(Ability::Dex) > mod(Ability::Str)
                                ? Ability::Dex
                                : Ability::Str;
    // Without a die the strike deals 1 plus the modifier: one number, never below 0.
    const std::string damage =
        martial_arts.empty() ? std::to_string(std::max(0, 1 + mod(ability))) : martial_arts + signed_text(mod(ability));
    // Unarmed strikes always add the proficiency bonus.
    e.attacks.push_back({"Unarmed Strike", mod(ability) + pb(), damage + " bludgeoning"});
  }

  const Json& cls_;
  Variant variant_;
  const Json& background_;
  const Build& build_;
  int level_;
  // Filled by expected() before any method that reads mod().
  Scores scores_{};
};

// The build the sweep derives: the standard array with the class's primary
// ability first and Constitution next, the background's bonus on the primary
// ability when it allows, the lineage or legacy picked, option A kits.
Build starting_build(const Json& cls, const Variant& variant, const Json& background) {
  Build build;
  build.class_ = slug(cls.at("name").get<std::string>());
  build.species = slug((*variant.species).at("name").get<std::string>());
  build.background = slug(background.at("name").get<std::string>());
  build.name = "Reference";
  // Only the first listed primary ability counts.
  const Ability primary = ability_called(cls.at("primary_ability").at(0).get<std::string>());
  std::vector<Ability> order{primary};
  if (primary != Ability::Con) order.push_back(Ability::Con);
  for (Ability a : ALL_ABILITIES) {
    if (std::find(order.begin(), order.end(), a) == order.end()) order.push_back(a);
  }
  // The primary ability takes the first standard array value, Constitution the next (unless it is
  // the primary), and the rest follow in ALL_ABILITIES order.
  for (std::size_t i = 0; i < order.size(); ++i) build.base[slot(order[i])] = STANDARD_ARRAY[i];
  std::vector<Ability> allowed;
  for (const Json& name : background.at("ability_scores"))
    allowed.push_back(ability_called(name.get<std::string>()));
  // When the background allows the primary ability, it gets +2 and the first other allowed ability
  // +1; otherwise each allowed ability gets +1.
  if (std::find(allowed.begin(), allowed.end(), primary) != allowed.end()) {
    build.bonus[slot(primary)] = 2;
    for (Ability a : allowed) {
      if (a != primary) {
        build.bonus[slot(a)] = 1;
        break;
      }
    }
  } else {
    for (Ability a : allowed) build.bonus[slot(a)] = 1;
  }
  if (variant.option) {
    // The species choice that offers the option by its name.
    const std::string option = slug((*variant.option).at("name").get<std::string>());
    // Derives the build as it stands to find the species choices, then picks the option in every
    // species choice that offers a value equal to its slug.
    for (const Choice& choice : derive(game_rules(), build, std::nullopt, nullptr).choices) {
      if (choice.step != "species") continue;
      for (const ChoiceOption& o : choice.options) {
        if (o.value == option) build.picks[choice.id] = {option};
      }
    }
    EXPECT_FALSE(build.picks.empty()) << "no species choice offers " << option;
  }
  return build;
}

// The failure label: class, species, background and level, plus each species pick.
std::string context(const Build& build) {
  std::string text = build.class_ + " " + build.species + " " + build.background + " level " +
                     std::to_string(build.level);
  for (const auto& [id, picks] : build.picks) {
    if (id.starts_with("species/")) text += " " + id + "=" + (picks.empty() ? "" : picks[0]);
  }
  return text;
}

// Gives the first attack with that name, or null when there is none.
const Attack* attack_named(const Character& c, const std::string& name) {
  for (const Attack& attack : c.attacks) {
    if (attack.name == name) return &attack;
  }
  return nullptr;
}

bool knows(const Character& c, const std::string& spell, std::string_view from) {
  return std::any_of(c.spells.begin(), c.spells.end(), [&](const SpellEntry& s) {
    // An empty source matches any spell of that name; otherwise the entry's meta must end with the
    // source text.
    return s.name == spell && (from.empty() || s.meta.ends_with(from));
  });
}

void compare(const Character& c, const Expected& e, const std::string& where) {
  EXPECT_EQ(c.abilities, e.scores) << where;
  EXPECT_EQ(c.hp_max, e.hp_max) << where;
  EXPECT_EQ(c.speed, e.speed) << where;
  EXPECT_EQ(c.skills.size(), e.skills) << where;
  EXPECT_EQ(c.expertise.size(), e.expertise) << where;
  for (const std::string& spell : e.species_spells) {
    EXPECT_TRUE(knows(c, spell, "")) << where << ": " << spell;
  }
  for (const std::string& spell : e.later_spells) {
    // Only the species is checked as a source, so the same spell known from another source does
    // not fail the test.
    EXPECT_FALSE(knows(c, spell, c.species)) << where << ": " << spell << " too early";
  }
  for (const ExpectedAttack& want : e.attacks) {
    const Attack* got = attack_named(c, want.name);
    // ASSERT_NE returns from compare, so the remaining attacks go unchecked once one is missing.
    ASSERT_NE(got, nullptr) << where << ": no " << want.name;
    EXPECT_EQ(c.attack_bonus(*got), want.bonus) << where << ": " << want.name;
    EXPECT_EQ(c.damage_text(*got), want.damage) << where << ": " << want.name;
  }
}

TEST(ReferenceSweep, EveryClassWithThreeSpeciesAtEveryLevelMatchesTheReference) {
  const std::vector<Variant> all = variants();
  const Json& classes = table("classes.json").at("classes");
  const Json& backgrounds = table("backgrounds.json").at("backgrounds");
  // The sweep expects twelve classes in the reference.
  ASSERT_EQ(classes.size(), 12u);
  ASSERT_GE(all.size(), 14u);  // nine species, lineages and legacies apart
  std::set<std::size_t> variants_seen;
  for (std::size_t c = 0; c < classes.size(); ++c) {
    for (std::size_t s = 0; s < 3; ++s) {
      // Three species per class, in turn, so that every variant comes round.
      const std::size_t v = (3 * c + s) % all.size();
      variants_seen.insert(v);
      const Variant& variant = all[v];
      // The background also rotates with class and species, so it differs from one run to the
      // next.
      const Json& background = backgrounds[(c + s) % backgrounds.size()];
      Build build = starting_build(classes[c], variant, background);
      for (int level = 1; level <= 20; ++level) {
        build.level = level;
        const FilledBuild filled = autofill_and_derive(game_rules(), build, std::nullopt);
        // The filled build replaces the old one, so picks made at one level carry over to the
        // next.
        build = filled.build;
        const std::string where = context(build);
        ASSERT_THAT(filled.derived.problems, testing::IsEmpty()) << where;
        Sheet sheet(classes[c], variant, background, build, level);
        compare(filled.derived.character, sheet.expected(), where);
        // HasFailure covers the whole test, so the sweep stops after the first level with any
        // mismatch.
        if (HasFatalFailure() || testing::Test::HasFailure())
          return;  // one mismatch is enough to read
      }
    }
  }
  // Checks that the rotation reached every species, lineage and legacy.
  EXPECT_EQ(variants_seen.size(), all.size()) << "a species, lineage or legacy left out";
}

}  // namespace
}  // namespace vaun::client
