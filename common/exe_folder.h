#pragma once

#include <filesystem>

namespace vaun::client {

// The folder of the running executable; argv0 made absolute when the system
// cannot say.
std::filesystem::path executable_folder(const char* argv0);

}  // namespace vaun::client
