#pragma once

#include <string>
#include <string_view>

namespace vaun::client {

// The one version of the programs, set where the build names the project.
std::string_view vaun_version();

// What `--version` prints for the program called `program`: "vaun_server 0.3.0".
std::string version_line(std::string_view program);

// True when the arguments ask only for the version.
bool asks_version(int argc, const char* const* argv);

}  // namespace vaun::client
