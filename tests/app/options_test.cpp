/*
 * Checks that parse_options turns an argument list into the expected Options record, and which
 * defaults it starts from. Each table case starts from a default-built Options and lets its expect
 * function set only the fields its arguments should change. It then compares the whole record with
 * the parsed one, so a field changed by mistake also fails the case. The second test pins the
 * default values that the table's empty edits rely on.
 */
#include "app/options.h"
#include "net/ws_url.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using vaun::client::default_server_url;
using vaun::client::Options;
using vaun::client::parse_options;

namespace {

// Puts the program name in front, so the listed arguments sit where a real argv would hold them;
// "no arguments" is therefore {"vaun"} alone.
Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vaun");
  return parse_options(static_cast<int>(args.size()), args.data());
}

// The name is streamed into a failing comparison, so a failure says which argument list broke.
struct Case {
  const char* name;
  std::vector<const char*> args;
  std::function<void(Options&)> expect;  // edits the defaults into the expected record
};

TEST(Options, TableOfArgumentLists) {
  const std::vector<Case> cases = {
      {"no arguments", {}, [](Options&) {}},
      {"every value option",
       {"--shot", "a.png", "--scenario", "long_play", "--size", "800x600", "--scale", "1.5",
        "--tab", "gear", "--anim-time", "12.5", "--type", "hello", "--account", "wren", "--act",
        "I wait.", "--hover", "10.5,20", "--select", "2", "--drawer", "--zoom", "-2", "--keys",
        "--renderer", "software", "--show-redraw"},
       [](Options& o) {
         // Giving a size also sets size_given, and "--zoom" "-2" sets zoom_given. A value that
         // starts with a dash is still taken as the option's value here, as "--type --smoke" shows
         // further down.
         o.shot = "a.png"; o.scenario = "long_play"; o.width = 800; o.height = 600; o.size_given = true;
         o.scale = 1.5f; o.tab = "gear"; o.anim_time = 12.5f; o.type = "hello";
         // "10.5,20" splits at the comma into hover_x 10.5 and hover_y 20.
         o.account = "wren"; o.act = "I wait."; o.hover_x = 10.5f; o.hover_y = 20.0f;
         o.select = 2; o.drawer = true; o.zoom_steps = -2; o.zoom_given = true; o.keys = true;
         o.renderer = "software"; o.show_redraw = true;
       }},
      {"launch alone points at the local server", {"--launch-server"},
       [](Options& o) { o.launch = true; o.launch_given = true; o.server = "ws://127.0.0.1:7341"; }},
      {"launch then server keeps the given URL", {"--launch-server", "--server", "ws://h:1"},
       [](Options& o) { o.launch = true; o.launch_given = true; o.server = "ws://h:1"; o.server_given = true; }},
      {"server then launch keeps the given URL", {"--server", "ws://h:1", "--launch-server"},
       [](Options& o) { o.launch = true; o.launch_given = true; o.server = "ws://h:1"; o.server_given = true; }},
      {"server-args implies launch", {"--server-args", "--port 9 --data x"},
       [](Options& o) {
         // With no --server given, implied launching points the server at the local address, just
         // as --launch-server alone does.
         o.launch = true; o.launch_given = true; o.server_args = "--port 9 --data x"; o.server = "ws://127.0.0.1:7341";
       }},
      {"a later no-launch wins", {"--server-args", "x", "--no-launch"},
       [](Options& o) { o.server_args = "x"; o.launch_given = true; }},
      {"no-launch alone is remembered", {"--no-launch"}, [](Options& o) { o.launch_given = true; }},
      {"size 0x500 ignored", {"--size", "0x500"}, [](Options&) {}},
      {"size without height ignored", {"--size", "800"}, [](Options&) {}},
      {"size abc ignored", {"--size", "abc"}, [](Options&) {}},
      {"scale that is no number is automatic", {"--scale", "big"}, [](Options&) {}},
      {"select that is no number is 0", {"--select", "x"}, [](Options& o) { o.select = 0; }},
      {"hover keeps a field it cannot read", {"--hover", "5,y"},
       [](Options& o) { o.hover_x = 5.0f; }},
      {"hover with nothing readable keeps both", {"--hover", "x,7"}, [](Options&) {}},
      {"shot as the last argument is empty", {"--shot"}, [](Options&) {}},
      {"shot with a name as the last two", {"--drawer", "--shot", "s.png"},
       [](Options& o) { o.drawer = true; o.shot = "s.png"; }},
      {"repeats overwrite", {"--shot", "a", "--shot", "b", "--size", "10x10", "--size", "20x30"},
       [](Options& o) { o.shot = "b"; o.width = 20; o.height = 30; o.size_given = true; }},
      {"unknown words, forms with = and short forms are ignored",
       {"--bogus", "--shot=x.png", "-s", "--SHOT", "x"}, [](Options&) {}},
      {"a value may look like an option", {"--type", "--smoke"},
       [](Options& o) { o.type = "--smoke"; }},
      {"modes are flags", {"--check-connect", "--smoke", "--shot", "x.png"},
       [](Options& o) { o.check_connect = true; o.smoke = true; o.shot = "x.png"; }},
  };
  // Each case gets a fresh Options, so one case's edits never carry into the next.
  for (const auto& c : cases) {
    Options expected;
    c.expect(expected);
    // Comparing whole records needs an equality operator on Options that covers every field.
    EXPECT_EQ(parse(c.args), expected) << c.name;
  }
}

// These defaults explain several table rows: a "--scale big" that parses to nothing leaves scale
// at 0.0, which means automatic, while "--select x" turns the default -1 into 0.
TEST(Options, DefaultsMatchTheTable) {
  Options o = parse({});
  EXPECT_EQ(o.server, default_server_url());
  // The default server must itself parse as a WebSocket URL, not only equal default_server_url.
  EXPECT_TRUE(vaun::client::parse_ws_url(o.server)) << o.server;
  EXPECT_EQ(o.width, 1600);
  EXPECT_EQ(o.height, 1000);
  EXPECT_EQ(o.scale, 0.0f);
  EXPECT_FALSE(o.launch);
  EXPECT_EQ(o.anim_time, 30.0f);
  EXPECT_EQ(o.act, "I look around and take stock of where I am.");
  EXPECT_EQ(o.hover_x, -1.0f);
  EXPECT_EQ(o.select, -1);
}

}  // namespace
