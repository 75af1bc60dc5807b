/*
 * Copies argv as given, reading a null entry as an empty string.
 */
#include "common/arguments.h"

namespace vaun::client {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  return words;
}

}  // namespace vaun::client
