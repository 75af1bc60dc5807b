#include "common/files.h"

#include "common/new_file.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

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

std::optional<std::string> read_file_within(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                            bool& too_large) {
  too_large = false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  if (size > max_bytes) {
    too_large = true;
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The file may grow between the size and the read; reading stops one chunk past
  // the bound whatever happens.
  std::string bytes;
  std::vector<char> chunk(64 * 1024);
  try {
    while (in && bytes.size() <= max_bytes) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
  } catch (const std::exception&) {
    return std::nullopt;  // as in read_file
  }
  if (in.bad()) return std::nullopt;
  if (bytes.size() > max_bytes) {
    too_large = true;
    return std::nullopt;
  }
  return bytes;
}

namespace {

// Clears the temporary name for a second try. A folder is left alone: it is no
// leftover of ours, and removing it could take someone's files with it.
bool clear_leftover(const std::filesystem::path& tmp) {
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(tmp, ec))) return false;
  return std::filesystem::remove(tmp, ec) && !ec;  // a link goes, never what it points to
}

}  // namespace

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes, bool owner_only) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  fs::path tmp = path;
  tmp += ".tmp";
  NewFile made = write_new_file(tmp, bytes, owner_only);
  if (made == NewFile::name_taken && clear_leftover(tmp)) made = write_new_file(tmp, bytes, owner_only);
  if (made != NewFile::written) {
    // Only a file this call made is removed; a name someone else holds stays theirs.
    if (made == NewFile::failed) fs::remove(tmp, ec);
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

std::optional<std::filesystem::path> find_data_home(const std::filesystem::path& program_folder,
                                                    const std::filesystem::path& marker, int folders) {
  if (auto beside = find_upwards(program_folder, marker, folders)) return beside;
  std::filesystem::path folder = program_folder;
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::filesystem::path shared = folder.parent_path() / "share" / "vaun";
  std::error_code ec;
  if (std::filesystem::exists(shared / marker, ec)) return shared;
  return std::nullopt;
}

}  // namespace vaun::client
