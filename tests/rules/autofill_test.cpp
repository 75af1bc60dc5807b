#include "rules/derive.h"

#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::derive_new;
using test::fixture_build;
using test::fixture_rules;
using testing::ElementsAre;
using testing::IsEmpty;

using Texts = std::vector<std::string>;

Build filled(const Build& build) { return autofill_build(fixture_rules(), build, std::nullopt); }

TEST(Autofill, AnswersEveryChoiceTheRulesCanAnswer) {
  // The fixture's wizard list is shorter than a full spellbook, which asks
  // only for what the list holds.
  for (const char* class_id : {"fighter", "monk", "paladin", "warlock", "wizard"}) {
    for (int level : {1, 2, 3, 4, 5, 19, 20}) {
      for (const char* species : {"human", "elf"}) {
        const Build build = filled(fixture_build(class_id, "acolyte", species, level));
        EXPECT_THAT(derive_new(build).problems, IsEmpty())
            << class_id << " " << level << " " << species;
      }
    }
  }
}

TEST(Autofill, SkipsWhatTheCharacterHasAndReplacesPicksThatDoNotFit) {
  Build build = fixture_build("fighter", "soldier", "dwarf");
  // Not an option, the soldier's own Athletics, and a pick stored twice.
  build.picks["class/skills"] = {"Nope", "Athletics", "Acrobatics", "Acrobatics"};
  build.picks["unrelated"] = {"kept"};
  const Build result = filled(build);
  EXPECT_THAT(result.picks.at("class/skills"), ElementsAre("Acrobatics", "Animal Handling"));
  EXPECT_THAT(result.picks.at("unrelated"), ElementsAre("kept"));
  EXPECT_THAT(result.picks.at("class/fighting_style"), ElementsAre("archery"));

  // The acolyte's Magic Initiate is a feature already, so the human takes Alert.
  EXPECT_THAT(
      filled(fixture_build("fighter", "acolyte", "human")).picks.at("species/versatile/feat"),
      ElementsAre("alert"));
}

TEST(Autofill, ClassSpellsComeFromTheEndAndPreparedFromTheBook) {
  const Build warlock = filled(fixture_build("warlock", "soldier", "dwarf"));
  EXPECT_THAT(warlock.picks.at("class/spells"), ElementsAre("Hex", "Hellish Rebuke"));
  EXPECT_THAT(warlock.picks.at("class/cantrips"), ElementsAre("Chill Touch", "Eldritch Blast"));

  const Build wizard = filled(fixture_build("wizard", "soldier", "dwarf"));
  EXPECT_THAT(wizard.picks.at("class/spellbook"),
              ElementsAre("Shield", "Magic Missile", "Detect Magic"));
  // Prepared spells may repeat what the book took, but never twice in one choice.
  EXPECT_THAT(wizard.picks.at("class/prepared"),
              ElementsAre("Shield", "Magic Missile", "Detect Magic"));

  // Expertise picks among skills the character already has.
  const Build guide = filled(fixture_build("fighter", "guide", "dwarf"));
  EXPECT_EQ(guide.picks.at("background/feat/field_expert/expertise").size(), 1u);
}

TEST(Autofill, AFilledBuildStaysAsItIs) {
  for (const char* class_id : {"fighter", "wizard", "warlock"}) {
    const Build once = filled(fixture_build(class_id, "sage", "human", 5));
    EXPECT_EQ(filled(once), once) << class_id;
  }
}

TEST(StarterBuild, PassesTheChecksTheFillerCannotAnswer) {
  const Build build = starter_build(fixture_rules(), "monk", 3);
  EXPECT_EQ(build.class_, "monk");
  EXPECT_EQ(build.level, 3);
  EXPECT_EQ(build.species, "human");
  EXPECT_EQ(build.background, "acolyte");
  EXPECT_EQ(build.bonus, (Scores{0, 0, 0, 2, 1, 0}));  // the acolyte's INT and WIS
  EXPECT_EQ(build.class_kit, "A");
  const Build ready = filled(build);
  EXPECT_THAT(derive_new(ready).problems, IsEmpty());

  const Rules empty;
  const Build bare = starter_build(empty, "nothing", 1);
  EXPECT_EQ(bare.background, "");
  EXPECT_EQ(bare.bonus, Scores{});
  EXPECT_EQ(bare.class_kit, "A");
}

}  // namespace
}  // namespace vaun::client
