#pragma once

// The line the player was writing when the client closed, kept for the next
// start as the waiting words are.

#include <filesystem>
#include <string>
#include <string_view>

namespace vaun::client {

inline constexpr std::string_view kUnsentFile = "unsent.json";

// The kept line; empty when none was kept, or (with a log line) when the file
// is not of its shape.
std::string read_unsent_line(const std::filesystem::path& folder);

// Written atomically and readable by the user alone, since it holds their words;
// an empty line removes the file. False, with a log line, when it could not be.
bool write_unsent_line(const std::filesystem::path& folder, std::string_view line);

}  // namespace vaun::client
