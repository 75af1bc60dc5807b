// Runs the rules inspector as a content author or server operator would.
#include "fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;
using test::kFixture;
using test::ScratchRules;
using testing::HasSubstr;
using testing::StartsWith;

// The built tool is run as a separate program, so these tests need the binary in the build tree's
// bin folder before they start.
const fs::path kTool = fs::path(VAUN_BINARY_DIR) / "bin" / "vaun_rules";

// What one run left behind: the exit code and everything written to standard output and standard
// error.
struct Outcome {
  // Stays -1 when the shell did not exit normally, for example when a signal killed it, because no
  // exit code can then be read.
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// copy then moves nothing.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Single quotes keep a path with spaces as one shell word; this holds only while the path has no
// single quote of its own.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The tool with its output captured in files of the scratch folder.
Outcome run(const ScratchRules& scratch, const std::string& args) {
  // Both streams go to files and are read after the tool has exited; each run in the same scratch
  // folder overwrites the previous run's files.
  const fs::path out = scratch.path("stdout.txt");
  const fs::path err = scratch.path("stderr.txt");
  const std::string command = quoted(kTool) + " " + args + " >" + quoted(out) + " 2>" + quoted(err);
  // std::system returns a wait status; WEXITSTATUS pulls the exit code out of it, so an exit of 2
  // that arrives as status 512 is reported as 2.
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// A fighter build with no level and one skill pick made; derive is expected to report the one
// skill still owed.
constexpr const char* kBuild =
    R"({"class": "fighter", "background": "soldier", "species": "dwarf", "name": "Brakka",
        "bonus": {"STR": 1, "DEX": 1, "CON": 1}, "picks": {"class/skills": ["Athletics"]}})";

TEST(RulesTool, DerivesABuild) {
  ScratchRules scratch;
  scratch.write("build.json", kBuild);
  // --level 3 sets the level outright, which is why the Champion subclass is expected although the
  // build names none.
  const Outcome r = run(scratch, "derive " + quoted(scratch.path("build.json")) + " --rules " +
                                     quoted(kFixture) + " --level 3");
  // The error stream is attached so that a failed run shows its reason.
  ASSERT_EQ(r.status, 0) << r.err;
  const Json result = Json::parse(r.out);
  EXPECT_EQ(result["character"]["class"], "Fighter");
  EXPECT_EQ(result["character"]["level"], 3);
  EXPECT_EQ(result["character"]["subclass"], "Champion");
  // Only the first choice is checked for the eight keys that a choice is expected to carry.
  const Json& first = result["choices"][0];
  for (const char* key : {"id", "step", "label", "source", "noun", "count", "options", "chosen"}) {
    EXPECT_TRUE(first.contains(key)) << key;
  }
  EXPECT_THAT(result["problems"].get<std::vector<std::string>>(),
              testing::Contains("Fighter: choose 1 more for Skill Proficiencies."));
}

TEST(RulesTool, PreviewsALevelUpAndFillsABuild) {
  ScratchRules scratch;
  scratch.write("build.json", kBuild);
  // Live state of a character already in play: level 2, 3 of 22 hit points, 900 xp and 77 gold;
  // the preview is expected at level 3 with the gold carried over.
  scratch.write("live.json", R"({"level": 2, "hp": 3, "hp_max": 22, "xp": 900, "gp": 77})");
  const Outcome preview =
      run(scratch, "derive " + quoted(scratch.path("build.json")) + " --rules " + quoted(kFixture) +
                       " --live " + quoted(scratch.path("live.json")));
  ASSERT_EQ(preview.status, 0) << preview.err;
  const Json character = Json::parse(preview.out)["character"];
  EXPECT_EQ(character["level"], 3);
  EXPECT_EQ(character["gp"], 77);
  // Damage taken carries across the level: if the new maximum were 31, hp would be 3 + 31 - 22 =
  // 12, still 19 points short.
  EXPECT_EQ(character["hp"], 3 + character["hp_max"].get<int>() - 22);

  // autofill prints the build itself with picks added for level 4; the test expects the second
  // skill and a level-4 feat among them.
  const Outcome fill = run(scratch, "autofill " + quoted(scratch.path("build.json")) + " --rules " +
                                        quoted(kFixture) + " --level 4");
  ASSERT_EQ(fill.status, 0) << fill.err;
  const Json build = Json::parse(fill.out);
  EXPECT_EQ(build["picks"]["class/skills"].size(), 2u);
  EXPECT_TRUE(build["picks"].contains("class/L4/feat"));
}

// Each bad input must fail the same way: exit code 2, one line on standard error that begins with
// the tool's name and holds the offending path and a reason, and nothing on standard output.
TEST(RulesTool, BadInputIsOneLineNamingTheFileAndExitCodeTwo) {
  ScratchRules scratch;
  scratch.write("broken.json", "{\"class\": ");
  scratch.write("shape.json", R"({"class": ["fighter"]})");
  scratch.write("build.json", kBuild);
  const fs::path missing = scratch.path("missing.json");
  const std::string rules = " --rules " + quoted(kFixture);
  // One bad run: its arguments, the path the message must name and a word from the reason.
  const struct {
    std::string args;
    std::string names;
    const char* reason;
  } cases[] = {
      {"derive " + quoted(missing) + rules, missing.string(), "cannot read"},
      {"derive " + quoted(scratch.path("broken.json")) + rules,
       scratch.path("broken.json").string(), "parse error"},
      {"autofill " + quoted(scratch.path("shape.json")) + rules,
       scratch.path("shape.json").string(), "not a build"},
      {"derive " + quoted(scratch.path("build.json")) + " --live " + quoted(missing) + rules,
       missing.string(), "cannot read"},
      {"derive " + quoted(scratch.path("build.json")) + " --rules " +
           quoted(scratch.dir / "nothing"),
       (scratch.dir / "nothing").string(), "rules not loaded"},
      {"check " + quoted(scratch.path("shape.json")), scratch.path("shape.json").string(),
       "rules not loaded"},
  };
  for (const auto& k : cases) {
    const Outcome r = run(scratch, k.args);
    EXPECT_EQ(r.status, 2) << k.args;
    EXPECT_THAT(r.err, StartsWith("vaun_rules: ")) << k.args;
    EXPECT_THAT(r.err, HasSubstr(k.names)) << k.args;
    EXPECT_THAT(r.err, HasSubstr(k.reason)) << k.args;
    // The only newline is the last character. An empty stream would pass this line alone, since
    // npos equals size() - 1 there, but the substring checks above rule that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << k.args;
    EXPECT_EQ(r.out, "") << k.args;
  }
  // Usage errors must exit 2 as well: no command, an unknown one, no build file, a level of 21 and
  // a --rolled list of two numbers. Only the exit code is checked.
  for (const char* args :
       {"", "jump", "derive", "derive x.json --level 21", "derive x.json --rolled 1,2"}) {
    EXPECT_EQ(run(scratch, args).status, 2) << args;
  }
}

// Rewrites one JSON file of the scratch folder.
template <class Change>
void edit_json(const ScratchRules& scratch, std::string_view file, Change change) {
  // parse throws when the file is missing or is not JSON, so each edit must target a file in the
  // scratch folder; the rewrite is compact, with no indentation.
  Json doc = Json::parse(slurp(scratch.path(file)));
  change(doc);
  scratch.write(file, doc.dump());
}

TEST(RulesTool, CheckSweepsEveryClassSpeciesOptionAndBackgroundAtEveryLevel) {
  ScratchRules scratch;
  // The scratch folder's rules check cleanly: exit 0 and a single summary line counting 5 classes,
  // 4 species and 4 backgrounds over levels 1 to 20.
  const Outcome clean = run(scratch, "check " + quoted(scratch.dir));
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out,
            "5 classes x 4 species x 4 backgrounds checked at levels 1 to 20: 0 problems\n");

  // Faults that only one class, one species option, one background or one
  // level shows.
  scratch.write("classes/odd.json", R"({"id": "odd", "name": "Odd", "hit_die": 8,
      "equipment": [{"id": "A", "items": [{"name": "Mithral Spoon"}]}]})");
  // Gives an unknown cantrip to one option of the second species' first choice; the report line
  // expected for it names that species as elf:wood.
  edit_json(scratch, "species.json", [](Json& doc) {
    doc["species"][1]["choices"][0]["options"][1]["effects"]["cantrips"] = {"Glimmer"};
  });
  // The fourth background now names a feat that does not exist.
  edit_json(scratch, "backgrounds.json",
            [](Json& doc) { doc["backgrounds"][3]["feat"] = "nonesuch"; });
  // Replaces monk level 7's entry with an unknown spell, so only a sweep that reaches level 7 can
  // find it.
  edit_json(scratch, "classes/monk.json", [](Json& doc) {
    doc["levels"]["7"] = {{"effects", {{"spells", {"Vanishing Palm"}}}}};
  });
  const Outcome all = run(scratch, "check " + quoted(scratch.dir));
  // Exit 1 marks problems found, set apart from the 2 of bad input. The total of 14 is six classes
  // meeting the species fault and the background fault once each (12), plus the odd class's item
  // and the monk's spell.
  EXPECT_EQ(all.status, 1) << all.err;
  // Each report line gives class, species, background and level before the message.
  EXPECT_THAT(all.out, HasSubstr("odd human acolyte level 1: Odd: unknown item Mithral Spoon.\n"));
  EXPECT_THAT(all.out, HasSubstr("fighter elf:wood acolyte level 1: Unknown spell: Glimmer.\n"));
  EXPECT_THAT(all.out, HasSubstr("wizard human guide level 1: Unknown feat: nonesuch.\n"));
  EXPECT_THAT(all.out, HasSubstr("monk human acolyte level 7: Unknown spell: Vanishing Palm.\n"));
  // Each problem once per class: six classes meet the two faults of their own.
  EXPECT_THAT(all.out, HasSubstr("6 classes x 4 species x 4 backgrounds checked at levels 1 to "
                                 "20: 14 problems\n"));
}

}  // namespace
}  // namespace vaun::client
