// Runs the specimen tool as a theme author would, headless.
#include "tests/support/temp_dir.h"
#include "ui/png.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kTool = fs::path(VAUN_BINARY_DIR) / "bin" / "vaun_specimen";

// Quotes the tool path for the shell and discards the tool's standard error. Returns the exit
// code, or -1 when the tool did not exit normally.
int run(const std::string& args) {
  const std::string cmd = "'" + kTool.string() + "' " + args + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Specimen, WritesTheSheetAtEachScaleWithNothingMagenta) {
  const vaun::test::TempDir dir;
  const fs::path out = dir / "specimen.png";
  const struct {
    const char* scale;
    unsigned width, height;
  } cases[] = {{"1", 1200, 2210}, {"2", 2400, 4420}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // Removing the file first makes each case prove that its own run wrote the sheet, not the
    // previous scale's run.
    fs::remove(out);
    ASSERT_EQ(run("--out '" + out.string() + "' --scale " + c.scale), 0);
    vaun::ui::RgbaImage image;
    ASSERT_TRUE(vaun::ui::load_png(out, image));
    const std::vector<unsigned char>& rgba = image.rgba;
    EXPECT_EQ(image.width, static_cast<int>(c.width));
    EXPECT_EQ(image.height, static_cast<int>(c.height));
    size_t magenta = 0;
    size_t inked = 0;
    // Pixels are four bytes each (red, green, blue, alpha), so the loop steps by 4 and the alpha
    // byte is ignored.
    for (size_t i = 0; i < rgba.size(); i += 4) {
      magenta += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 255;
      inked += rgba[i] > 200 && rgba[i + 1] > 190;  // light text and lines on the dark page
    }
    EXPECT_EQ(magenta, 0u);
    EXPECT_GT(inked, 5000u);
  }
}

TEST(Specimen, BadArgumentsAreAUsageError) {
  // No arguments, scale without --out, a zero scale and an unknown option must all end with exit
  // code 2.
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("--scale 2"), 2);
  EXPECT_EQ(run("--out x.png --scale 0"), 2);
  EXPECT_EQ(run("--out x.png --bogus"), 2);
  // x.png is relative to the working directory, and this checks that none of the failed runs wrote
  // it.
  EXPECT_FALSE(fs::exists("x.png"));
}

}  // namespace
