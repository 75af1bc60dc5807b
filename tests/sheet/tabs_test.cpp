// What the tabs decide to show: condition notes, weapon properties, saving throw
// and skill rows with their marks, training, spellcasting numbers, spell groups,
// places and people, coins; and that the glossary explains every word they look up.
#include "sheet/tabs.h"

#include "common/files.h"
#include "common/json.h"
#include "sheet_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

// Two spaces, a middle dot in UTF-8, and two spaces, the same separator the tabs put between parts
// of a line.
#define DOT "  \xC2\xB7  "

// A note reads as its source with a capital first letter, then its timing.
TEST(ConditionNote, SourceAndTiming) {
  Character c;
  c.condition_notes = {
      {"Poisoned", "cursed blade", "", 600},
      {"Prone", "", "LONG Rest", -1},
      {"Charmed", "", "short rest", -1},
      {"Frightened", "a banshee's wail", "", -1},
      {"Blinded", "", "until the fog lifts", -1},
      {"Poisoned", "a second note", "", 700},
  };
  struct Case {
    const char* condition;
    int minute;
    std::string note;
  };
  // Minute 570 against an ending of 600 gives "for about 30 minutes". Only the first "Poisoned"
  // note is used, so the one ending at 700 never yields 130. A "until" of "LONG Rest" comes out
  // lower-cased as "Until a long rest". With no clock (-1), the timing is dropped.
  const std::vector<Case> cases = {
      {"Poisoned", 570, "Cursed blade" DOT "for about 30 minutes"},  // the first note of that name
      {"Poisoned", -1, "Cursed blade"},                               // no clock: its (empty) "until"
      {"Prone", 570, "Until a long rest"},
      {"Charmed", 570, "Until a short rest"},
      {"Frightened", 570, "A banshee's wail"},
      {"Blinded", 570, "Until the fog lifts"},
      {"poisoned", 570, ""},  // names match exactly
      {"Stunned", 570, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(condition_note(c, k.condition, k.minute), k.note) << k.condition << " " << k.minute;
}

// Each known word becomes a bold line followed by its glossary text, looked up lower-cased with
// its punctuation kept ("mastery:", "sap."). "(1d10)." has no entry, so it adds nothing.
TEST(Properties, EachWordOnceInTheGlossarysWords) {
  test::sheet_page();
  const ui::Glossary& g = ui::Glossary::get();
  const std::string sword = properties_text("Versatile (1d10). Mastery: Sap.");
  EXPECT_EQ(sword, "**Versatile** " + g.lookup("properties", "versatile") + "\n**Mastery:** " +
                       g.lookup("properties", "mastery:") + "\n**Sap.** " + g.lookup("properties", "sap."));
  const std::string dagger = properties_text("Finesse, Light, Thrown, range 20/60. Light");
  // The trailing "Light" adds no second line: the first "**Light," is also the last line beginning
  // with "**Light".
  EXPECT_EQ(dagger.find("**Light,**"), dagger.rfind("**Light")) << "a repeated word is explained once";
  EXPECT_NE(dagger.find("**Finesse,**"), std::string::npos);
  EXPECT_NE(dagger.find("**range**"), std::string::npos);
  // Text with no glossary words, or no text at all, gives an empty string.
  EXPECT_EQ(properties_text("a plain old stick"), "");
  EXPECT_EQ(properties_text(""), "");
}

// The fighter's scores 16, 14, 14, 8, 12, 10 give modifiers +3, +2, +2, -1, +1, +0. Level 5 adds
// +3 to the saved Strength and Constitution, making +6 and +5.
TEST(SheetRows, SavingThrowsInAbilityOrderWithTheirMarks) {
  test::sheet_page();
  const std::vector<SheetRow> rows = save_rows(test::fighter());
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Strength", "+6"},     {"Dexterity", "+2"}, {"Constitution", "+5"},
      {"Intelligence", "-1"}, {"Wisdom", "+1"},    {"Charisma", "+0"},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(rows[i].label, expected[i].first);
    // A true minus when the numbers font has one.
    const std::string value = rows[i].value == "\xE2\x88\x92" "1" ? "-1" : rows[i].value;
    EXPECT_EQ(value, expected[i].second);
    EXPECT_EQ(rows[i].mark, i == 0 || i == 2 ? kProficient : kUntrained);
    EXPECT_EQ(rows[i].tooltip, "**" + expected[i].first + " saving throw** " +
                                   ui::Glossary::get().lookup("abilities", expected[i].first));
  }
}

// Athletics (Str +3) + 3 gives +6 and Perception (Wis +1) + 3 gives +4. Stealth is listed through
// expertise alone: Dex +2 + 2*3 gives +8. Rows follow the order of the skill table.
TEST(SheetRows, SkillsTrainedOrAllWithProficiencyAndExpertise) {
  test::sheet_page();
  Character c = test::fighter();  // Athletics and Perception; level 5, so +3
  c.expertise = {"Stealth"};      // expertise counts double even without the skill
  const std::vector<SheetRow> trained = skill_rows(c, false);
  ASSERT_EQ(trained.size(), 3u);
  EXPECT_EQ(trained[0].label, "Athletics");
  EXPECT_EQ(trained[0].value, "+6");
  EXPECT_EQ(trained[0].mark, kProficient);
  EXPECT_EQ(trained[1].label, "Perception");
  EXPECT_EQ(trained[1].value, "+4");
  EXPECT_EQ(trained[2].label, "Stealth");
  EXPECT_EQ(trained[2].value, "+8");
  EXPECT_EQ(trained[2].mark, kExpertise);
  EXPECT_EQ(trained[0].tooltip, "**Athletics** (Strength) " + ui::Glossary::get().lookup("skills", "Athletics") + "\n" +
                                    ui::Glossary::get().lookup("terms", "proficient"));
  EXPECT_NE(trained[2].tooltip.find(ui::Glossary::get().lookup("terms", "expertise")), std::string::npos);

  // With all skills shown, every one of the 18 appears in table order, and untrained ones carry
  // only their ability modifier.
  const std::vector<SheetRow> all = skill_rows(c, true);
  ASSERT_EQ(all.size(), 18u);
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(all[i].label, SKILLS[i].name);
  EXPECT_EQ(all[0].mark, kUntrained);
  EXPECT_EQ(all[0].value, "+2") << "Acrobatics: Dexterity alone";
  EXPECT_NE(all[0].tooltip.find(ui::Glossary::get().lookup("terms", "untrained")), std::string::npos);

  EXPECT_TRUE(skill_rows(Character{}, false).empty()) << "nothing trained, nothing listed";
}

// Size comes first, then the languages joined by ", ". Each training line is split at its first ":
// "; a line without one ("Weapons simple and martial") is dropped.
TEST(SheetRows, TrainingSizeLanguagesAndLabelledLines) {
  Character c;
  c.languages = {"Common", "Elvish"};
  c.training = {"Armor: Light, medium", "Weapons simple and martial", "Tools: Smith's tools: hammer"};
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(training_rows(c), (std::vector<Row>{{"Size", "Medium"},
                                                {"Languages", "Common, Elvish"},
                                                {"Armor", "Light, medium"},
                                                {"Tools", "Smith's tools: hammer"}}));
  // A default character with its size cleared has nothing to list.
  c = Character{};
  c.size.clear();
  EXPECT_TRUE(training_rows(c).empty());
}

// DC is 8 + 3 + 4 = 15 and the attack is +3 + 4 = +7. With Charisma at 8 (-1), the DC becomes 8 +
// 3 - 1 = 10.
TEST(Spells, SaveDcAttackOrdinalsAndGroups) {
  test::sheet_page();
  Character c;
  c.level = 7;                          // proficiency +3
  c.abilities = {8, 14, 12, 18, 10, 8};  // INT +4
  c.spell_ability = Ability::Int;
  const std::vector<SheetRow> rows = spellcasting_rows(c);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].label, "Spell save DC (Intelligence)");
  EXPECT_EQ(rows[0].value, "15");
  EXPECT_EQ(rows[0].mark, kNoMark);
  EXPECT_EQ(rows[0].tooltip, ui::Glossary::get().lookup("terms", "spell save dc"));
  EXPECT_EQ(rows[1].label, "Spell attack");
  EXPECT_EQ(rows[1].value, "+7");
  EXPECT_EQ(rows[1].tooltip, ui::Glossary::get().lookup("terms", "spell attack"));
  c.spell_ability = Ability::Cha;
  EXPECT_EQ(spellcasting_rows(c)[0].value, "10");

  // Only 1, 2 and 3 themselves take st, nd and rd; 11, 21 and 0 all take th.
  for (const auto& [n, text] : std::vector<std::pair<int, std::string>>{
           {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {9, "9th"}, {11, "11th"}, {21, "21th"}, {0, "0th"}}) {
    EXPECT_EQ(ordinal(n), text);
  }

  // Groups come in level order from cantrips up. A level with no spells, here level 2, gets no
  // group, and each group keeps the order of c.spells.
  c.spells = {{"Shield", 1, "", true, ""}, {"Light", 0, "", false, ""}, {"Fireball", 3, "", true, ""},
              {"Sleep", 1, "", false, ""}};
  const std::vector<SpellGroup> groups = spell_groups(c);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].title, "Cantrips");
  EXPECT_EQ(groups[1].title, "1st level");
  EXPECT_EQ(groups[2].title, "3rd level");
  ASSERT_EQ(groups[1].spells.size(), 2u);
  EXPECT_EQ(groups[1].spells[0]->name, "Shield") << "in the order of the list";
  EXPECT_EQ(groups[1].spells[1]->name, "Sleep");
}

// Statuses match exactly. An unknown, differently cased or empty status falls back to "HEARD OF"
// in ink_faint for both parts, while "heard" itself gets an ink_dim label.
TEST(Journal, PlaceStatusesAndAttitudes) {
  namespace key = ui::key;
  struct Place {
    const char* status;
    const char* label;
    std::string_view label_colour, bar_colour;
  };
  for (const Place& p : {Place{"here", "YOU ARE HERE", "gold", "gold"}, Place{"visited", "VISITED", "weld", "weld"},
                         Place{"danger", "DANGER", "madder_text", "madder"},
                         Place{"heard", "HEARD OF", "ink_dim", "ink_faint"},
                         Place{"Here", "HEARD OF", "ink_faint", "ink_faint"},  // exact names only
                         Place{"haunted", "HEARD OF", "ink_faint", "ink_faint"}, Place{"", "HEARD OF", "ink_faint", "ink_faint"}}) {
    const PlaceStyle style = place_style(p.status);
    EXPECT_EQ(style.label, p.label) << p.status;
    EXPECT_EQ(style.label_colour.name, p.label_colour) << p.status;
    EXPECT_EQ(style.bar_colour.name, p.bar_colour) << p.status;
  }
  // An attitude is coloured by the first word it recognises, in any case, inside longer text; text
  // with none gets gold_dim.
  for (const auto& [attitude, colour] : std::vector<std::pair<std::string, std::string_view>>{
           {"Distrustful", "madder"}, {"WARY but grateful", "madder"}, {"warm, loyal", "weld"},
           {"Trusting", "weld"}, {"curious", "gold_dim"}, {"", "gold_dim"}}) {
    EXPECT_EQ(attitude_colour(attitude).name, colour) << attitude;
  }
}

// Unshortened, any int prints in full. Shortened, 5000 stays, 123456 becomes 123k, 3400000 becomes
// 3.4M, 34999999 is cut to 34M rather than rounded, and the int extremes become 2.1B and -2.1B.
TEST(Gear, CoinsShortenOnlyWhenTheyMust) {
  const std::vector<std::tuple<int, bool, std::string>> cases = {
      {0, false, "0"},          {-5, false, "-5"},       {2147483647, false, "2147483647"},
      {5000, true, "5000"},     {123456, true, "123k"},  {3400000, true, "3.4M"},
      {34999999, true, "34M"},  {2147483647, true, "2.1B"}, {INT_MIN, true, "-2.1B"},
  };
  for (const auto& [n, shorten, text] : cases) EXPECT_EQ(coin_text(n, shorten), text) << n;
}

// Every word the sheet looks up in the glossary is explained for the shipped rules:
// the terms it names, every skill, ability and condition, and every property and
// mastery of the shipped weapons.
TEST(Glossary, ExplainsEveryWordTheSheetLooksUp) {
  // Called for its side effect of loading the glossary once.
  test::sheet_page();
  const ui::Glossary& g = ui::Glossary::get();
  for (const char* term : {"hit points", "temp hp", "death saves", "hit dice", "inspiration", "armor", "initiative",
                           "speed", "proficiency", "save tile", "spell save dc", "spell attack", "slots", "expertise",
                           "proficient", "untrained", "uses", "passive perception"}) {
    EXPECT_FALSE(g.lookup("terms", term).empty()) << term;
  }
  for (const Skill& skill : SKILLS) EXPECT_FALSE(g.lookup("skills", skill.name).empty()) << skill.name;
  for (std::string_view name : ABILITY_NAMES) EXPECT_FALSE(g.lookup("abilities", name).empty()) << name;
  for (const char* condition : {"Blinded", "Charmed", "Deafened", "Exhaustion", "Frightened", "Grappled",
                                "Incapacitated", "Invisible", "Paralyzed", "Petrified", "Poisoned", "Prone",
                                "Restrained", "Stunned", "Unconscious"}) {
    EXPECT_FALSE(g.lookup("conditions", condition).empty()) << condition;
  }

  // The rules file is read from the source tree; the test stops if it is missing.
  const auto bytes = read_file(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "rules" / "equipment.json");
  ASSERT_TRUE(bytes);
  const Json equipment = parse_json(*bytes);
  ASSERT_TRUE(equipment.contains("weapons"));
  int weapons = 0;
  for (const Json& weapon : equipment["weapons"]) {
    ++weapons;
    // A weapon with no properties contributes none.
    for (const Json& property : weapon.value("properties", Json::array())) {
      const std::string name = property.get<std::string>();
      // "Versatile (1d8)" is explained by its first word.
      EXPECT_NE(properties_text(name).find("**" + name.substr(0, name.find(' ')) + "**"), std::string::npos) << name;
    }
    const std::string mastery = weapon.value("mastery", std::string());
    EXPECT_NE(properties_text("Mastery: " + mastery + ".").find("**" + mastery + ".**"), std::string::npos) << mastery;
  }
  // Guards against a file that parses but lists too few weapons to mean anything.
  EXPECT_GT(weapons, 30);
}

}  // namespace
}  // namespace vaun::client
