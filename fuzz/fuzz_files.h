#pragma once

// The file readers take paths, so their targets write each input to a file of a
// folder made once per process.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vaun::fuzz {

// A fresh folder under the system's temporary folder, removed at exit.
const std::filesystem::path& scratch_folder();

// Writes the bytes to `path` (creating its folder); aborts when that fails, since
// a target that silently reads nothing finds nothing.
void write_input(const std::filesystem::path& path, const uint8_t* data, size_t size);

// The repository's data folder, found above the executable.
const std::filesystem::path& data_folder();

}  // namespace vaun::fuzz
