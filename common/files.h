#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// Every string in the program is UTF-8. A path's own narrow form is not on Windows
// (it is the ANSI code page, which cannot hold every name and throws on what it
// cannot convert), so text becomes a path, and a path text, only through these.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

// The whole file as bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// As read_file, for files whose size is known to be small: one larger than
// `max_bytes` is not read at all (nothing, and `too_large` is set), so no file,
// however large, costs more than the bound.
std::optional<std::string> read_file_within(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                            bool& too_large);

// Writes next to the target first (the name plus ".tmp") and renames over it only
// when the whole write succeeded, so a crash or a full disk never leaves a
// half-written file behind. Creates missing parent folders. True only when the
// rename succeeded.
// The temporary file is always a new one: whatever else bears its name (a leftover
// of an interrupted write, a link planted to another file) is never written
// through. A leftover that is not a folder is removed once and the name created
// anew; a name taken again at once, or by a folder, fails the write.
// `owner_only` files (secrets) are readable by their owner alone from the first byte
// written (mode 0600 on POSIX; elsewhere the user's own profile folder guards them).
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       bool owner_only = false);

// The first of `start` and its ancestors (at most `folders` folders in all) below
// which `marker` exists, or nothing. A trailing separator on `start` is ignored.
std::optional<std::filesystem::path> find_upwards(const std::filesystem::path& start,
                                                  const std::filesystem::path& marker,
                                                  int folders);

// The folder holding a program's data (where `marker` is found): the program's own
// folder or one above it, as in the build tree, an archive or a zip; else
// `../share/vaun` beside the program's folder, as where packages install it.
std::optional<std::filesystem::path> find_data_home(const std::filesystem::path& program_folder,
                                                    const std::filesystem::path& marker, int folders);

}  // namespace vaun::client
