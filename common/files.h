#pragma once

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

// Writes next to the target first and renames over it only when the whole write
// succeeded, so a crash or a full disk never leaves a half-written file behind.
// Creates missing parent folders. True only when the rename succeeded.
// `owner_only` files (secrets) are readable by their owner alone from the first byte
// written (mode 0600 on POSIX; elsewhere the user's own profile folder guards them).
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       bool owner_only = false);

// The first of `start` and its ancestors (at most `folders` folders in all) below
// which `marker` exists, or nothing. A trailing separator on `start` is ignored.
std::optional<std::filesystem::path> find_upwards(const std::filesystem::path& start,
                                                  const std::filesystem::path& marker,
                                                  int folders);

}  // namespace vaun::client
