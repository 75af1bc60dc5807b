#include "common/new_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace vaun::client {

NewFile write_new_file(const std::filesystem::path& file, std::string_view bytes, bool owner_only) {
  // O_EXCL refuses any existing name, a link included (even one to nowhere);
  // O_NOFOLLOW says so again for systems that read O_EXCL loosely. The umask
  // still applies to the mode, as for any file the user creates.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, owner_only ? 0600 : 0666);
  if (fd < 0) return errno == EEXIST || errno == ELOOP ? NewFile::name_taken : NewFile::failed;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  return ok && closed ? NewFile::written : NewFile::failed;
}

}  // namespace vaun::client
