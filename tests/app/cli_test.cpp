// Runs the real client binary headless, as a script or CI would.
#include "app/scenario.h"
#include "common/json_read.h"
#include "tests/support/scenarios.h"
#include "tests/support/temp_dir.h"
#include "ui/png.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using vaun::test::TempDir;

namespace {

const fs::path kClient = fs::path(VAUN_BINARY_DIR) / "bin" / "vaun";

using Image = vaun::ui::RgbaImage;

bool read_png(const fs::path& file, Image& out) { return vaun::ui::load_png(file, out); }

int run_client(const fs::path& exe, const std::string& args) {
  // Without framebuffer acceleration the software renderer draws straight into
  // memory instead of loading a GL stack that the offscreen driver never needs.
  std::string cmd =
      "SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 '" +
      exe.string() +
                    "' " + args + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t magenta_pixels(const Image& img) {
  size_t n = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const unsigned char* p = img.at(x, y);
      n += p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
  }
  return n;
}

class Cli : public ::testing::Test {
 protected:
  std::string out(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  TempDir dir;
};

TEST_F(Cli, ShotWritesAPngOfTheRequestedSizeOnTheWovenPage) {
  const struct { const char* args; int w, h; } cases[] = {
      {"", 1600, 1000},
      {"--size 800x600", 800, 600},
      {"--scale 2 --size 800x600", 1600, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(dir / "shot.png");
    ASSERT_EQ(run_client(kClient, std::string("--shot ") + out("shot.png") + " " + c.args), 0);
    Image img;
    ASSERT_TRUE(read_png(dir / "shot.png", img));
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    // The woven page keeps the open space below the connecting screen's loom
    // within a few units of the page colour of the shipped theme, fully opaque;
    // the vignette darkens the corners.
    const unsigned char* px = img.at(img.width / 2, img.height * 3 / 4);
    EXPECT_NEAR(px[0], 0x17, 6);
    EXPECT_NEAR(px[1], 0x13, 6);
    EXPECT_NEAR(px[2], 0x0f, 6);
    EXPECT_EQ(px[3], 0xff);
    const unsigned char* corner = img.at(0, 0);
    EXPECT_LT(corner[0] + corner[1] + corner[2], px[0] + px[1] + px[2]);
    // A theme colour missing from the file would draw opaque magenta.
    EXPECT_EQ(magenta_pixels(img), 0u);
  }
}

TEST_F(Cli, ARendererIsChosenByNameAndAWrongNameIsACleanStartUpFailure) {
  const std::string log = out("log.txt");
  EXPECT_EQ(run_client(kClient, "--renderer SOFTWARE --size 900x620 --shot " + out("soft.png")), 0);
  EXPECT_TRUE(fs::exists(dir / "soft.png"));
  // The player reads why: the name given and the names there are.
  const std::string cmd = "SDL_VIDEO_DRIVER=offscreen '" + kClient.string() + "' --renderer no-such-renderer --shot " +
                          out("bad.png") + " 2> " + log;
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(dir / "bad.png"));
  std::ifstream in(dir / "log.txt");
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("no renderer named \"no-such-renderer\"; this machine offers: "), std::string::npos) << said;
  EXPECT_NE(said.find("software"), std::string::npos) << said;
}

// Two captures of one size.
void read_pair(const fs::path& a, const fs::path& b, Image& first, Image& second) {
  ASSERT_TRUE(read_png(a, first));
  ASSERT_TRUE(read_png(b, second));
  ASSERT_EQ(first.width, second.width);
  ASSERT_EQ(first.height, second.height);
}

// How far two pictures of the same size are apart: the mean difference of a
// channel, and the share of pixels where some channel differs by more than a tenth.
struct Difference {
  double mean = 0.0;
  double share_far = 0.0;
};

Difference difference(const Image& a, const Image& b) {
  double sum = 0.0;
  size_t far = 0;
  const size_t pixels = a.rgba.size() / 4;
  for (size_t i = 0; i < pixels; ++i) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
      sum += d;
      most = std::max(most, d);
    }
    far += most > 25;
  }
  return Difference{sum / static_cast<double>(pixels * 3), static_cast<double>(far) / static_cast<double>(pixels)};
}

// Where a graphics card draws, the pictures are those of the software renderer:
// OpenGL rasterises a shape's edge and a thin line a little differently, nothing
// more. Through the offscreen driver the machine's own OpenGL (a software one
// where there is no card) draws the same scenarios.
TEST_F(Cli, OpenGlDrawsThePicturesOfTheSoftwareRendererWithinATolerance) {
  for (const char* scenario :
       {"play_story_so_far", "sheet_wizard_level7_spells", "gate_choose_three_pregens", "create_cleric_class"}) {
    SCOPED_TRACE(scenario);
    const std::string args = std::string("--scenario ") + scenario + " --shot ";
    ASSERT_EQ(run_client(kClient, "--renderer software " + args + out("soft.png")), 0);
    // The sanitizers' leak check would count what the OpenGL driver keeps at exit.
    const std::string cmd = "SDL_VIDEO_DRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" + kClient.string() +
                            "' --renderer opengl " + args + out("gl.png") + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(dir / "gl.png")) {
      GTEST_SKIP() << "no OpenGL renderer here (exit status " << status << ")";
    }
    Image soft;
    Image gl;
    ASSERT_NO_FATAL_FAILURE(read_pair(dir / "soft.png", dir / "gl.png", soft, gl));
    const Difference d = difference(soft, gl);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LT(d.share_far, 0.01);
    fs::remove(dir / "gl.png");
  }
}

TEST_F(Cli, ShowRedrawTintsOnlyThePartTheNextFrameDrawsAlone) {
  const std::string scene = "--scenario play_first_morning --shot ";
  ASSERT_EQ(run_client(kClient, scene + out("plain.png")), 0);
  ASSERT_EQ(run_client(kClient, scene + out("tinted.png") + " --show-redraw"), 0);
  Image plain;
  Image tinted;
  ASSERT_NO_FATAL_FAILURE(read_pair(dir / "plain.png", dir / "tinted.png", plain, tinted));
  // A screen at rest asks only for the sun's glow and the caret: small, tinted
  // towards magenta, and nothing else touched.
  int left = plain.width;
  int right = -1;
  int top = plain.height;
  int bottom = -1;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const unsigned char* a = plain.at(x, y);
      const unsigned char* b = tinted.at(x, y);
      if (std::equal(a, a + 4, b)) continue;
      EXPECT_GE(b[0] + b[2], a[0] + a[2]);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "nothing tinted";
  EXPECT_LT((right - left + 1) * (bottom - top + 1), plain.width * plain.height / 10);
}

TEST_F(Cli, MissingOrEscapingScenariosExitTwoAndWriteNothing) {
  // "../ui/theme" names a real JSON file, but outside the scenarios folder.
  for (const char* name : {"no_such_scenario", "../ui/theme", "..", "ui/theme"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run_client(kClient, std::string("--scenario '") + name + "' --shot " + out("s.png")), 2);
    EXPECT_FALSE(fs::exists(dir / "s.png"));
  }
}

using vaun::test::shipped_scenarios;

TEST(ShippedScenarios, AreThere) { EXPECT_FALSE(shipped_scenarios().empty()); }

// The size a scenario's capture is drawn at: its own, else the default.
std::pair<int, int> capture_size(const std::string& scenario) {
  const vaun::client::Json json =
      vaun::client::read_scenario(fs::path(VAUN_SOURCE_DIR) / "data" / "scenarios", scenario, 0);
  int w = 1600;
  int h = 1000;
  std::sscanf(vaun::client::text_or(vaun::client::member(json, "capture"), "size", "").c_str(), "%dx%d", &w, &h);
  return {w, h};
}

// The sheet, creation and level-up scenarios are drawn at both sizes by their own
// tests below, one of them the picture this one would take again.
std::vector<std::string> scenarios_captured_once() {
  std::vector<std::string> names;
  for (const std::string& name : shipped_scenarios()) {
    if (!name.starts_with("sheet_") && !name.starts_with("create_") && !name.starts_with("level_")) {
      names.push_back(name);
    }
  }
  return names;
}

// One test per scenario, so the captures run side by side and a failure names its
// scenario. Each is drawn as the scenario's own capture options say.
class EveryShippedScenario : public Cli, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryShippedScenario, Captures) {
  const std::string& name = GetParam();
  ASSERT_EQ(run_client(kClient, "--scenario " + name + " --shot " + out(name + ".png")), 0);
  Image img;
  ASSERT_TRUE(read_png(dir / (name + ".png"), img));
  const auto [w, h] = capture_size(name);
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(magenta_pixels(img), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cli, EveryShippedScenario, ::testing::ValuesIn(scenarios_captured_once()),
                         [](const ::testing::TestParamInfo<std::string>& scenario) { return scenario.param; });

// Brightest pixel (summed channels) of a region.
int brightest(const Image& img, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) best = std::max(best, img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2]);
  }
  return best;
}

TEST_F(Cli, TypedWordsAndTheOpenDrawerShowInTheCapture) {
  const std::string narrow = " --scenario play_narrow_layout --size 960x760";
  ASSERT_EQ(run_client(kClient, "--shot " + out("plain.png") + narrow), 0);
  ASSERT_EQ(run_client(kClient, "--shot " + out("open.png") + narrow + " --drawer --type 'I wade in.'"), 0);
  Image plain;
  Image open;
  ASSERT_TRUE(read_png(dir / "plain.png", plain));
  ASSERT_TRUE(read_png(dir / "open.png", open));
  // The drawer's panel over the right of the story (the shipped "panel"), in its
  // right-hand margin where the sheet draws nothing.
  const unsigned char* panel = open.at(953, 300);
  EXPECT_NEAR(panel[0], 0x1f, 2);
  EXPECT_NEAR(panel[1], 0x1a, 2);
  EXPECT_NEAR(panel[2], 0x15, 2);
  EXPECT_GT(std::abs(plain.at(953, 300)[0] - 0x1f) + std::abs(plain.at(953, 300)[2] - 0x15), 4);
  // Typed words are drawn in full ink; the placeholder only in faint ink.
  EXPECT_GT(brightest(open, 160, 680, 800, 730), 600);
  EXPECT_LT(brightest(plain, 160, 680, 800, 730), 600);
}

// Pixels of a region that differ between two captures of the same size.
long differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  long n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = a.at(x, y);
      const unsigned char* q = b.at(x, y);
      n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  }
  return n;
}

// The shipped scenarios whose names start with the prefix.
std::vector<std::string> scenarios_named(const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : shipped_scenarios()) {
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

class SheetCapture : public Cli, public ::testing::WithParamInterface<std::string> {};

// Every sheet scenario on every tab, wide and narrow, and with the pointer on the
// dotted "Hit dice" (lower down while the character is down, under the death saves).
TEST_P(SheetCapture, EveryTabAtBothSizesAndATooltip) {
  const std::string& name = GetParam();
  const std::string base = "--scenario " + name + " --drawer";
  for (const auto& [size, w, h] : {std::tuple{"1600x1000", 1600, 1000}, std::tuple{"900x700", 900, 700}}) {
    for (const char* tab : {"Character", "Gear", "Spells", "Journal"}) {
      SCOPED_TRACE(testing::Message() << size << " " << tab);
      const std::string png = std::string(tab) + size + ".png";
      ASSERT_EQ(run_client(kClient, base + " --tab " + tab + " --size " + size + " --shot " + out(png.c_str())), 0);
      Image img;
      ASSERT_TRUE(read_png(dir / png, img));
      EXPECT_EQ(img.width, w);
      EXPECT_EQ(img.height, h);
      EXPECT_EQ(magenta_pixels(img), 0u);
    }
  }
  const char* hover = name == "sheet_down_death_saves" ? "1215,253" : "1215,199";
  ASSERT_EQ(run_client(kClient, base + " --hover " + hover + " --shot " + out("hover.png")), 0);
  Image plain;
  Image hovered;
  ASSERT_TRUE(read_png(dir / "Character1600x1000.png", plain));
  ASSERT_TRUE(read_png(dir / "hover.png", hovered));
  EXPECT_EQ(magenta_pixels(hovered), 0u);
  // The tooltip stands beside the drawer, over the story's right margin.
  EXPECT_GT(differing(plain, hovered, 900, 120, 1160, 400), 20000) << "the tooltip shows";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SheetCapture, ::testing::ValuesIn(scenarios_named("sheet_")),
                         [](const auto& p) { return p.param; });

class CreateCapture : public Cli, public ::testing::WithParamInterface<std::string> {};

// Every creation scenario in the wide and the narrow layout, whatever size its own
// capture takes.
TEST_P(CreateCapture, CapturesWideAndNarrow) {
  const std::string& name = GetParam();
  for (const auto& [size, w, h] : {std::tuple{"1600x1000", 1600, 1000}, std::tuple{"900x700", 900, 700}}) {
    SCOPED_TRACE(size);
    const std::string png = name + size + ".png";
    ASSERT_EQ(run_client(kClient, "--scenario " + name + " --size " + size + " --shot " + out(png)), 0);
    Image img;
    ASSERT_TRUE(read_png(dir / png, img));
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    EXPECT_EQ(magenta_pixels(img), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CreateCapture, ::testing::ValuesIn(scenarios_named("create_")),
                         [](const auto& p) { return p.param; });
// The level-up screen's scenarios, the same way.
INSTANTIATE_TEST_SUITE_P(LevelScenarios, CreateCapture, ::testing::ValuesIn(scenarios_named("level_")),
                         [](const auto& p) { return p.param; });

TEST_F(Cli, UnwritablePngExitsFour) {
  fs::create_directories(dir / "taken" / "inside");
  EXPECT_EQ(run_client(kClient, "--shot " + out("taken")), 4);
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
}

TEST_F(Cli, NoDataFolderIsAStartupFailure) {
  // A copy of the client far from any data folder cannot find its theme.
  fs::path lonely = dir / "bin" / "vaun";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(kClient, lonely);
  EXPECT_EQ(run_client(lonely, "--shot " + out("none.png")), 1);
  EXPECT_FALSE(fs::exists(dir / "none.png"));
}

}  // namespace
