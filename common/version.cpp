/*
 * Reports the version fixed at build time, formats the line that --version prints from it, and
 * detects a command line asking for nothing but the version.
 */
#include "common/version.h"

#ifndef VAUN_VERSION
#error "the build defines VAUN_VERSION from the project's version"
#endif

namespace vaun::client {

std::string_view vaun_version() { return VAUN_VERSION; }

std::string version_line(std::string_view program) {
  return std::string(program) + " " + std::string(vaun_version()) + "\n";
}

bool asks_version(int argc, const char* const* argv) {
  return argc == 2 && argv[1] != nullptr && std::string_view(argv[1]) == "--version";
}

}  // namespace vaun::client
