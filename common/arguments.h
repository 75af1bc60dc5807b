#pragma once

#include <string>
#include <vector>

namespace vaun::client {

// The program's arguments as UTF-8. On Windows `main` receives them in the ANSI code
// page, which loses every character outside it (a user folder in another script), so
// they are read again from the wide command line; elsewhere they are `argv` itself.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Pointers into `words` for code that reads an argument vector; valid while `words` is.
std::vector<char*> argument_pointers(std::vector<std::string>& words);

}  // namespace vaun::client
