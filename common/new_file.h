#pragma once

// Creating a file that must not exist yet. The one step of an atomic write that
// differs between systems; the rest of the program sees only write_file_atomic.

#include <filesystem>
#include <string_view>

namespace vaun::client {

enum class NewFile { written, name_taken, failed };

// Creates `file` exclusively and writes `bytes` into it. Whatever already bears the
// name (a file, a folder, a link to anything) is never opened or followed: the call
// gives name_taken and touches nothing. `owner_only` files are readable by their
// owner alone from the moment they exist. failed: the file may exist, part-written.
NewFile write_new_file(const std::filesystem::path& file, std::string_view bytes, bool owner_only);

}  // namespace vaun::client
