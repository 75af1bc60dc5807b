// vaun_png_diff: how far two pictures of the same screen differ, for comparing the
// captures of one build with another's (the Windows build's with Linux's).
//   vaun_png_diff A.png B.png [--tolerance N] [--most-pixels SHARE]
// Prints the largest difference of any channel, where it is, and how many pixels
// differ by more than the tolerance (default 48 of 255). Exit 0 when that share of the
// picture is at most SHARE (default 0.005), 1 when more or the sizes differ, 2 when
// a picture cannot be read.
#include "common/arguments.h"
#include "common/files.h"
#include "ui/png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vaun;

int main(int argc, char** argv) {
  std::vector<std::string> args = client::utf8_arguments(argc, argv);
  std::vector<std::string> files;
  int tolerance = 48;
  double most_share = 0.005;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--tolerance" && i + 1 < args.size()) tolerance = std::atoi(args[++i].c_str());
    else if (args[i] == "--most-pixels" && i + 1 < args.size()) most_share = std::atof(args[++i].c_str());
    else files.push_back(args[i]);
  }
  if (files.size() != 2) {
    std::fputs("usage: vaun_png_diff A.png B.png [--tolerance N] [--most-pixels SHARE]\n", stderr);
    return 2;
  }
  ui::RgbaImage a, b;
  for (size_t i = 0; i < 2; ++i) {
    if (!ui::load_png(client::path_from_utf8(files[i]), i == 0 ? a : b)) {
      std::fprintf(stderr, "vaun_png_diff: cannot read %s\n", files[i].c_str());
      return 2;
    }
  }
  if (a.width != b.width || a.height != b.height) {
    std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  int largest = 0, at_x = 0, at_y = 0;
  size_t over = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      int d = 0;
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.at(x, y)[c] - b.at(x, y)[c]));
      if (d > largest) largest = d, at_x = x, at_y = y;
      over += d > tolerance;
    }
  }
  const double share = static_cast<double>(over) / (static_cast<double>(a.width) * a.height);
  std::printf("largest difference %d of 255 at %d,%d; %zu pixels (%.3f%%) differ by more than %d\n", largest, at_x,
              at_y, over, share * 100.0, tolerance);
  return share <= most_share ? 0 : 1;
}
