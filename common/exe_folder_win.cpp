#include "common/exe_folder.h"
#include "common/files.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace vaun::client {

// Asks the system for the module's wide path, falling back to argv0 made absolute when that call
// fails.
std::filesystem::path executable_folder(const char* argv0) {
  namespace fs = std::filesystem;
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A length equal to the buffer's size means the path was cut short; zero means the call failed.
  if (length > 0 && length < buffer.size()) {
    buffer.resize(length);
    return fs::path(buffer).parent_path();
  }
  std::error_code ec;
  return fs::absolute(path_from_utf8(argv0 ? argv0 : "."), ec).parent_path();
}

}  // namespace vaun::client
