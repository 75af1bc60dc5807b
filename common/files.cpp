#include "common/files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace vaun::client {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  fs::path tmp = path;
  tmp += ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      written = static_cast<bool>(out);
    }
  }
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
