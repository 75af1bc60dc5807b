#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vaun::client::read_file;
using vaun::client::read_file_within;
using vaun::client::write_file_atomic;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  vaun::test::TempDir dir;
};

// The same programs run from the build tree, an unpacked archive and an installed
// package: their data beside them or above, else in ../share/vaun.
TEST_F(FilesTest, DataIsFoundBesideTheProgramElseWherePackagesPutIt) {
  const fs::path marker = fs::path("data") / "ui" / "theme.json";
  const auto plant = [](const fs::path& root, const fs::path& file) {
    fs::create_directories((root / file).parent_path());
    ASSERT_TRUE(write_file_atomic(root / file, "{}"));
  };
  const fs::path usr = dir.path() / "usr";
  fs::create_directories(usr / "bin");
  EXPECT_EQ(vaun::client::find_data_home(usr / "bin", marker, 8), std::nullopt);
  plant(usr / "share" / "vaun", marker);
  EXPECT_EQ(vaun::client::find_data_home(usr / "bin", marker, 8), usr / "share" / "vaun");
  EXPECT_EQ(vaun::client::find_data_home(usr / "bin/", marker, 8), usr / "share" / "vaun") << "a trailing separator";
  // Data beside the program wins: a build tree or an archive inside /usr is its own.
  plant(usr / "bin", marker);
  EXPECT_EQ(vaun::client::find_data_home(usr / "bin", marker, 8), usr / "bin");
}

TEST_F(FilesTest, ReadsBinaryBytesExactly) {
  const std::string bytes("a\0b\r\n\xff", 6);
  ASSERT_TRUE(write_file_atomic(dir / "bin", bytes));
  auto back = read_file(dir / "bin");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes);
  EXPECT_FALSE(read_file(dir / "missing"));
}

// What is not a regular file reads as nothing, never an exception or a wait: a
// folder (which opens as a stream and throws on its first read), a pipe with no
// writer, a link to a folder. A link to a file reads through.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
  fs::create_directories(dir / "folder");
  fs::create_directory_symlink(dir / "folder", dir / "to_folder");
  ASSERT_TRUE(write_file_atomic(dir / "file", "text"));
  fs::create_symlink(dir / "file", dir / "to_file");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "to_folder", "pipe", "missing"}) {
    EXPECT_FALSE(read_file(dir / name)) << name;
  }
  EXPECT_EQ(read_file(dir / "to_file").value_or(""), "text");
}

TEST_F(FilesTest, AtomicWriteCreatesFoldersAndLeavesNoTemporary) {
  fs::path target = dir / "a" / "b" / "c.json";
  ASSERT_TRUE(write_file_atomic(target, "{}"));
  EXPECT_EQ(*read_file(target), "{}");
  ASSERT_TRUE(write_file_atomic(target, "[1]"));
  EXPECT_EQ(*read_file(target), "[1]");
  EXPECT_FALSE(fs::exists(dir / "a" / "b" / "c.json.tmp"));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  fs::path target = dir / "keep.txt";
  ASSERT_TRUE(write_file_atomic(target, "old"));
  // The temporary path is taken by a folder, so the write cannot start.
  fs::create_directories(dir / "keep.txt.tmp");
  EXPECT_FALSE(write_file_atomic(target, "new"));
  EXPECT_EQ(*read_file(target), "old");
}

TEST_F(FilesTest, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
  // A non-empty folder where the file should go: the rename must fail.
  fs::path target = dir / "slot";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(write_file_atomic(target, "data"));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(dir / "slot.tmp"));
}

// A link planted where the write puts its temporary file, or at the target itself,
// never carries the bytes to the file it points at: the link goes, the write
// succeeds, and the file pointed at keeps what it held. Secrets stay owner-only.
TEST_F(FilesTest, PlantedLinksAreNeverWrittenThrough) {
  const struct {
    const char* name;
    const char* link;     // where the link is planted, beside the target "settings.json"
    bool points_nowhere;  // a link to a file that does not exist yet
  } cases[] = {
      {"at the temporary name", "settings.json.tmp", false},
      {"at the temporary name, to nowhere", "settings.json.tmp", true},
      {"at the target", "settings.json", false},
  };
  for (const bool owner_only : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (owner_only ? ", owner only" : ""));
      vaun::test::TempDir here;
      const fs::path victim = here / "victim.txt";
      if (!c.points_nowhere) {
        ASSERT_TRUE(write_file_atomic(victim, "precious"));
      }
      fs::create_symlink(victim, here / c.link);

      ASSERT_TRUE(write_file_atomic(here / "settings.json", "{}", owner_only));
      EXPECT_EQ(read_file(here / "settings.json").value_or(""), "{}");
      EXPECT_FALSE(fs::is_symlink(here / "settings.json"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(here / "settings.json.tmp")));
      if (c.points_nowhere) {
        EXPECT_FALSE(fs::exists(victim));
      } else {
        EXPECT_EQ(read_file(victim).value_or(""), "precious");
      }
      struct stat st {};
      ASSERT_EQ(::stat((here / "settings.json").c_str(), &st), 0);
      if (owner_only) {
        EXPECT_EQ(st.st_mode & 0777, 0600u);
      }
    }
  }
}

// A file is read only when it fits the bound; past it, nothing is read at all.
TEST_F(FilesTest, ABoundedReadRefusesWhatIsLarger) {
  ASSERT_TRUE(write_file_atomic(dir / "small", "12345"));
  ASSERT_TRUE(write_file_atomic(dir / "big", std::string(200 * 1024, 'x')));
  const struct {
    const char* name;
    std::uintmax_t bound;
    bool read;
    bool too_large;
  } cases[] = {
      {"small", 5, true, false},       {"small", 4, false, true},    {"big", 200 * 1024, true, false},
      {"big", 64 * 1024, false, true}, {"missing", 5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.bound));
    bool too_large = !c.too_large;
    const auto bytes = read_file_within(dir / c.name, c.bound, too_large);
    EXPECT_EQ(bytes.has_value(), c.read);
    EXPECT_EQ(too_large, c.too_large);
    if (bytes) {
      EXPECT_EQ(*bytes, *read_file(dir / c.name));
    }
  }
}

}  // namespace
