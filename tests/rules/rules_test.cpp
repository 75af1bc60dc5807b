/*
 * Tests load_rules and the Rules lookups against the fixture folder and against scratch folders
 * that each test changes before loading. A scratch folder starts with the fixture's files, as the
 * order lists in the duplicate test show, and each case writes or removes files and then loads
 * scratch.dir. The tests check what loads, which files are required or optional, how errors are
 * worded, which of several duplicates wins, and how level_for_xp, xp_for_level, feats_in_category
 * and spells_for answer for good, malformed and absent data.
 */
#include "rules/rules.h"

#include "fixture.h"
#include "rules/json_read.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vaun::client {
namespace {

using test::fixture_rules;
using test::kFixture;
using test::ScratchRules;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

TEST(LoadRules, LoadsTheFixtureFolder) {
  // The error is preset, so the later check shows that a successful load clears it.
  std::string error = "stale";
  auto rules = load_rules(kFixture, error);
  ASSERT_TRUE(rules) << error;
  EXPECT_EQ(error, "");
  // Class files in path order; the README.txt beside them is not a class.
  EXPECT_THAT(rules->class_order, ElementsAre("fighter", "monk", "paladin", "warlock", "wizard"));
  EXPECT_EQ(rules->classes.size(), 5u);
  EXPECT_THAT(rules->species_order, ElementsAre("human", "elf", "dwarf"));
  EXPECT_THAT(rules->background_order, ElementsAre("acolyte", "soldier", "sage", "guide"));
  // These counts match the fixture files as they stand; changing the fixture changes them.
  EXPECT_EQ(rules->feats.size(), 10u);
  EXPECT_TRUE(rules->spells.contains("Hunter's Mark"));
  EXPECT_TRUE(rules->languages.is_object());
  EXPECT_THAT(rules->monsters, testing::Contains(testing::Key("goblin warrior")));
  EXPECT_THAT(rules->magic_items, testing::Contains(testing::Key("potion of healing")));
  EXPECT_TRUE(rules->advancement.is_object());
  EXPECT_TRUE(rules->treasure.is_object());
  EXPECT_EQ(rules->items.size(), 51u);
}

TEST(LoadRules, FindReturnsTheStoredValueWithoutCopying) {
  const Rules& rules = fixture_rules();
  // The two addresses being equal shows that find returns a reference into the map itself.
  EXPECT_EQ(&find(rules.classes, "fighter"), &rules.classes.at("fighter"));
  EXPECT_EQ(find(rules.species, "elf")["name"], "Elf");
  // An unknown id or an empty name gives a null value rather than an exception.
  EXPECT_TRUE(find(rules.feats, "no_such_feat").is_null());
  EXPECT_TRUE(find(rules.spells, "").is_null());
}

TEST(LoadRules, ALaterSpellFileReplacesTheEarlierDefinition) {
  // The fixture defines Magic Missile in more than one spell file, and this checks that the later
  // file's text is the one kept.
  const Json& spell = find(fixture_rules().spells, "Magic Missile");
  EXPECT_EQ(spell["text"], "Three glowing darts of magical force.");
}

// One broken-folder case: a name for the trace, the change to make, and the error text.
struct LoadFailure {
  const char* what;
  std::function<void(const ScratchRules&)> change;
  std::function<std::string(const ScratchRules&)> expected;  // the error text, or its start
  // When true, the error must equal the text; when false, only its start is checked, because the
  // text after "path: " comes from the parser or the type checks.
  bool exact;
};

TEST(LoadRules, RequiredFilesReportWhyTheyFailed) {
  // Builds the "<path>: " start that load errors on a file carry.
  auto colon = [](const char* relative) {
    return [relative](const ScratchRules& s) { return path_utf8(s.path(relative)) + ": "; };
  };
  const LoadFailure cases[] = {
      {"missing species", [](auto& s) { s.remove("species.json"); },
       [](auto& s) { return "cannot read " + path_utf8(s.path("species.json")); }, true},
      {"missing equipment", [](auto& s) { s.remove("equipment.json"); },
       [](auto& s) { return "cannot read " + path_utf8(s.path("equipment.json")); }, true},
      {"empty classes folder",
       [](auto& s) {
         // Only .json files are removed, so the folder remains but holds no classes, which gives
         // the same message as a missing folder.
         for (const auto& entry : std::filesystem::directory_iterator(s.path("classes"))) {
           if (entry.path().extension() == ".json") std::filesystem::remove(entry.path());
         }
       },
       [](auto& s) { return "no classes in " + path_utf8(s.path("classes")); }, true},
      {"no classes folder", [](auto& s) { s.remove("classes"); },
       [](auto& s) { return "no classes in " + path_utf8(s.path("classes")); }, true},
      {"broken backgrounds", [](auto& s) { s.write("backgrounds.json", "{"); },
       colon("backgrounds.json"), false},
      {"comments are errors", [](auto& s) { s.write("feats.json", R"({"feats": [] /* no */})"); },
       colon("feats.json"), false},
      {"broken class file", [](auto& s) { s.write("classes/monk.json", "[1,"); },
       colon("classes/monk.json"), false},
      {"nested too deep",
       [](auto& s) { s.write("spells.json", std::string(65, '[') + std::string(65, ']')); },
       colon("spells.json"), false},
      {"species not an array", [](auto& s) { s.write("species.json", R"({"species": 5})"); },
       colon("species.json"), false},
      {"id not a text",
       [](auto& s) { s.write("backgrounds.json", R"({"backgrounds": [{"id": 7}]})"); },
       colon("backgrounds.json"), false},
      {"class file not an object", [](auto& s) { s.write("classes/monk.json", "[]"); },
       colon("classes/monk.json"), false},
      {"alias not a text",
       [](auto& s) { s.write("equipment.json", R"({"gear": [{"name": "Rope", "aliases": [1]}]})"); },
       colon("equipment.json"), false},
  };
  // Each case gets a fresh scratch folder, so one case's change never carries into the next, and
  // SCOPED_TRACE names the case in any failure.
  for (const LoadFailure& k : cases) {
    SCOPED_TRACE(k.what);
    ScratchRules scratch;
    k.change(scratch);
    std::string error;
    EXPECT_FALSE(load_rules(scratch.dir, error));
    if (k.exact) {
      EXPECT_EQ(error, k.expected(scratch));
    } else {
      EXPECT_THAT(error, StartsWith(k.expected(scratch)));
    }
  }
}

TEST(LoadRules, ErrorTextsCarryTheParserAndTypeMessages) {
  // Each text is written as species.json, and the error must contain that message fragment.
  const std::pair<std::string, const char*> cases[] = {
      {"{", "parse error"},
      {R"({"species": [] // no)", "parse error"},
      {std::string(65, '[') + std::string(65, ']'), "nested deeper than 64 levels"},
      {R"({"species": 5})", "cannot use value() with number"},
      {R"({"species": [{"id": 7}]})", "type must be string, but is number"},
  };
  for (auto [text, message] : cases) {
    SCOPED_TRACE(text);
    ScratchRules scratch;
    scratch.write("species.json", text);
    std::string error;
    EXPECT_FALSE(load_rules(scratch.dir, error));
    EXPECT_THAT(error, HasSubstr(message));
  }
}

// Broken or missing optional files load as empty or null, with no error and no failed load.
TEST(LoadRules, OptionalFilesThatFailAreIgnored) {
  ScratchRules scratch;
  scratch.write("monsters.json", "{");
  scratch.write("magic_items.json", R"({"items": [{"name": 3}]})");
  scratch.remove("languages.json");
  scratch.remove("advancement.json");
  scratch.write("treasure.json", "nope");
  // One bad entry discards the whole extra spell file, so its valid Shield entry does not replace
  // the earlier one.
  scratch.write("spells_broken.json", R"({"spells": [{"name": "Shield", "level": 9}, {"name": 1}]})");
  std::string error;
  auto rules = load_rules(scratch.dir, error);
  ASSERT_TRUE(rules) << error;
  EXPECT_EQ(error, "");
  EXPECT_TRUE(rules->monsters.empty());
  EXPECT_TRUE(rules->magic_items.empty());
  EXPECT_TRUE(rules->languages.is_null());
  EXPECT_TRUE(rules->advancement.is_null());
  EXPECT_TRUE(rules->treasure.is_null());
  EXPECT_EQ(find(rules->spells, "Shield")["level"], 1);  // the broken file changed nothing
  // With no advancement data, every XP total is level 1, level 1 needs 0 XP, and level 2 is never
  // reached.
  EXPECT_EQ(rules->level_for_xp(100000), 1);
  EXPECT_EQ(rules->xp_for_level(1), 0);
  EXPECT_EQ(rules->xp_for_level(2), kNeverReachedXp);
}

TEST(LoadRules, DuplicateIdsTheLaterWinsAndTheOrderListsKeepBoth) {
  ScratchRules scratch;
  // The zz_ name sorts after the fixture's class files, so its fighter comes last in class_order
  // and replaces the first in the map.
  scratch.write("classes/zz_fighter.json", R"({"id": "fighter", "name": "Second Fighter"})");
  scratch.write("classes/extra.JSON", R"({"id": "upper"})");  // extension is case-sensitive
  // An entry without an id is listed and stored under the empty id.
  scratch.write("species.json", R"({"species": [{"id": "elf", "name": "First"}, {"name": "Nameless"},
                                                {"id": "elf", "name": "Second"}]})");
  std::string error;
  auto rules = load_rules(scratch.dir, error);
  ASSERT_TRUE(rules) << error;
  EXPECT_THAT(rules->class_order,
              ElementsAre("fighter", "monk", "paladin", "warlock", "wizard", "fighter"));
  EXPECT_EQ(find(rules->classes, "fighter")["name"], "Second Fighter");
  EXPECT_FALSE(rules->classes.contains("upper"));
  EXPECT_THAT(rules->species_order, ElementsAre("elf", "", "elf"));
  EXPECT_EQ(find(rules->species, "elf")["name"], "Second");
  EXPECT_EQ(find(rules->species, "")["name"], "Nameless");
}

TEST(LoadRules, LaterSpellFilesAreMatchedByExactName) {
  ScratchRules scratch;
  // Only files named with lowercase "spells_" and the ".json" extension are merged; so the zz file
  // is the only extra one applied.
  scratch.write("spells_zz.json", R"({"spells": [{"name": "Light", "level": 0, "text": "zz"}]})");
  scratch.write("Spells_upper.json", R"({"spells": [{"name": "Light", "text": "upper"}]})");
  scratch.write("spells_notes.txt", R"({"spells": [{"name": "Light", "text": "txt"}]})");
  scratch.write("spells_case.JSON", R"({"spells": [{"name": "Light", "text": "case"}]})");
  std::string error;
  auto rules = load_rules(scratch.dir, error);
  ASSERT_TRUE(rules) << error;
  EXPECT_EQ(find(rules->spells, "Light")["text"], "zz");
  // Merging keeps the spells from the base file.
  EXPECT_TRUE(rules->spells.contains("Hunter's Mark"));
}

TEST(ReadJsonFile, ReportsUnreadableAndInvalidFiles) {
  std::string error;
  const auto missing = kFixture / "no_such_file.json";
  EXPECT_FALSE(read_json_file(missing, error));
  // An unreadable file gives the exact error "cannot read <path>".
  EXPECT_EQ(error, "cannot read " + path_utf8(missing));
  auto value = read_json_file(kFixture / "advancement.json", error);
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["levels"].size(), 20u);
}

TEST(RulesLookups, AdvancementLevelsAndThresholds) {
  Rules rules;
  // The entries are out of order, so the answers cannot depend on the list's order.
  rules.advancement = Json::parse(R"({"levels": [{"level": 3, "xp": 900}, {"level": 2, "xp": 300},
                                                 {"level": 1, "xp": 0}]})");
  // Any XP below the level 2 threshold, negative included, gives level 1.
  const std::pair<int, int> levels[] = {{-5, 1}, {0, 1}, {299, 1}, {300, 2}, {899, 2}, {5000, 3}};
  for (auto [xp, level] : levels) EXPECT_EQ(rules.level_for_xp(xp), level) << xp;
  const std::pair<int, int> thresholds[] = {{2, 300}, {3, 900}, {1, 0}, {21, kNeverReachedXp}};
  for (auto [level, xp] : thresholds) EXPECT_EQ(rules.xp_for_level(level), xp) << level;

  // Entries with missing or wrong-typed fields, and a bare number, must not stop the lookups.
  rules.advancement = Json::parse(R"({"levels": [{"level": 2, "xp": 300}, {"level": 3},
                                                 {"xp": 50}, {"level": 4, "xp": "x"}, 7]})");
  EXPECT_EQ(rules.xp_for_level(1), 0);   // no entry for level 1
  EXPECT_EQ(rules.xp_for_level(3), 0);   // an entry without "xp"
  EXPECT_EQ(rules.xp_for_level(0), 50);  // an entry without "level" counts as 0
  EXPECT_EQ(rules.level_for_xp(1000000), 2);  // no "xp": never reached; no "level": 1

  // An empty object answers like no advancement data at all.
  rules.advancement = Json::object();
  EXPECT_EQ(rules.level_for_xp(1000), 1);
  EXPECT_EQ(rules.xp_for_level(2), kNeverReachedXp);

  const Rules& fixture = fixture_rules();
  // The fixture's table reaches level 20.
  EXPECT_EQ(fixture.level_for_xp(355000), 20);
  EXPECT_EQ(fixture.xp_for_level(5), 6500);
}

TEST(RulesLookups, FeatsInCategory) {
  const Rules& rules = fixture_rules();
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"origin", {"alert", "magic_initiate", "savage_attacker", "skilled"}},
      {"general", {"ability_score_improvement", "grappler"}},
      {"fighting_style", {"archery", "defense"}},
      {"background", {"field_expert"}},
      {"Origin", {}},
      {"", {}},
  };
  for (const auto& [category, ids] : cases) {
    EXPECT_EQ(rules.feats_in_category(category), ids) << category;
  }
}

TEST(RulesLookups, SpellsForAClassAndLevel) {
  const Rules& rules = fixture_rules();
  struct Case {
    const char* class_id;
    int level;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"wizard", 0, {"Fire Bolt", "Light", "Mage Hand", "Prestidigitation"}},
      {"wizard", 1, {"Detect Magic", "Magic Missile", "Shield"}},  // not Wandering Verse
      {"cleric", 1, {"Bless", "Detect Magic"}},
      {"warlock", 2, {"Darkness", "Misty Step"}},
      {"ranger", 1, {"Hunter's Mark"}},
      {"wizard", -1, {"Unleveled Charm"}},
      {"wizard", 9, {}},
      {"Wizard", 0, {}},
  };
  // Rules put together by hand, without the lists load_rules gathers, answer alike.
  Rules by_hand;
  // Only the spells map is copied, so spells_for must work from it alone.
  by_hand.spells = rules.spells;
  for (const Case& k : cases) {
    EXPECT_EQ(rules.spells_for(k.class_id, k.level), k.names) << k.class_id << " " << k.level;
    EXPECT_EQ(by_hand.spells_for(k.class_id, k.level), k.names) << k.class_id << " " << k.level;
  }
}

}  // namespace
}  // namespace vaun::client
