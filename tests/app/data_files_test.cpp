// Every data file the client reads may be something else on disk: a folder, a
// link to nowhere. Each reader then fails the way it fails for a missing file,
// with a log line naming the path, and never throws.
#include "app/scenario.h"
#include "common/files.h"
#include "rules/rules.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/glossary.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vaun::client;

namespace {

class DataFiles : public ::testing::TestWithParam<const char*> {
 protected:
  // `name` in the temporary folder, made a folder or a link to a missing file.
  fs::path unreadable(const fs::path& name) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    if (std::string(GetParam()) == "folder") {
      fs::create_directories(path / "inside");
    } else {
      fs::create_symlink(dir / "nowhere", path);
    }
    return path;
  }
  vaun::test::TempDir dir;
};

bool any_line_names(const std::vector<std::string>& lines, const fs::path& path) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(path.string()) != std::string::npos; });
}

TEST_P(DataFiles, TheThemeKeepsWhatItHad) {
  const fs::path file = unreadable(fs::path("ui") / "theme.json");
  vaun::ui::Theme& theme = vaun::ui::Theme::get();
  const int revision = theme.revision;
  EXPECT_FALSE(theme.load(file));
  EXPECT_EQ(theme.revision, revision);
}

TEST_P(DataFiles, TheGlossaryExplainsNothingAndSaysWhy) {
  const fs::path file = unreadable("glossary.json");
  vaun::test::SdlLogCapture log;
  vaun::ui::Glossary::get().load(file);
  EXPECT_TRUE(any_line_names(log.lines, file));
}

TEST_P(DataFiles, AScenarioIsNotFound) {
  const fs::path file = unreadable("shot.json");
  vaun::test::LogCapture log;
  Model model;
  EXPECT_FALSE(load_scenario(dir, "shot", model, 30.0f));
  EXPECT_TRUE(any_line_names(log.lines(), file));
}

// A required rules file (an optional one that fails is passed over by design).
TEST_P(DataFiles, RulesDoNotLoadAndTheErrorNamesTheFile) {
  const fs::path fixture = fs::path(VAUN_SOURCE_DIR) / "tests" / "rules" / "fixture";
  for (const fs::path& name : {fs::path("equipment.json"), fs::path("classes") / "fighter.json"}) {
    SCOPED_TRACE(name.string());
    const fs::path rules = dir / "rules";
    fs::remove_all(rules);
    fs::copy(fixture, rules, fs::copy_options::recursive);
    fs::remove(rules / name);
    const fs::path file = unreadable(fs::path("rules") / name);
    std::string error;
    EXPECT_FALSE(load_rules(rules, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(NotARegularFile, DataFiles, ::testing::Values("folder", "dangling_link"));

}  // namespace
