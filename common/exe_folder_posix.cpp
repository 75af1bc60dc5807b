#include "common/exe_folder.h"

#include "common/files.h"

#include <system_error>

namespace vaun::client {

// Takes the program's path from the /proc/self/exe link, falling back to argv0 made absolute.
std::filesystem::path executable_folder(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  // A null argv0 counts as the current folder.
  return fs::absolute(path_from_utf8(argv0 ? argv0 : "."), ec).parent_path();
}

}  // namespace vaun::client
