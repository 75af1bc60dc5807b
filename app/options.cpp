/*
 * Builds Options from the command line in one pass: each known flag sets its field, and a flag
 * that takes a value reads it from the following argument. Unknown arguments are skipped, and bad
 * numbers fall back instead of failing. Once the loop ends, a run asked to launch its own server
 * without --server plays on the local server's URL.
 */
#include "app/options.h"

#include "app/server_choice.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vaun::client {

namespace {

// Only a leading number is read, so "1.5x" gives 1.5.
float read_float(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);  // text that is no number gives 0
}

// strtol saturates on overflow, and the checks clamp to the int32 range: "5000000000" gives
// INT32_MAX.
int32_t read_int(const std::string& text) {
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void read_hover(const std::string& text, Options& o) {
  // sscanf writes only the fields it could read; the others keep their value.
  std::sscanf(text.c_str(), "%f,%f", &o.hover_x, &o.hover_y);
}

}  // namespace

Options::Options() : server(default_server_url()) {}

// "800x600" sets both; "800x0" or "800" changes nothing, size_given included.
void read_size(const std::string& text, Options& o) {
  int w = 0;
  int h = 0;
  if (std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
    o.width = w;
    o.height = h;
    o.size_given = true;
  }
}

// A local-world choice maps to the local server's URL; any other choice is used as the URL itself.
std::string default_server_url() {
  const std::string_view choice = default_server_choice();
  return is_local_world(choice) ? std::string(kLocalServerUrl) : std::string(choice);
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    // An option that takes a value consumes the next argument; as the last
    // argument its value is empty.
    auto value = [&]() -> std::string {
      // A null next entry is neither read nor consumed.
      if (i + 1 < argc && argv[i + 1]) return argv[++i];
      return {};
    };
    // A repeated flag's last value wins; --server-args also turns launching on.
    if (arg == "--shot") o.shot = value();
    else if (arg == "--describe") o.describe = value();
    else if (arg == "--speech-log") o.speech_log = value();
    else if (arg == "--scenario") o.scenario = value();
    else if (arg == "--size") read_size(value(), o);
    else if (arg == "--scale") o.scale = read_float(value());
    else if (arg == "--server") { o.server = value(); o.server_given = true; }
    else if (arg == "--no-launch") { o.launch = false; o.launch_given = true; }
    else if (arg == "--launch-server") { o.launch = true; o.launch_given = true; }
    else if (arg == "--tab") o.tab = value();
    else if (arg == "--anim-time") o.anim_time = read_float(value());
    else if (arg == "--type") o.type = value();
    else if (arg == "--smoke") o.smoke = true;
    else if (arg == "--check-connect") o.check_connect = true;
    else if (arg == "--account") o.account = value();
    else if (arg == "--act") o.act = value();
    else if (arg == "--server-args") { o.server_args = value(); o.launch = true; o.launch_given = true; }
    else if (arg == "--hover") read_hover(value(), o);
    else if (arg == "--drawer") o.drawer = true;
    else if (arg == "--select") o.select = read_int(value());
    else if (arg == "--zoom") { o.zoom_steps = read_int(value()); o.zoom_given = true; }
    else if (arg == "--keys") o.keys = true;
    else if (arg == "--renderer") o.renderer = value();
    else if (arg == "--show-redraw") o.show_redraw = true;
  }
  // An explicit --server keeps its URL even with launching on.
  if (o.launch && !o.server_given) o.server = kLocalServerUrl;
  return o;
}

}  // namespace vaun::client
