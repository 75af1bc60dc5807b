// Which renderer a player gets without asking, and what a wrong name says.
#include "app/renderer_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

// Matching ignores case, so "LLVMPIPE" counts like "llvmpipe". The AMD string also mentions LLVM
// yet counts as hardware, so that word alone does not decide. An empty string counts as hardware.
TEST(RendererChoice, SoftwareRasterizersAreToldFromHardwareOnes) {
  const struct {
    const char* gl;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa OffScreen Software Rasterizer", true},
      {"GDI Generic", true},
      {"Mesa DRI swrast", true},
      {"LLVMPIPE (LLVM 17.0.0, 128 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gl);
    EXPECT_EQ(is_software_rasterizer(c.gl), c.software);
  }
}

TEST(RendererChoice, ANameIsFoundWhateverItsCaseAndAWrongOneListsTheRest) {
  const std::vector<std::string> names = {"opengl", "opengles2", "software"};
  // known_renderer returns the list's own spelling: "OpenGL" gives "opengl". Only whole names
  // match, so "soft" gives an empty result, as does an empty name.
  EXPECT_EQ(known_renderer("software", names), "software");
  EXPECT_EQ(known_renderer("OpenGL", names), "opengl");
  EXPECT_EQ(known_renderer("direct3d11", names), "");
  EXPECT_EQ(known_renderer("", names), "");
  EXPECT_EQ(known_renderer("soft", names), "");
  // The message lists the offered names in order, joined by commas, and says "none" when the list
  // is empty.
  EXPECT_EQ(unknown_renderer_text("vulkan", names),
            "no renderer named \"vulkan\"; this machine offers: opengl, opengles2, software");
  EXPECT_EQ(unknown_renderer_text("x", {}), "no renderer named \"x\"; this machine offers: none");
}

TEST(RendererChoice, TheSoftwareRendererIsAlwaysOffered) {
  // Runs against this machine's real renderer list rather than a fixed one.
  EXPECT_NE(known_renderer("software", renderer_names()), "");
}

}  // namespace
}  // namespace vaun::client
