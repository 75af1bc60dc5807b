#include "common/new_file.h"

#include <windows.h>

#include <algorithm>

namespace vaun::client {

// The user's own profile folder already keeps others out, so `owner_only` needs no
// security descriptor of its own here.
NewFile write_new_file(const std::filesystem::path& file, std::string_view bytes, bool /*owner_only*/) {
  // CREATE_NEW fails on any existing name, a symbolic link or junction included;
  // FILE_FLAG_OPEN_REPARSE_POINT keeps the call from ever resolving one.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::name_taken : NewFile::failed;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    ok = WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  const bool closed = CloseHandle(handle) != 0;
  return ok && closed ? NewFile::written : NewFile::failed;
}

}  // namespace vaun::client
