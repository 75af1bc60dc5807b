/*
 * Supports fuzz targets with a scratch folder per process, a writer that puts each input into a
 * file there, and the repository's data folder. Both folders are found or made on first call and
 * kept in function statics, so later calls return the same path.
 */
#include "fuzz_files.h"

#include "common/files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace vaun::fuzz {

namespace fs = std::filesystem;

namespace {

void remove_scratch() {
  std::error_code ec;
  fs::remove_all(scratch_folder(), ec);
}

}  // namespace

const fs::path& scratch_folder() {
  static const fs::path folder = [] {
    // The process id keeps parallel fuzzing processes out of each other's folder; the exit handler
    // removes the folder and everything in it.
    const fs::path made = fs::temp_directory_path() / ("vaun-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(made);
    std::atexit(remove_scratch);
    return made;
  }();
  return folder;
}

void write_input(const fs::path& path, const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!client::write_file_atomic(path, bytes)) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

const fs::path& data_folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    // Linux path to the running executable. When the marker file is not found within eight folders
    // above it, the current folder is used as the repository root.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return client::find_upwards(exe.parent_path(), fs::path("data") / "ui" / "theme.json", 8)
               .value_or(fs::current_path()) / "data";
  }();
  return folder;
}

}  // namespace vaun::fuzz
