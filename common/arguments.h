#pragma once

#include <string>
#include <vector>

namespace vaun::client {

// The program's arguments as UTF-8. On Windows `main` receives them in the ANSI code
// page, which loses every character outside it (a user folder in another script), so
// they are read again from the wide command line; elsewhere they are `argv` itself.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Runs `program` on the arguments as UTF-8 (above) in place of main's own, for a main
// written against an argument vector (`argv[argc]` is null); `program`'s result.
int run_on_utf8_arguments(int argc, char** argv, int (*program)(int argc, char** argv));

}  // namespace vaun::client
