// The capture options a scenario carries, taken where the command line is silent.
#include "app/scenario_capture.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using vaun::client::Options;

// These defaults match parse_options with no arguments (1600x1000, select -1), so a case that
// expects {} means nothing was changed.
struct Expected {
  int32_t width = 1600;
  int32_t height = 1000;
  bool size_given = false;
  int32_t zoom_steps = 0;
  bool zoom_given = false;
  int32_t select = -1;
  bool drawer = false;
  bool keys = false;
};

TEST(ScenarioCapture, TheScenarioChoosesWhatTheCommandLineLeavesAndWrongKindsAreLoggedAndIgnored) {
  // This scenario carries every capture option, so the first two cases show the scenario alone and
  // then the command line overriding part of it.
  const char* all = R"({"capture":{"size":"900x620","zoom":-2,"select":1,"drawer":true,"keys":true}})";
  const struct Case {
    const char* why;
    const char* scenario;
    std::vector<const char*> args;
    Expected expected;
    bool logged;
  } cases[] = {
      {"the scenario's own", all, {}, {900, 620, true, -2, true, 1, true, true}, false},
      {"the command line over it", all, {"--size", "800x600", "--zoom", "0", "--select", "2"},
       {800, 600, true, 0, true, 2, true, true}, false},
      {"a command line that opens what the scenario leaves shut", R"({"capture":{"drawer":false}})",
       {"--drawer", "--keys"}, {.drawer = true, .keys = true}, false},
      {"no capture options", R"({"screen":"choose"})", {}, {}, false},
      {"values of the wrong kind", R"({"capture":{"size":640,"zoom":"in","select":true,"drawer":1,"keys":"yes"}})",
       {}, {}, true},
      {"a size that is no size", R"({"capture":{"size":"0x700"}})", {}, {}, true},
      {"capture options that are no object", R"({"capture":["--size","900x620"]})", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The program name comes first, as parse_options expects.
    std::vector<const char*> argv{"vaun"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Options o = vaun::client::parse_options(static_cast<int>(argv.size()), argv.data());
    // The capture is made only after parsing, so it records only what take_capture_options logs.
    vaun::test::LogCapture log;
    // The scenario fills only what the command line left unset. With "--size 800x600 --zoom 0
    // --select 2" those three win, and drawer and keys still come from the scenario. A scenario's
    // "drawer":false does not close a drawer the command line opened.
    vaun::client::take_capture_options(vaun::client::parse_json(c.scenario), o);
    const Expected& e = c.expected;
    EXPECT_EQ(o.width, e.width);
    EXPECT_EQ(o.height, e.height);
    EXPECT_EQ(o.size_given, e.size_given);
    EXPECT_EQ(o.zoom_steps, e.zoom_steps);
    EXPECT_EQ(o.zoom_given, e.zoom_given);
    EXPECT_EQ(o.select, e.select);
    EXPECT_EQ(o.drawer, e.drawer);
    EXPECT_EQ(o.keys, e.keys);
    // Values of the wrong kind, a "0x700" size, and capture options that are not an object all
    // leave the options as they were, and the same log line is expected in each of those cases.
    EXPECT_EQ(log.saw("capture options of the wrong kind were ignored"), c.logged);
  }
}

}  // namespace
