#include "common/files.h"

#include <fstream>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <exception>
#include <iterator>
#include <system_error>

namespace vaun::client {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  // A folder opens as a stream and then throws on its first read; a device or a
  // pipe may never end. Only a regular file (or a link to one) is read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;  // a read error the stream reports by throwing
  }
}

namespace {

bool write_plain(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

#ifndef _WIN32
// Creates the file with mode 0600 before anything is in it; a leftover from an
// earlier failed write is removed first so its mode cannot carry over.
bool write_owner_only(const std::filesystem::path& file, std::string_view bytes) {
  ::unlink(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}
#else
// The user's own profile folder already keeps others out.
bool write_owner_only(const std::filesystem::path& file, std::string_view bytes) {
  return write_plain(file, bytes);
}
#endif

}  // namespace

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, bool owner_only) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  fs::path tmp = path;
  tmp += ".tmp";
  const bool written = owner_only ? write_owner_only(tmp, bytes) : write_plain(tmp, bytes);
  if (!written) {
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> find_upwards(const std::filesystem::path& start,
                                                  const std::filesystem::path& marker,
                                                  int folders) {
  namespace fs = std::filesystem;
  fs::path folder = start;
  for (int i = 0; i < folders; ++i) {
    std::error_code ec;
    if (fs::exists(folder / marker, ec)) return folder;
    fs::path trimmed = folder;
    while (!trimmed.empty() && !trimmed.has_filename() && trimmed != trimmed.root_path()) {
      trimmed = trimmed.parent_path();
    }
    fs::path parent = trimmed.parent_path();
    if (parent.empty() || parent == folder || parent == trimmed) break;
    folder = parent;
  }
  return std::nullopt;
}

}  // namespace vaun::client
