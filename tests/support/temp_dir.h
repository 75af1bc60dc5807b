#pragma once

#include <filesystem>
#include <string_view>

namespace vaun::test {

// A new, empty folder of the test's own under the system's temporary folder, removed
// with everything in it when the object goes. Its name carries the running test's
// name (for whoever looks at a leftover), the process id and a random number, so two
// runs of the suite on one machine, or two tests of one run, never share a folder.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "vaun");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }  // NOLINT: a TempDir is its path
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

}  // namespace vaun::test
