/*
 * Tests the equipment catalogue and what derivation does with gear: how catalogue entries get
 * their sections, kinds and lookup names; how find_item and items_of_kind resolve text; how
 * add_item and add_catalogue_item fill an inventory; and how compute_armor_class and
 * make_weapon_attacks read the inventory, scores and training. Gear describes one setup with
 * designated initialisers, and Derived applies it to a Derivation over the fixture rules, so the
 * armor and weapon steps can be called on their own without a full derive. PrintTo lets gtest
 * print an Attack when an ElementsAre match fails.
 */
#include "rules/equipment.h"

#include "fixture.h"
#include "rules/build.h"
#include "rules/derivation.h"
#include "rules/rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vaun::client {

// Defined in the library's namespace so gtest finds it through argument-dependent lookup; the
// ability is shown by its key, and notes are quoted so an empty note stays visible.
void PrintTo(const Attack& a, std::ostream* out) {
  *out << "{" << a.name << ", " << ability_key(a.ability) << ", "
       << (a.proficient ? "proficient" : "not proficient") << ", " << a.damage << " "
       << a.damage_type << ", \"" << a.notes << "\"}";
}

namespace {

using test::fixture_rules;
using testing::ElementsAre;
using testing::HasSubstr;

using Names = std::vector<std::string>;

TEST(Catalogue, ItemKinds) {
  struct Case {
    const char* item;
    const char* section;
    Names kinds;
  };
  // Kinds start with the section, then the category, kind and group in that order, each
  // lower-cased and followed by its longer name where it has one, such as musical instrument or
  // holy symbol. A category that is not text, a null kind or an empty item adds nothing beyond the
  // section.
  const Case cases[] = {
      {R"({"category": "Artisan"})", "tools", {"tools", "artisan", "artisan's tools"}},
      {R"({"category": "martial", "kind": "ranged"})", "weapons", {"weapons", "martial", "ranged"}},
      {R"({"group": "Holy", "kind": "Gaming"})", "focuses",
       {"focuses", "gaming", "gaming set", "holy", "holy symbol"}},
      {R"({"category": "Instrument", "group": "Druidic"})", "tools",
       {"tools", "instrument", "musical instrument", "druidic", "druidic focus"}},
      {R"({"category": 5, "kind": null})", "gear", {"gear"}},
      {R"({})", "packs", {"packs"}},
  };
  for (const Case& k : cases) EXPECT_EQ(item_kinds(Json::parse(k.item), k.section), k.kinds) << k.item;
}

TEST(Catalogue, StoresSectionsKindsNamesAndAliases) {
  const Rules& rules = fixture_rules();
  const Json& lute = rules.items.at("Lute");
  // Each stored item carries its section and kinds under underscore keys. item_names maps
  // lower-case names and aliases to the stored name, so "holy symbol (amulet)" and "holy symbol"
  // both lead to Amulet.
  EXPECT_EQ(lute["_section"], "tools");
  EXPECT_EQ(lute["_kinds"], Json::parse(R"(["tools", "instrument", "musical instrument"])"));
  EXPECT_EQ(rules.item_names.at("lute"), "Lute");
  EXPECT_EQ(rules.item_names.at("holy symbol (amulet)"), "Amulet");
  EXPECT_EQ(rules.item_names.at("holy symbol"), "Amulet");
  EXPECT_EQ(rules.items.at("Orb")["_kinds"],
            Json::parse(R"(["focuses", "arcane", "arcane focus"])"));
}

TEST(Catalogue, LaterItemsAndAliasesReplaceEarlierOnes) {
  Rules rules;
  // Rope appears in gear and again in tools, and the later entry replaces the first. The aliases
  // Line and line clash once lower-cased, and Cord, added later, takes the name. An item with no
  // name is stored under the empty name.
  add_equipment_catalogue(rules, Json::parse(R"({
      "gear": [{"name": "Rope", "aliases": ["Line"]}, {"name": "Cord", "aliases": ["line"]}],
      "tools": [{"name": "Rope", "category": "Artisan"}, {"aliases": ["Nameless"]}]})"));
  EXPECT_EQ(rules.items.at("Rope")["_section"], "tools");
  EXPECT_EQ(rules.item_names.at("line"), "Cord");
  EXPECT_EQ(rules.item_names.at("nameless"), "");
  EXPECT_TRUE(rules.items.contains(""));
  // An alias that is not text throws Json::type_error instead of being skipped.
  EXPECT_THROW(add_equipment_catalogue(rules, Json::parse(R"({"gear": [{"aliases": [2]}]})")),
               Json::type_error);
}

TEST(Catalogue, FindItem) {
  const Rules& rules = fixture_rules();
  const std::pair<const char*, const char*> cases[] = {
      {"Dagger", "Dagger"},
      {"dagger", "Dagger"},
      {"CHAIN MAIL", "Chain Mail"},
      {"Plate", "Plate Armor"},                // alias
      {"Holy Symbol", "Amulet"},               // alias, before the " (" rule
      {"holy symbol (amulet)", "Amulet"},      // alias holding " ("
      {"Rations (1 day)", "Rations"},          // alias holding " ("
      {"Arrows (20)", "Arrows"},               // count in parentheses
      {"Arrow (20)", "Arrows"},                // then the alias
      {"Dagger, silvered", "Dagger"},          // part before the comma
      {"Rope, hempen (50 feet)", "Rope"},      // " (" first, then the comma
      {"Lute (fine), with case", "Lute"},      // " (" wins over a later comma
      {"Unknown", nullptr},
      {"Unknown (x), Dagger", nullptr},        // no comma rule after a " (" cut
      {"", nullptr},
  };
  for (auto [name, found] : cases) {
    // find_item returns a reference into rules.items, checked by address, or a null Json when
    // nothing matches. Lookup ignores case and tries aliases on the full text before cutting at
    // the first " (". It then cuts at the first comma of what remains, so the comma after "Unknown
    // (x)" is never seen.
    const Json& item = rules.find_item(name);
    if (found) {
      EXPECT_EQ(&item, &rules.items.at(found)) << name;
    } else {
      EXPECT_TRUE(item.is_null()) << name;
    }
  }
}

TEST(Catalogue, ItemsOfKind) {
  const Rules& rules = fixture_rules();
  // A description joins kinds with " or ", and the result holds every matching item name once,
  // sorted. A trailing space, as in "artisan's tools ", or an unknown kind matches nothing.
  const std::pair<const char*, Names> cases[] = {
      {"Artisan's Tools", {"Calligrapher's Supplies", "Smith's Tools"}},
      {"artisan's tools or musical instrument",
       {"Calligrapher's Supplies", "Flute", "Lute", "Smith's Tools"}},
      {"gaming set", {"Dice Set", "Playing Card Set"}},
      {"holy symbol or arcane focus", {"Amulet", "Orb", "Wand"}},
      {"ranged", {"Longbow", "Shortbow", "Sling"}},
      {"armor or heavy or shield",  // every armour once
       {"Chain Mail", "Chain Shirt", "Leather Armor", "Plate Armor", "Scale Mail", "Shield",
        "Splint Armor", "Studded Leather Armor"}},
      {"packs", {"Dungeoneer's Pack", "Explorer's Pack", "Scholar's Pack"}},
      {"martial or simple or weapons", rules.items_of_kind("weapons")},
      {"artisan's tools ", {}},
      {"dragons", {}},
  };
  for (const auto& [description, names] : cases) {
    EXPECT_EQ(rules.items_of_kind(description), names) << description;
  }
  // The fixture holds 13 weapons, the list the martial-or-simple case must equal.
  EXPECT_EQ(rules.items_of_kind("weapons").size(), 13u);
}

TEST(Inventory, AddItemMergesTheSameNameAndNote) {
  Character c;
  add_item(c, "Dagger", 2, "");
  add_item(c, "Dagger", 2, "");
  // Entries merge only when both name and note match, so the silvered dagger stays on its own
  // line.
  add_item(c, "Dagger", 1, "silvered");
  add_item(c, "Torch", 1, "");
  EXPECT_EQ(c.inventory, (std::vector<InventoryItem>{
                             {"Dagger", 4, ""}, {"Dagger", 1, "silvered"}, {"Torch", 1, ""}}));
}

TEST(Inventory, PacksAddTheirContentsTimesTheQuantity) {
  const Rules& rules = fixture_rules();
  Character c;
  // The pack line takes no note, and each content line is the pack's count times 2 with a note
  // naming the pack; 10 rations a pack give 20.
  add_catalogue_item(c, rules.find_item("Explorer's Pack"), 2, "ignored for packs");
  // This torch has an empty note, so it does not merge with the 20 from the packs.
  add_catalogue_item(c, rules.find_item("Torch"), 1, "");
  const std::string in = "in the Explorer's Pack";
  EXPECT_EQ(c.inventory, (std::vector<InventoryItem>{{"Explorer's Pack", 2, ""},
                                                     {"Backpack", 2, in},
                                                     {"Bedroll", 2, in},
                                                     {"Rations", 20, in},
                                                     {"Rope", 2, in},
                                                     {"Tinderbox", 2, in},
                                                     {"Torch", 20, in},
                                                     {"Waterskin", 2, in},
                                                     {"Torch", 1, ""}}));
}

TEST(Inventory, CatalogueItemsGoUnderTheirFirstAliasWithTheNote) {
  const Rules& rules = fixture_rules();
  Character c;
  // An item is stored under its first alias when it has one, so the Amulet becomes Holy Symbol
  // (Amulet) and Leather Armor becomes Leather; Book keeps its own name, with the note.
  add_catalogue_item(c, rules.find_item("holy symbol"), 1, "");
  add_catalogue_item(c, rules.find_item("Book"), 1, "prayers");
  add_catalogue_item(c, rules.find_item("Leather Armor"), 1, "");
  EXPECT_EQ(c.inventory, (std::vector<InventoryItem>{
                             {"Holy Symbol (Amulet)", 1, ""}, {"Book", 1, "prayers"},
                             {"Leather", 1, ""}}));
}

// A derivation over the fixture rules with a given inventory and scores.
struct Gear {
  // Names added to the inventory one of each, as carried text.
  Names inventory{};
  // All 10 by default, so every modifier is 0 unless a case sets scores.
  Scores scores{10, 10, 10, 10, 10, 10};
  // Training names as the derivation stores them: armor categories such as light or shields,
  // weapon categories, or single weapon names.
  Names armor{};
  Names weapons{};
  // Abilities added by Unarmored Defense; an empty list means the character has none.
  std::vector<Ability> unarmored{};
  // Whether a shield still counts alongside Unarmored Defense.
  bool unarmored_shield = true;
  // Added to AC only while armor is worn.
  int armored_bonus = 0;
  // Weapons whose mastery property the attack notes name.
  Names mastery{};
};

struct Derived {
  Build build;
  // Members are initialised in declaration order, so build exists before d is made from it.
  Derivation d{fixture_rules(), build};
  // Applies the setup straight to the derivation state, replacing the scores and adding training,
  // so no build needs deriving first.
  explicit Derived(const Gear& s) {
    for (const std::string& name : s.inventory) add_item(d.character, name, 1, "");
    d.character.abilities = s.scores;
    d.armor_training.insert(s.armor.begin(), s.armor.end());
    d.weapon_training.insert(s.weapons.begin(), s.weapons.end());
    d.unarmored_defense = s.unarmored;
    d.unarmored_shield = s.unarmored_shield;
    d.ac_armored_bonus = s.armored_bonus;
    d.mastery_picks = s.mastery;
  }
};

TEST(ArmorClass, ArmourShieldUnarmoredDefenseAndTraining) {
  const Names all = {"light", "medium", "heavy", "shields"};
  const std::string kUntrained =
      " Untrained in it: Disadvantage on every D20 Test using Strength or Dexterity, and no "
      "spellcasting.";
  // DEX 14 is +2 and DEX 18 is +4; with no armor, AC is 10 plus DEX, so 12.
  const Scores dex14{10, 14, 10, 10, 10, 10};
  const Scores dex18{10, 18, 10, 10, 10, 10};
  // With DEX 14 and CON 16, Unarmored Defense gives 10+2+3=15.
  const Scores monk{10, 14, 16, 10, 10, 10};  // DEX 14, CON 16
  struct Case {
    const char* what;
    Gear setup;
    int ac;
    std::string note;
  };
  // Chain Mail is 16 and takes the full DEX modifier, and a trained shield adds 2. Untrained armor
  // still counts, with its penalty noted, but an untrained shield adds nothing. Armor the
  // character is trained in is worn before a better untrained one, and among trained armor the
  // higher base wins: plate's 18 plus 2 is 20. Chain Shirt's 13 caps DEX at +2 but keeps -1, and
  // Splint's 17 ignores DEX either way.
  const Case cases[] = {
      {"nothing", {.scores = dex14}, 12, "No armor."},
      {"chain mail and shield", {.inventory = {"Chain Mail", "Shield"}, .armor = all}, 18,
       "Chain Mail and Shield."},
      {"heavy armour has no cap", {.inventory = {"Chain Mail"}, .scores = dex14, .armor = all},
       18, "Chain Mail."},
      // Armour worn without training still counts, with its penalties named.
      {"no heavy training",
       {.inventory = {"Chain Mail", "Shield"}, .scores = dex14, .armor = {"shields"}}, 20,
       "Chain Mail and Shield." + kUntrained},
      {"no training at all", {.inventory = {"Chain Mail", "Shield"}, .scores = dex14}, 18,
       "Chain Mail." + kUntrained + " Untrained with the Shield: no bonus."},
      {"trained armour before a better untrained one",
       {.inventory = {"Plate", "Leather Armor"}, .scores = dex14, .armor = {"light"}}, 13,
       "Leather Armor."},
      {"an untrained shield alone", {.inventory = {"Shield"}, .scores = dex14}, 12,
       "No armor. Untrained with the Shield: no bonus."},
      {"medium armour caps DEX", {.inventory = {"Chain Shirt"}, .scores = dex18, .armor = all},
       15, "Chain Shirt."},
      {"a cap of 0", {.inventory = {"Splint Armor"}, .scores = dex14, .armor = all}, 17,
       "Splint Armor."},
      {"a cap of 0 takes no penalty either",
       {.inventory = {"Splint Armor"}, .scores = {10, 8, 10, 10, 10, 10}, .armor = all}, 17,
       "Splint Armor."},
      {"medium armour keeps a penalty",
       {.inventory = {"Chain Shirt"}, .scores = {10, 8, 10, 10, 10, 10}, .armor = all}, 12,
       "Chain Shirt."},
      {"light armour has no cap", {.inventory = {"Leather Armor"}, .scores = dex18, .armor = all},
       15, "Leather Armor."},
      {"the higher base wins",
       {.inventory = {"Leather", "Plate", "Chain Mail"}, .scores = dex14, .armor = all}, 20,
       "Plate Armor."},
      {"armoured bonus",
       {.inventory = {"Chain Mail"}, .scores = dex14, .armor = all, .armored_bonus = 1}, 19,
       "Chain Mail."},
      {"armoured bonus needs armour", {.scores = dex14, .armor = all, .armored_bonus = 1}, 12,
       "No armor."},
      {"unarmored defense", {.scores = monk, .unarmored = {Ability::Con}}, 15,
       "Unarmored Defense."},
      // A shield ends an Unarmored Defense that allows none.
      {"unarmored defense, shield off",
       {.inventory = {"Shield"}, .scores = monk, .armor = all, .unarmored = {Ability::Con},
        .unarmored_shield = false},
       14, "No armor and Shield."},
      {"unarmored defense, untrained shield off",
       {.inventory = {"Shield"}, .scores = monk, .unarmored = {Ability::Con},
        .unarmored_shield = false},
       12, "No armor. Untrained with the Shield: no bonus."},
      {"unarmored defense, shield on",
       {.inventory = {"Shield"}, .scores = monk, .armor = all, .unarmored = {Ability::Con}}, 17,
       "Unarmored Defense and Shield."},
      {"unarmored defense under armour",
       {.inventory = {"Leather Armor"}, .scores = monk, .armor = all, .unarmored = {Ability::Con}},
       13, "Leather Armor."},
      {"two abilities", {.scores = monk, .unarmored = {Ability::Con, Ability::Dex}}, 17,
       "Unarmored Defense."},
  };
  // Listing DEX under Unarmored Defense adds its +2 again, giving 17. A shield adds 2 when
  // allowed; when not allowed, a trained shield still counts on plain unarmored AC, 10+2+2=14.
  // Worn armor replaces Unarmored Defense.
  for (const Case& k : cases) {
    Derived derived(k.setup);
    compute_armor_class(derived.d);
    EXPECT_EQ(derived.d.character.ac, k.ac) << k.what;
    EXPECT_EQ(derived.d.character.ac_note, k.note) << k.what;
  }
}

TEST(WeaponAttacks, AbilityProficiencyAndNotes) {
  const Scores even{16, 16, 10, 10, 10, 10};
  const Scores nimble{16, 17, 10, 10, 10, 10};
  const Scores nimbler{16, 18, 10, 10, 10, 10};
  const Scores strong{18, 8, 10, 10, 10, 10};
  struct Case {
    const char* what;
    Gear setup;
    Attack attack;
  };
  // A finesse weapon compares the STR and DEX modifiers and takes DEX only when DEX is higher, and
  // a ranged weapon uses DEX even against STR 18. Proficiency needs the weapon's category or its
  // own name in training, matched with exact case, so "Simple" does not cover the club.
  const Case cases[] = {
      {"finesse tie uses STR", {.inventory = {"Rapier"}, .scores = even, .weapons = {"martial"}},
       {"Rapier", Ability::Str, true, "1d8", "piercing", "Finesse."}},
      // DEX 17 against STR 16 might look like DEX, but the rule compares modifiers:
      // 16 and 17 both give +3, and a tie gives STR.
      {"finesse, DEX 17 ties", {.inventory = {"Rapier"}, .scores = nimble, .weapons = {"martial"}},
       {"Rapier", Ability::Str, true, "1d8", "piercing", "Finesse."}},
      {"finesse with better DEX",
       {.inventory = {"Rapier"}, .scores = nimbler, .weapons = {"martial"}},
       {"Rapier", Ability::Dex, true, "1d8", "piercing", "Finesse."}},
      {"ranged always DEX", {.inventory = {"Longbow"}, .scores = strong, .weapons = {"simple"}},
       {"Longbow", Ability::Dex, false, "1d8", "piercing",
        "Ammunition, Heavy, Two-Handed, range 150/600."}},
      {"mastery pick",
       {.inventory = {"Dagger"}, .scores = even, .weapons = {"simple"}, .mastery = {"Dagger"}},
       {"Dagger", Ability::Str, true, "1d4", "piercing",
        "Finesse, Light, Thrown, range 20/60. Mastery: Nick."}},
      {"no properties, mastery", {.inventory = {"Flail"}, .scores = even, .mastery = {"Flail"}},
       {"Flail", Ability::Str, false, "1d8", "bludgeoning", "Mastery: Sap."}},
      {"no properties", {.inventory = {"Flail"}, .scores = even},
       {"Flail", Ability::Str, false, "1d8", "bludgeoning", ""}},
      {"range already named", {.inventory = {"Sling"}, .scores = even, .weapons = {"simple"}},
       {"Sling", Ability::Dex, true, "1d4", "bludgeoning", "Ammunition, Range 30/120."}},
      {"range only", {.inventory = {"Javelin"}, .scores = even, .weapons = {"Javelin"}},
       {"Javelin", Ability::Str, true, "1d6", "piercing", "Thrown, range 30/120."}},
      {"trained by name as carried", {.inventory = {"club"}, .scores = even, .weapons = {"club"}},
       {"club", Ability::Str, true, "1d4", "bludgeoning", "Light."}},
      {"category is case-sensitive",
       {.inventory = {"Club"}, .scores = even, .weapons = {"Simple"}},
       {"Club", Ability::Str, false, "1d4", "bludgeoning", "Light."}},
  };
  // Notes join the properties with commas, add the range unless a property already names it, then
  // add the mastery when the weapon is picked; a weapon with none of these has an empty note. A
  // weapon carried as "club" keeps that name on its attack.
  for (const Case& k : cases) {
    Derived derived(k.setup);
    make_weapon_attacks(derived.d);
    EXPECT_THAT(derived.d.character.attacks, ElementsAre(k.attack)) << k.what;
  }
}

TEST(WeaponAttacks, OnlyLooseWeaponsBecomeAttacks) {
  // Chain Mail and Torch are not weapons, Unknown Blade is not in the catalogue, and the dagger
  // noted as in the Explorer's Pack is packed away, so only the Greatsword becomes an attack.
  Derived derived(Gear{.inventory = {"Chain Mail", "Torch", "Greatsword", "Unknown Blade"}});
  add_item(derived.d.character, "Dagger", 2, "in the Explorer's Pack");
  add_catalogue_item(derived.d.character, fixture_rules().find_item("Explorer's Pack"), 1, "");
  make_weapon_attacks(derived.d);
  compute_armor_class(derived.d);
  ASSERT_EQ(derived.d.character.attacks.size(), 1u);
  EXPECT_EQ(derived.d.character.attacks[0].name, "Greatsword");
  // Gear gives no weapon training here, so the attack is not proficient.
  EXPECT_FALSE(derived.d.character.attacks[0].proficient);
  EXPECT_EQ(derived.d.character.ac, 16);  // the loose chain mail, worn untrained
  EXPECT_THAT(derived.d.character.ac_note, testing::StartsWith("Chain Mail. Untrained in it"));
}

TEST(WeaponAttacks, APropertyThatIsNotATextRaises) {
  Rules rules;
  // A one-item catalogue is built here so the weapon's non-text property reaches
  // make_weapon_attacks.
  add_equipment_catalogue(rules, Json::parse(R"({"weapons": [{"name": "Odd", "properties": [1]}]})"));
  Build build;
  Derivation d(rules, build);
  add_item(d.character, "Odd", 1, "");
  try {
    make_weapon_attacks(d);
    ADD_FAILURE() << "no error";
  } catch (const Json::type_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("type must be string, but is number"));
  }
}

}  // namespace
}  // namespace vaun::client
