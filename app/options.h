#pragma once

#include <cstdint>
#include <string>

namespace vaun::client {

inline constexpr const char* kLocalServerUrl = "ws://127.0.0.1:7341";

// The command line. Copied into App at the start of App::run; every later reader
// reads that copy.
struct Options {
  std::string shot;
  std::string speech_log;  // --speech-log: every announcement appended as a JSON line
  std::string describe;  // --describe: the captured frame's nodes as JSON, beside the picture
  std::string scenario;
  int32_t width = 1600;
  int32_t height = 1000;
  bool size_given = false;  // --size: exactly this window, even past the screen's edge
  float scale = 0.0f;
  std::string server;  // the build's default server unless --server or --launch-server
  bool server_given = false;
  bool launch = false;
  bool launch_given = false;  // --launch-server, --no-launch or --server-args was given
  std::string tab;
  float anim_time = 30.0f;
  std::string type;
  bool check_connect = false;
  bool smoke = false;
  std::string account;
  std::string act = "I look around and take stock of where I am.";
  std::string server_args;
  float hover_x = -1.0f;
  float hover_y = -1.0f;
  bool drawer = false;
  int32_t select = -1;
  int32_t zoom_steps = 0;
  bool zoom_given = false;  // --zoom: this run's zoom, over the saved one and never saved
  bool keys = false;
  std::string renderer;      // --renderer: this run's renderer, by the windowing library's name
  bool show_redraw = false;  // --show-redraw: tint what is drawn in part

  Options();
  bool operator==(const Options&) const = default;
};

// The URL of the server the build starts with (the local server's when that is
// the local world); an interactive run reads the player's setting instead.
std::string default_server_url();

// A size as --size takes it, "WxH" with both above 0: sets the window's size and
// size_given; anything else leaves the options as they were.
void read_size(const std::string& text, Options& o);

// Never fails: unknown words are ignored and bad values fall back as documented
// in the README's option table.
Options parse_options(int argc, const char* const* argv);

}  // namespace vaun::client
